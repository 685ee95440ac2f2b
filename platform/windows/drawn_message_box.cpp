/*
 * Draws and runs a modal message box in the program's own window. The request's type bits choose
 * the buttons and icon, Layout sizes the box around its text before any window exists, and Run
 * disables the owner and pumps messages until an answer is recorded. Mouse releases and the
 * commands for Enter, Escape and closing all end in Answer, which sets the flag the loop watches.
 * A box that goes away unanswered returns its most cautious button, and a call from another thread
 * shows no window at all.
 */
#include "platform/windows/drawn_message_box.h"

#include "platform/base/utf8.h"
#include "platform/draw/gdi_font.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/modal_loop.h"
#include "platform/windows/screen_surface.h"
#include "platform/windows/window_api.h"
#include "platform/windows/window_dc.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int kBoxWidth = 480;
constexpr int kPadding = 16;
constexpr int kCaptionHeight = 36;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 120;
constexpr int kButtonHeight = 44;
constexpr int kButtonGap = 12;
// Fixed parts come to 32 + 36 + 44 + 64 = 176, so the text gets SCREEN_HEIGHT - 176. Layout adds
// 128 around it, which leaves the tallest box 24 pixels from the top and bottom of the screen.
constexpr int kMaxTextHeight = SCREEN_HEIGHT - 2 * kPadding - kCaptionHeight - kButtonHeight - 4 * kPadding;
constexpr int kFontHeight = 22;
const char16_t* const kFace = u"ＭＳ ゴシック";

constexpr COLORREF kFrameColour = RGB(64, 64, 64);
constexpr COLORREF kCaptionColour = RGB(32, 64, 128);
constexpr COLORREF kBodyColour = RGB(255, 255, 255);
constexpr COLORREF kTextColour = RGB(0, 0, 0);
constexpr COLORREF kButtonColour = RGB(224, 224, 224);
constexpr COLORREF kPressedColour = RGB(160, 160, 160);

struct Button {
    int id;
    const char16_t* label;
    CRect rect;
};

// The order matters: it is the left-to-right order on screen, the index DefaultButton returns, and
// the first entry is the answer given off the user-interface thread. Rectangles stay empty until
// Layout fills them. Types not listed get a single OK.
std::vector<Button> ButtonsFor(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, u"OK", {}}, {IDCANCEL, u"キャンセル", {}}};
    case MB_YESNO:
        return {{IDYES, u"はい", {}}, {IDNO, u"いいえ", {}}};
    case MB_YESNOCANCEL:
        return {{IDYES, u"はい", {}}, {IDNO, u"いいえ", {}}, {IDCANCEL, u"キャンセル", {}}};
    default:
        return {{IDOK, u"OK", {}}};
    }
}

// The icon's colour and sign, or none.
struct Icon {
    COLORREF colour;
    const char16_t* sign;
};

std::optional<Icon> IconFor(UINT type) {
    // The icon bits form one value rather than separate flags: MB_ICONEXCLAMATION (0x30) contains
    // the bits of both MB_ICONHAND (0x10) and MB_ICONQUESTION (0x20), so the whole field is
    // compared.
    switch (type & 0xF0) {
    case MB_ICONHAND:
        return Icon{RGB(200, 0, 0), u"×"};
    case MB_ICONQUESTION:
        return Icon{RGB(0, 80, 200), u"?"};
    case MB_ICONEXCLAMATION:
        return Icon{RGB(230, 180, 0), u"!"};
    case MB_ICONASTERISK:
        return Icon{RGB(0, 80, 200), u"i"};
    default:
        return std::nullopt;
    }
}

// The box's window, made for one request and run once: m_answered is not reset between runs.
class CMessageBoxWnd : public CWnd {
public:
    explicit CMessageBoxWnd(const MessageBoxRequest& request)
        : m_request(request), m_buttons(ButtonsFor(request.type)), m_icon(IconFor(request.type)) {
        m_font.CreateFont(kFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, kFace);
        m_boldFont.CreateFont(kFontHeight, 0, 0, 0, FW_BOLD, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, kFace);
        // Needs the buttons, the icon and m_font ready, since all three determine the sizes.
        Layout();
    }

    int Run() {
        // Without a valid owner the foreground window is used, so it is the one disabled while the
        // box is up.
        const HWND requested = IsWindow(m_request.owner) ? m_request.owner : GetForegroundWindow();
        CWnd* owner = CWnd::FromHandle(requested);
        // Enabled again however the box ends, an exception passing through its loop included.
        const CDisabledOwner disabled(requested);
        if (!CreateEx(WS_EX_TOPMOST, u"MessageBox", m_request.caption, WS_POPUP | WS_VISIBLE, m_boxRect,
                      owner)) {
            // 0 is no button's id, so the caller can tell that the box was not shown.
            return 0;
        }
        // The window may be destroyed during the loop, so the clean-up tests this copy of the
        // handle.
        const HWND hwnd = m_hWnd;
        const auto destroy = [hwnd] {
            if (IsWindow(hwnd)) {
                ::DestroyWindow(hwnd);
            }
        };
        try {
            SetForegroundWindow();
            RunModalLoop(hwnd, m_answered);
        } catch (...) {
            destroy();
            throw;
        }
        destroy();
        return m_answered ? m_answer : CautiousAnswer();
    }

    void OnPaint() override {
        CPaintDC dc(this);
        const CRect box(0, 0, m_boxRect.Width(), m_boxRect.Height());
        // Fills the whole box first; the caption and body, inset by 2 pixels, leave the rest
        // visible as the border.
        dc.FillSolidRect(&box, kFrameColour);
        CRect caption(2, 2, box.right - 2, kCaptionHeight);
        dc.FillSolidRect(&caption, kCaptionColour);
        CRect body(2, kCaptionHeight, box.right - 2, box.bottom - 2);
        dc.FillSolidRect(&body, kBodyColour);
        dc.SetBkMode(TRANSPARENT);

        CFont* oldFont = dc.SelectObject(&m_boldFont);
        dc.SetTextColor(kBodyColour);
        CRect captionText = caption;
        captionText.DeflateRect(kPadding / 2, 0);
        dc.DrawText(m_request.caption, &captionText, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);

        if (m_icon) {
            CBrush brush(m_icon->colour);
            CBrush* oldBrush = dc.SelectObject(&brush);
            CRect iconRect(kPadding, kCaptionHeight + kPadding, kPadding + kIconSize,
                           kCaptionHeight + kPadding + kIconSize);
            dc.Ellipse(&iconRect);
            // The brush is a local object and must be out of the device context before it is
            // destroyed.
            dc.SelectObject(oldBrush);
            // Still uses the bold font and the white text colour selected for the caption.
            dc.DrawText(m_icon->sign, -1, &iconRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }

        dc.SelectObject(&m_font);
        dc.SetTextColor(kTextColour);
        CRect text = m_textRect;
        dc.DrawText(m_request.text, &text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);

        for (size_t i = 0; i < m_buttons.size(); ++i) {
            const auto& button = m_buttons[i];
            CRect face = button.rect;
            dc.FillSolidRect(&face, kFrameColour);
            // The pixel left around the face is the button's outline.
            face.DeflateRect(1, 1);
            dc.FillSolidRect(&face, static_cast<int>(i) == m_pressed ? kPressedColour : kButtonColour);
            dc.DrawText(button.label, -1, &face, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        dc.SelectObject(oldFont);
    }

    void OnLButtonDown(UINT, CPoint point) override {
        m_pressed = ButtonAt(point);
        Invalidate(FALSE);
    }

    // The second press of a quick pair arrives as a double-click; without this it would not press
    // the button.
    void OnLButtonDblClk(UINT flags, CPoint point) override { OnLButtonDown(flags, point); }

    void OnLButtonUp(UINT, CPoint point) override {
        // A click counts only when press and release hit the same button, so sliding off before
        // releasing cancels it. The pressed state is cleared in either case.
        const int pressed = std::exchange(m_pressed, -1);
        if (pressed >= 0 && ButtonAt(point) == pressed) {
            Answer(m_buttons[pressed].id);
        }
        Invalidate(FALSE);
    }

    // Escape and Enter, as the modal loop turns them into commands.
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        // IDOK here means Enter, not an OK button: a Yes/No box answers with its default button,
        // IDYES unless the second was asked for. Escape is ignored when EscapeAnswer has nothing
        // to offer.
        if (LOWORD(wParam) == IDOK) {
            Answer(m_buttons[DefaultButton()].id);
        } else if (auto escape = EscapeAnswer(); LOWORD(wParam) == IDCANCEL && escape) {
            Answer(*escape);
        }
        return TRUE;
    }

    // Takes the same path as Escape, so a Yes/No box stays open when asked to close.
    void OnClose() override { SendMessage(WM_COMMAND, IDCANCEL); }

private:
    void Layout() {
        // Text starts at 16 + 32 + 16 = 64 beside an icon and at 16 without one, which leaves a
        // width of 400 or 448.
        const int textLeft = kPadding + (m_icon ? kIconSize + kPadding : 0);
        CRect measure(textLeft, 0, kBoxWidth - kPadding, 0);
        {
            CClientDC dc(nullptr);
            CFont* old = dc.SelectObject(&m_font);
            // Uses the font, width and wrapping flags of OnPaint, so the measured lines break
            // where the drawn ones do.
            dc.DrawText(m_request.text, &measure, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
            dc.SelectObject(old);
        }
        // At least the icon's height, so the icon never reaches the buttons; text taller than the
        // maximum gets no more room. A single short line gives 32 and a box 36 + 48 + 32 + 44 =
        // 160 high.
        const int textHeight = std::clamp(static_cast<int>(measure.Height()), kIconSize, kMaxTextHeight);
        const int height = kCaptionHeight + 3 * kPadding + textHeight + kButtonHeight;
        m_boxRect = CRect(CPoint((SCREEN_WIDTH - kBoxWidth) / 2, (SCREEN_HEIGHT - height) / 2),
                          CSize(kBoxWidth, height));
        m_textRect = CRect(textLeft, kCaptionHeight + kPadding, kBoxWidth - kPadding,
                           kCaptionHeight + kPadding + textHeight);
        const int count = static_cast<int>(m_buttons.size());
        // Centres the row: two buttons take 2 * 120 + 12 = 252, so they start at 114 and 246;
        // three take 384 and start at 48, 180 and 312.
        const int rowWidth = count * kButtonWidth + (count - 1) * kButtonGap;
        const int top = m_textRect.bottom + kPadding;
        for (int i = 0; i < count; ++i) {
            const int left = (kBoxWidth - rowWidth) / 2 + i * (kButtonWidth + kButtonGap);
            m_buttons[i].rect = CRect(left, top, left + kButtonWidth, top + kButtonHeight);
        }
    }

    int ButtonAt(CPoint point) const {
        for (size_t i = 0; i < m_buttons.size(); ++i) {
            if (m_buttons[i].rect.PtInRect(point)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // A request for the second button falls back to the first when the box has only one.
    int DefaultButton() const { return (m_request.type & MB_DEFBUTTON2) && m_buttons.size() > 1 ? 1 : 0; }

    // Escape means Cancel where there is such a button, and the sole button in an OK box. Yes/No
    // has no neutral choice, so there is no answer.
    std::optional<int> EscapeAnswer() const {
        for (const auto& button : m_buttons) {
            if (button.id == IDCANCEL) {
                return IDCANCEL;
            }
        }
        if (m_buttons.size() == 1) {
            return m_buttons.front().id;
        }
        return std::nullopt;
    }

    // The answer of a box that went away unanswered (its owner destroyed, the program quitting): the one
    // that changes nothing.
    int CautiousAnswer() const {
        // Cancel is preferred to No: Yes/No/Cancel gives IDCANCEL, Yes/No gives IDNO, and a plain
        // OK box falls through to IDOK.
        for (int id : {IDCANCEL, IDNO}) {
            if (std::any_of(m_buttons.begin(), m_buttons.end(),
                            [&](const Button& b) { return b.id == id; })) {
                return id;
            }
        }
        return IDOK;
    }

    void Answer(int id) {
        m_answer = id;
        // Run hands this flag to RunModalLoop; the window is destroyed there, not in the handler
        // that answered.
        m_answered = true;
    }

    MessageBoxRequest m_request;
    std::vector<Button> m_buttons;
    std::optional<Icon> m_icon;
    CFont m_font;
    CFont m_boldFont;
    CRect m_boxRect;
    CRect m_textRect;
    // Index into m_buttons of the button held down, or -1 for none.
    int m_pressed = -1;
    int m_answer = 0;
    bool m_answered = false;
};

} // namespace

int PresentDrawnMessageBox(const MessageBoxRequest& request) {
    // Off the user-interface thread the text goes to stderr and the first button is the answer:
    // IDOK or IDYES, depending on the type.
    if (!OnUiThread()) {
        std::fprintf(stderr, "[%s] %s\n", ToUtf8(request.caption).c_str(), ToUtf8(request.text).c_str());
        return ButtonsFor(request.type).front().id;
    }
    CMessageBoxWnd box(request);
    return box.Run();
}
