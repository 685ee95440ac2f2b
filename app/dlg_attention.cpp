/*
 * Builds a picture, a version text and an OK button on a canvas, then decides whether the dialog
 * may stay open. OnInitDialog runs SetSkin inside its try block and asks CanTapOk afterwards, so
 * the answer rests on the controls that really exist. The control pointers are shared by SetSkin,
 * CanTapOk and OnDestroy, which clears them once the canvas is gone.
 */
#include "app/dlg_attention.h"

#include "app/skin_texts.h"
#include "common/common_services.h"
#include "common/config_file.h"
#include "platform/base/exceptions.h"
#include "skin/search_end_codes.h"
#include "skin/skin_button.h"
#include "skin/skin_canvas.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"

CDlgAttention::CDlgAttention(CCommonServices* common, CNaviEngine* engine, CWnd* parent)
    : CSkinDialog(IDD, common, parent), m_Engine(engine) {}

CDlgAttention::~CDlgAttention() = default;

BOOL CDlgAttention::OnInitDialog() {
    try {
        CSkinDialog::OnInitDialog();
        m_Common->RestoreWindowRect(this);
        SetSkin();
        m_SkinPicAttention->SetVisible(true);
        m_SkinBtnOk->SetVisible(true);
        m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
    } catch (CException& e) {
        e.Delete();
    }
    // The test stands outside the try block, so a SetSkin that threw before making the button,
    // leaving m_SkinBtnOk null, ends the dialog too.
    if (!CanTapOk()) {
        // What a tap on OK would do, without the click nobody made.
        ShowWaitIcon();
        EndDialog(SEARCH_END_BACK);
    }
    EndWaitCursor();
    return TRUE;
}

BOOL CDlgAttention::SetSkin() {
    CreateCanvas();
    const CString language = m_Common->GetLanguagePrefix();
    m_SkinPicAttention = new CSkinPicture(0, 0, GetBitmapPath(u"img_attention.bmp"), CString());
    m_Canvas->AddControl(m_SkinPicAttention);
    m_SkinPicAttention->SetTouchEnabled(0);

    m_SkinTextVersion = new CSkinText(570, 370, 200, 80);
    m_Canvas->AddControl(m_SkinTextVersion);
    m_SkinTextVersion->SetFont(SKIN_TEXT_FACE, 18, 0, 700, 0, 5);
    m_SkinTextVersion->SetTextColor(SKIN_TEXT_WHITE);
    m_SkinTextVersion->SetTextFormat(DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
    m_SkinTextVersion->SetMargins(0, 0, 0, 0);
    m_SkinTextVersion->SetOutlineColor(SKIN_TEXT_BLACK);
    // Without a configuration object the version line stays empty, and the notice still opens.
    m_SkinTextVersion->SetText(m_Common->m_Config ? m_Common->m_Config->GetString(u"PRODUCT_VERSION")
                                                  : CString());
    m_SkinTextVersion->SetVisible(true);

    m_SkinBtnOk = new CSkinButton(333, 380, GetBitmapPath(language + u"btn_dialog_ok.bmp"),
                                  GetBitmapPath(language + u"btn_dialog_ok_mask.bmp"),
                                  GetBitmapPath(language + u"btn_dialog_ok_dn.bmp"),
                                  GetBitmapPath(language + u"btn_dialog_ok_mask.bmp"));
    m_Canvas->AddControl(m_SkinBtnOk);
    m_SkinBtnOk->SetClickCallback(&CSkinDialog::BackWaitButtonCallback, -1);

    CreateWaitIcon();
    return TRUE;
}

bool CDlgAttention::CanTapOk() const {
    // The null tests come first because the later calls go through the button pointer.
    return m_Canvas && m_SkinBtnOk && m_SkinBtnOk->IsVisible() && m_SkinBtnOk->GetWidth() > 0 &&
           m_SkinBtnOk->GetHeight() > 0;
}

void CDlgAttention::OnDestroy() {
    CSkinDialog::OnDestroy();
    // The controls were handed to the canvas with AddControl, so nothing here deletes them one by
    // one.
    DeleteCanvas();
    m_SkinPicAttention = nullptr;
    m_SkinTextVersion = nullptr;
    m_SkinBtnOk = nullptr;
}
