/*
 * Gives the stored-point screens their common pieces: opening the point file, saving it, building
 * and dropping the page controls of a list, and two pop-ups of one size. The page controls are
 * held twice, by CResultPages, which is given them, and by this class's members, so creating and
 * forgetting always set both. A screen creates the controls before it uses the members, which are
 * null until then and again after they are forgotten.
 */
#include "points/stored_point_dialog.h"

#include "common/common_services.h"
#include "skin/skin_button.h"
#include "skin/skin_text.h"

namespace {

constexpr int kConfirmWidth = 433;
constexpr int kConfirmHeight = 230;
// Centred on both axes, over several lines.
constexpr UINT kConfirmMessageFormat = 0x11;

} // namespace

// Reads both folders and the factory path from `common`, which therefore must not be null. The
// caller owns the returned file.
std::unique_ptr<CPointFile> CStoredPointDialog::OpenPointPin(CCommonServices* common) {
    return std::make_unique<CPointFile>(common, common->GetTmpPath() + u"MARK\\POINTPIN.DAT",
                                        common->GetAppPath() + u"SYSTEM\\BITMAP\\",
                                        FactoryPointFilePath(*common, u"POINTPIN.DAT"));
}

bool CStoredPointDialog::SaveOrReload(CPointFile& file) {
    if (file.Save())
        return true;
    // Reached only when the save failed. Row indices worked out from the changed list may no
    // longer match it after this.
    file.Reload();
    return false;
}

void CStoredPointDialog::CreateListPageControls(CResultPages& pages, const PageControlPlaces& places,
                                                SkinEventCallback previousClick, SkinEventCallback nextClick,
                                                SkinEventCallback firstLastClick) {
    // Builds a button from one base name: "btn_next_page" gives btn_next_page.bmp, _mask.bmp,
    // _dn.bmp and _disable.bmp. The one mask serves the normal and the pressed image, so both must
    // have the same outline.
    auto pageButton = [&](int y, const CString& name, SkinEventCallback click, SkinEventCallback press) {
        const CString mask = GetBitmapPath(name + u"_mask.bmp");
        auto* button = AddControl(new CSkinButton(places.x, y, GetBitmapPath(name + u".bmp"), mask,
                                                  GetBitmapPath(name + u"_dn.bmp"), mask));
        button->SetDisabledImage(GetBitmapPath(name + u"_disable.bmp"));
        button->SetClickCallback(click, -1);
        button->SetPressCallback(press, -1);
        return button;
    };
    CSkinButton* next =
        pageButton(places.nextY, u"btn_next_page", nextClick, &CSkinDialog::NextPageButtonCallback);
    CSkinButton* previous =
        pageButton(places.previousY, u"btn_prev_page", previousClick, &CSkinDialog::PrevPageButtonCallback);

    auto* label = AddControl(new CSkinText(places.x, places.labelY, 100, 35));
    SetSearchFont(label, 22, 700);
    label->SetTextColor(RGB(255, 255, 255));
    label->SetTextFormat(SEARCH_TEXT_CENTRE);
    label->SetMargins(0, 0, 0, 0);

    // Unlike the two buttons above it carries text, has no mask and gets no press callback, so
    // holding it does not start the fast scroll.
    auto* firstLast =
        AddControl(new CSkinButton(places.x, places.firstLastY, GetBitmapPath(u"btn_nextprev.bmp"), CString(),
                                   GetBitmapPath(u"btn_nextprev_dn.bmp"), CString()));
    firstLast->SetDisabledImage(GetBitmapPath(u"btn_nextprev_disable.bmp"));
    SetSearchFont(firstLast, 22, 700);
    firstLast->SetTextColor(RGB(255, 255, 255));
    firstLast->SetOutlineColor(RGB(0, 0, 0));
    firstLast->SetTextFormat(SEARCH_TEXT_CENTRE);
    firstLast->SetMargins(0, 0, 0, 0);
    firstLast->SetClickCallback(firstLastClick, -1);

    // Previous comes before next here, though next was created first; both are CSkinButton
    // pointers, so the compiler would not notice a swap.
    pages.SetControls(label, previous, next, firstLast);
    // Hides them through `pages`, so it has to follow SetControls.
    pages.ShowControls(false);
    m_SkinTxtPage = label;
    m_SkinBtnNextPage = next;
    m_SkinBtnPrevPage = previous;
    m_SkinBtnNextPrev = firstLast;
}

// Deletes nothing; it only clears both sets of pointers, so that neither is left pointing at
// controls that are gone.
void CStoredPointDialog::ForgetListPageControls(CResultPages& pages) {
    pages.SetControls(nullptr, nullptr, nullptr, nullptr);
    m_SkinTxtPage = nullptr;
    m_SkinBtnNextPage = nullptr;
    m_SkinBtnPrevPage = nullptr;
    m_SkinBtnNextPrev = nullptr;
}

void CStoredPointDialog::ShowOkCancelConfirm(const CString& title, const CString& message,
                                             SkinEventCallback ok, SkinEventCallback cancel) {
    const SkinPopupButton okButton{GetWordBitmapPath(u"btn_dialog_ok.bmp"),
                                   GetWordBitmapPath(u"btn_dialog_ok_dn.bmp"), CString(), ok};
    const SkinPopupButton cancelButton{GetWordBitmapPath(u"btn_dialog_cancel.bmp"),
                                       GetWordBitmapPath(u"btn_dialog_cancel_dn.bmp"), CString(), cancel};
    // The three buttons go left, middle, right; the empty one leaves the middle place free.
    ShowConfirmPopup(kConfirmWidth, kConfirmHeight, title, message, okButton, SkinPopupButton{}, cancelButton,
                     GetBitmapPath(u"img_dialog_frame.bmp"), CString(), kConfirmMessageFormat);
}

void CStoredPointDialog::ShowNotice(const CString& title, const CString& message) {
    // The callback is the base dialog's own, so a screen needs no handler for a notice.
    const SkinPopupButton okButton{GetWordBitmapPath(u"btn_dialog_ok.bmp"),
                                   GetWordBitmapPath(u"btn_dialog_ok_dn.bmp"), CString(),
                                   &CSkinDialog::ConfirmCancelButtonCallback};
    ShowConfirmPopup(kConfirmWidth, kConfirmHeight, title, message, SkinPopupButton{}, okButton,
                     SkinPopupButton{}, GetBitmapPath(u"img_dialog_frame.bmp"), CString(),
                     kConfirmMessageFormat);
}

// Asks for the language at each call, so the title follows a change of language.
CString CStoredPointDialog::ConfirmTitle() const {
    return IsJapanese() ? CString(u"確認") : CString(u"Confirmation");
}

CString CStoredPointDialog::FlagPath(const CString& fileName) const {
    // An empty name means no flag; without this test it would be turned into a path as if it named
    // a file.
    return fileName.IsEmpty() ? CString() : GetBitmapPath(fileName);
}
