// The confirmation pop-up and the wait icon that every screen can put over its own controls.
#include "common/common_services.h"
#include "platform/windows/window_dc.h"
#include "skin/skin_button.h"
#include "skin/skin_canvas.h"
#include "skin/skin_dialog_base.h"
#include "skin/skin_image.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"

#include <algorithm>
#include <cmath>

namespace {

const CString kPopupFont = u"ＭＳ ゴシック";
constexpr int kPopupFontHeight = 26;
// The title bar's inset from the frame, the message's margins and its gap below the title bar.
constexpr int kTitleInset = 11;
constexpr int kMessageMargin = 16;
constexpr int kMessageGap = 5;
// The buttons' distance from the pop-up's bottom edge and, before the part that grows with the width,
// from its side edges.
constexpr int kButtonBottom = 21;
constexpr int kButtonSide = 5;
// The wait icon's place: the middle of the screen.
constexpr int kWaitX = 375;
constexpr int kWaitY = 225;

// The height the text control takes, margins included, as it lays its text out; its rectangle stays.
int LaidOutHeight(CSkinText* text, CDC* dc) {
    const CRect rect = *text->GetRect();
    text->FitToText(dc);
    const int height = CRect(*text->GetRect()).Height();
    text->SetRect(rect.left, rect.top, rect.Width(), rect.Height());
    return height;
}

} // namespace

void CSkinDialogBase::CreateConfirmPopup() {
    {
        CClientDC windowDC(m_Owner);
        m_SkinImgPopupBack = new CSkinImage(&windowDC, 0, 0, 1, 1);
        m_Canvas->AddControl(m_SkinImgPopupBack);
    }
    m_SkinPicPopupFrame = new CSkinPicture(GetBitmapPath(u"img_dialog_frame.bmp"), CString());
    m_Canvas->AddControl(m_SkinPicPopupFrame);
    m_SkinPicPopupTitle = new CSkinPicture(GetBitmapPath(u"img_dialog_title.bmp"), CString());
    m_Canvas->AddControl(m_SkinPicPopupTitle);
    m_SkinTextPopupMessage = new CSkinText(0, 0, 0, 0);
    m_Canvas->AddControl(m_SkinTextPopupMessage);
    for (CSkinButton*& button : m_SkinBtnPopup) {
        button = new CSkinButton();
        m_Canvas->AddControl(button);
    }
    // Fonts come from the canvas's font cache, so after the controls were added.
    m_SkinPicPopupTitle->SetFont(kPopupFont, kPopupFontHeight, 0, 700, 0, 5);
    m_SkinPicPopupTitle->SetTextColor(0xFFFFFF);
    m_SkinPicPopupTitle->SetTextFormat(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    m_SkinTextPopupMessage->SetFont(kPopupFont, kPopupFontHeight, 0, 400, 0, 5);
    m_SkinTextPopupMessage->SetTextColor(0xFFFFFF);
    m_SkinTextPopupMessage->SetTextFormat(DT_CENTER | DT_WORDBREAK);
}

void CSkinDialogBase::ShowConfirmPopup(int width, int height, const CString& title, const CString& message,
                                       const SkinPopupButton& left, const SkinPopupButton& centre,
                                       const SkinPopupButton& right, const CString& frameImage,
                                       const CString& frameMask, UINT messageFormat) {
    CRect window;
    m_Owner->GetWindowRect(&window);
    ShowConfirmPopupAt((window.Width() - width) / 2, (window.Height() - height) / 2, width, height, title,
                       message, left, centre, right, frameImage, frameMask, messageFormat);
}

void CSkinDialogBase::ShowConfirmPopupAt(int x, int y, int width, int height, const CString& title,
                                         const CString& message, const SkinPopupButton& left,
                                         const SkinPopupButton& centre, const SkinPopupButton& right,
                                         const CString& frameImage, const CString& frameMask,
                                         UINT messageFormat) {
    // The background stays hidden: it only stops the taps from reaching the screen beneath.
    m_SkinImgPopupBack->SetRect(x, y, width, height);

    // The frame takes its bitmap first and the pop-up's size after, so that a new bitmap is stretched
    // over the pop-up too instead of keeping its own size.
    m_SkinPicPopupFrame->SetImages(frameImage, frameMask);
    m_SkinPicPopupFrame->SetWidth(width);
    m_SkinPicPopupFrame->SetHeight(height);
    m_SkinPicPopupFrame->SetX(x);
    m_SkinPicPopupFrame->SetY(y);
    m_SkinPicPopupFrame->SetVisible(true);
    m_SkinPicPopupFrame->SetDirty(true);

    if (!title.IsEmpty()) {
        m_SkinPicPopupTitle->SetX(x + kTitleInset);
        m_SkinPicPopupTitle->SetY(y + kTitleInset);
        m_SkinPicPopupTitle->SetWidth(width - 2 * kTitleInset);
        m_SkinPicPopupTitle->SetText(title);
        // Takes the height of its bitmap when first shown.
        m_SkinPicPopupTitle->SetVisible(true);
    } else {
        m_SkinPicPopupTitle->SetVisible(false);
    }

    PlacePopupButton(0, left, x, y, width, height);
    PlacePopupButton(1, centre, x, y, width, height);
    PlacePopupButton(2, right, x, y, width, height);

    // The message: between the title bar (or the top margin) and the buttons, which would cover it
    // otherwise.
    m_SkinTextPopupMessage->SetRect(x, y, width, height);
    const int top = m_SkinPicPopupTitle->IsVisible()
                        ? m_SkinPicPopupTitle->GetY() + m_SkinPicPopupTitle->GetHeight() - y + kMessageGap
                        : kMessageMargin;
    int bottom = kMessageMargin;
    for (const CSkinButton* button : m_SkinBtnPopup) {
        if (button->IsVisible())
            bottom = std::max(bottom, y + height - button->GetY() + kMessageGap);
    }
    m_SkinTextPopupMessage->SetMargins(kMessageMargin, kMessageMargin, top, bottom);
    m_SkinTextPopupMessage->SetTextFormat(messageFormat);
    m_SkinTextPopupMessage->SetVisible(true);
    // Leading line breaks only push the message down; where the room is short they go, so that the
    // message's words still show.
    CString text = message;
    m_SkinTextPopupMessage->SetText(text);
    CClientDC windowDC(m_Owner);
    while (!text.IsEmpty() && text[0] == u'\n' && LaidOutHeight(m_SkinTextPopupMessage, &windowDC) > height) {
        text = text.Mid(1);
        m_SkinTextPopupMessage->SetText(text);
    }

    m_Canvas->SetInputBarrier(m_SkinImgPopupBack);
}

void CSkinDialogBase::PlacePopupButton(int slot, const SkinPopupButton& desc, int x, int y, int width,
                                       int height) {
    CSkinButton* button = m_SkinBtnPopup[slot];
    if (!desc.callback) {
        button->SetVisible(false);
        return;
    }
    button->SetImages(desc.image, desc.mask, desc.pressedImage, desc.mask);
    const int buttonWidth = button->GetWidth();
    // The side distance grows with the pop-up's width: 11 pixels more at 400 pixels.
    const double side = width * 0.0025 * 11.0;
    switch (slot) {
    case 0:
        button->SetX(x + kButtonSide + static_cast<int>(std::trunc(side)));
        break;
    case 1:
        button->SetX(x + (width - buttonWidth) / 2);
        break;
    default:
        button->SetX(x + width - kButtonSide - buttonWidth - static_cast<int>(std::ceil(side)));
        break;
    }
    button->SetY(y + height - kButtonBottom - button->GetHeight());
    button->SetVisible(true);
    button->SetClickCallback(desc.callback, -1);
}

void CSkinDialogBase::HideConfirmPopup() {
    if (!m_SkinImgPopupBack)
        return;
    m_SkinImgPopupBack->SetVisible(false);
    m_SkinPicPopupFrame->SetVisible(false);
    m_SkinPicPopupTitle->SetVisible(false);
    m_SkinTextPopupMessage->SetVisible(false);
    for (CSkinButton* button : m_SkinBtnPopup)
        button->SetVisible(false);
    m_Canvas->SetInputBarrier(nullptr);
}

// ---- Wait icon

void CSkinDialogBase::CreateWaitIcon() {
    m_SkinPicWait =
        new CSkinPicture(kWaitX, kWaitY, GetBitmapPath(u"wait.bmp"), GetBitmapPath(u"wait_mask.bmp"));
    m_Canvas->AddControl(m_SkinPicWait);
}

void CSkinDialogBase::ShowWaitIcon(int frame) {
    m_WaitFrame = frame == -1 ? 1 : frame;
    if (!m_Canvas || !m_SkinPicWait)
        return;
    m_SkinPicWait->SetImages(GetBitmapPath(u"wait.bmp"), GetBitmapPath(u"wait_mask.bmp"));
    m_SkinPicWait->SetVisible(true);
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

void CSkinDialogBase::ShowWaitIcon() {
    if (m_SkinPicWait)
        ShowWaitIcon(-1);
}

void CSkinDialogBase::HideWaitIcon() {
    if (m_SkinPicWait)
        m_SkinPicWait->SetVisible(false);
    if (m_Canvas)
        m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
    m_WaitFrame = -2;
}
