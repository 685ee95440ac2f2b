// The register and edit panel of the registered-points screen: the name entry on the fifty-key keyboard, the
// category button within the per-category limit, the flag chooser, and storing the point.
#include "common/common_services.h"
#include "engine/navi_engine.h"
#include "points/dlg_regist_point.h"
#include "skin/search_end_codes.h"
#include "skin/skin_button.h"
#include "skin/skin_input.h"
#include "skin/skin_picture.h"
#include "skin/skin_toggle.h"

namespace {

// Where the foot of a flag lies in its icon.
constexpr POINT kFlagHotSpot = {8, 34};

// Builds the image and the mask name from one number, so the pair stays matched. The two-digit
// format in use makes flag 7 "img_flag_07.bmp", the shape FlagNumberOf reads back when a point is
// edited.
CString FlagFile(int flag, const char16_t* format) {
    CString name;
    name.Format(format, flag);
    return name;
}

// The flag number written in an icon file name: the first two of its last six characters (7 for
// "img_flag_07.bmp"); 0 when they are no number.
int FlagNumberOf(const CString& iconFile) {
    const int length = iconFile.GetLength();
    if (length < 6)
        return 0;
    int number = 0;
    // Counts back from the end, so the prefix may have any length. "img_flag_07.bmp" has 15
    // characters: places 9 and 10 hold '0' and '7', giving 0 and then 7. It needs the icon's name,
    // not the mask's: in "img_flag_07_mask.bmp" these places hold "sk", which gives 0.
    for (int i = length - 6; i < length - 4; ++i) {
        const char16_t c = iconFile[i];
        if (c < u'0' || c > u'9')
            return number;
        number = number * 10 + (c - u'0');
    }
    return number;
}

} // namespace

void CDlgRegistPoint::SetRegisterPoint(const MapPoint& point, CString name) {
    m_RegisterPoint = point;
    m_ProposedName = ShortenName(std::move(name));
    // Remembers that no position came with the point. SettlePosition asks the engine only in that
    // case, so a position the caller did give is never replaced.
    m_NoPosition = point.x == MAP_POINT_MISSING_X ? TRUE : FALSE;
}

CString CDlgRegistPoint::ShortenName(CString name) {
    // The limit counts code page bytes while Left counts characters, so the length is measured
    // again after each cut. With two-byte characters, 17 of them take 34 bytes and one cut brings
    // them to 32.
    while (!name.IsEmpty() && CNaviCommon::GetMultiByteLength(name) > REGIST_NAME_MAX_BYTES)
        name = name.Left(name.GetLength() - 1);
    return name;
}

void CDlgRegistPoint::SetNameText(const CString& name) {
    // A name of exactly 32 bytes already takes the other path: with 16 two-byte characters, 15 are
    // committed and the sixteenth is left pending. GetEntryText adds the pending character, so the
    // full name is still what gets stored.
    if (CNaviCommon::GetMultiByteLength(name) < REGIST_NAME_MAX_BYTES || name.IsEmpty()) {
        m_SkinInput->SetText(name);
        return;
    }
    // A full name keeps its last character pending, as if it had just been typed.
    m_SkinInput->SetText(name.Left(name.GetLength() - 1));
    // The shortened text is committed first, so that the last character alone is pending
    // afterwards.
    m_SkinInput->CommitPending();
    m_SkinInput->SetPendingText(name.Right(1));
}

void CDlgRegistPoint::SettlePosition() {
    // Runs when the registration is confirmed, so the position used is the one of that moment.
    // Without an engine or a matched position the point stays missing, and OnRegisterConfirmed
    // refuses it.
    if (!m_NoPosition || m_Engine == nullptr)
        return;
    MatchedPosition matched;
    m_Engine->GetMatchedPosition(&matched, 0);
    if (matched.point.x != MAP_POINT_MISSING_X)
        m_RegisterPoint = matched.point;
}

void CDlgRegistPoint::ShowSaveButton(bool visible) {
    m_SkinBtnSavePoint->SetVisible(visible);
}

void CDlgRegistPoint::SelectCategory(int category) {
    if (category >= kPointCategoryCount)
        category = POINT_CATEGORY_OTHER;
    if (category < 0)
        category = POINT_CATEGORY_HOME;
    m_Category = category;
    PointFile();
    const bool home = category == POINT_CATEGORY_HOME;

    // The name is chosen by rank: the home name is fixed; a proposed name holds until the user
    // types or clears; without a proposal the category text is made unique among the stored
    // points; after that the user's own text survives every change of category.
    if (home) {
        m_SkinInput->SetText(GetCategoryName(POINT_CATEGORY_HOME));
    } else if (!m_ProposedName.IsEmpty() && !m_NameTyped) {
        SetNameText(m_ProposedName);
    } else if (!m_NameTyped) {
        CString proposed = GetCategoryName(category);
        PointFile().MakeUniqueName(proposed);
        m_SkinInput->SetText(proposed);
    } else {
        m_SkinInput->SetText(m_TypedName);
    }

    // With a limit of 100, a category of 99 points takes one more and one of 100 is full. The
    // edited point's own category is exempt because the point is already counted there, and the
    // home because a new home replaces the old one.
    const bool full = category != m_EditCategory && !home && CountOfCategory(category) >= PointLimit();
    if (full) {
        // The notice stands in the name entry itself. It is not copied to m_TypedName, so the next
        // category with room shows the real name again, and the register button is hidden below so
        // that the notice can't be stored as a name.
        m_SkinInput->SetText(IsJapanese() ? CString(u"登録数が上限です。")
                                          : CString(u"Registration is a limit."));
        for (CSkinButton* key : m_SkinBtnKey)
            key->SetEnabled(false);
        for (CSkinControl* control :
             {static_cast<CSkinControl*>(m_SkinBtnChangeInputType),
              static_cast<CSkinControl*>(m_SkinBtnInputClear), static_cast<CSkinControl*>(m_SkinBtnSavePoint),
              static_cast<CSkinControl*>(m_SkinBtnFlag), static_cast<CSkinControl*>(m_SkinBtnRegistIcon)})
            control->SetVisible(false);
    } else {
        // Keys without a character stay off, and the home point's name can't be typed over.
        for (CSkinButton* key : m_SkinBtnKey)
            key->SetEnabled(!home && key->GetText() != CString(SOFT_KEY_BLANK));
        m_SkinBtnChangeInputType->SetVisible(!home);
        m_SkinBtnInputClear->SetVisible(!home);
        m_SkinBtnFlag->SetVisible(true);
        m_SkinBtnRegistIcon->SetVisible(true);
        // The home always has its fixed name; any other point needs at least one character before
        // it can be registered.
        ShowSaveButton(home || !GetEntryText().IsEmpty());
    }
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

void CDlgRegistPoint::OnKeyButton(int key) {
    PlayClickSound();
    if (key < 0 || key >= REGIST_KEY_COUNT)
        return;
    // The same fifty keys serve two purposes: normally they type, and during the flag choice the
    // key's index is the flag number, 0 to 49.
    if (!m_FlagChoice) {
        CSkinDialogBase::OnKeyboardKey(key);
        m_NameTyped = TRUE;
        // Kept with its pending character, because SelectCategory puts this text back when the
        // category changes.
        m_TypedName = GetEntryText();
        ShowSaveButton(!m_TypedName.IsEmpty());
    } else {
        const CString image = GetBitmapPath(FlagFile(key, u"img_flag_%02d.bmp"));
        const CString mask = GetBitmapPath(FlagFile(key, u"img_flag_%02d_mask.bmp"));
        m_SkinBtnFlag->SetImages(image, mask, image, mask);
        m_FlagNo = key;
        // Cleared before SetScreenMode, so that the panel is laid out for typing again. The chosen
        // number is written to the point only when the registration is confirmed.
        m_FlagChoice = false;
        m_SkinBtnChangeInputType->SetEnabled(true);
        SetScreenMode(m_Mode);
    }
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

void CDlgRegistPoint::OnFlagModeButton() {
    PlayClickSound();
    m_FlagChoice = !m_FlagChoice;
    SetScreenMode(m_Mode);
    if (!m_FlagChoice) {
        m_SkinBtnChangeInputType->SetEnabled(true);
        m_SkinBtnRegistGrp->SetEnabled(true);
        // The layout comes first and the home's keys are switched off after it, since its name
        // stays fixed.
        ApplyKeyboard();
        if (m_Category == POINT_CATEGORY_HOME)
            for (CSkinButton* key : m_SkinBtnKey)
                key->SetEnabled(false);
    } else {
        m_SkinBtnChangeInputType->SetEnabled(false);
        // The category can't change while the keys stand for flags.
        m_SkinBtnRegistGrp->SetEnabled(false);
        // Every flag can be chosen, the home point's too.
        for (CSkinButton* key : m_SkinBtnKey)
            key->SetEnabled(true);
    }
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

void CDlgRegistPoint::OnKeyboardModeButton() {
    PlayClickSound();
    // The tables go round: hiragana, katakana, Latin, symbols and back to hiragana.
    switch (m_KeyboardMode) {
    case KEYBOARD_HIRAGANA_TABLE:
        m_KeyboardMode = KEYBOARD_KATAKANA_TABLE;
        break;
    case KEYBOARD_KATAKANA_TABLE:
        m_KeyboardMode = KEYBOARD_LATIN_TABLE;
        break;
    case KEYBOARD_LATIN_TABLE:
        m_KeyboardMode = KEYBOARD_SYMBOL_TABLE;
        break;
    case KEYBOARD_SYMBOL_TABLE:
        m_KeyboardMode = KEYBOARD_HIRAGANA_TABLE;
        break;
    default:
        break;
    }
    ApplyKeyboard();
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

void CDlgRegistPoint::OnClearButton() {
    PlayClickSound();
    m_SkinInput->SetText(CString());
    // Clearing counts as typing: otherwise the next change of category would bring the proposed
    // name back.
    m_NameTyped = TRUE;
    m_TypedName.Empty();
    ShowSaveButton(false);
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

void CDlgRegistPoint::OnCategoryButton() {
    PlayClickSound();
    // The home point stays the home point.
    if (m_Mode == REGIST_MODE_EDIT && m_SkinBtnRegistGrp->GetText() == GetCategoryName(POINT_CATEGORY_HOME))
        return;
    // An edited point takes one of the six list categories; a new one may also become the home point.
    const int categories = m_Mode == REGIST_MODE_EDIT ? REGIST_LIST_CATEGORIES : kPointCategoryCount;
    // While editing, 5 is followed by 0, so the home (6) is never reached; while registering, 5
    // leads to 6 and then to 0.
    m_Category = (m_Category + 1) % categories;
    SetScreenMode(m_Mode);
}

void CDlgRegistPoint::OpenForEdit() {
    // m_Selected must be a valid row, as it is not checked here. The item refers into m_PointList,
    // so the list must not be refilled while it is in use.
    const PointListItem& item = m_PointList[m_Selected];
    CPointFile& file = PointFile();
    // The stored name is treated as typed, so that SelectCategory keeps it instead of proposing
    // another.
    m_NameTyped = TRUE;
    m_TypedName = item.name;
    m_SkinInput->SetText(item.name);
    const CString icon = file.GetIconFile(item.index);
    const CString image = FlagPath(icon);
    const CString mask = FlagPath(file.GetMaskFile(item.index));
    m_SkinBtnFlag->SetImages(image, mask, image, mask);
    m_FlagNo = FlagNumberOf(icon);
    // The home point is the point of the home category, whatever its name: a point that is only named
    // "自宅" is edited as a point of its list category and can never become a second home.
    if (file.GetCategory(item.index) == GetCategoryName(POINT_CATEGORY_HOME))
        m_Category = POINT_CATEGORY_HOME;
    else if (m_Category == POINT_CATEGORY_HOME)
        m_Category = POINT_CATEGORY_OTHER;
    // Set before the panel opens: SelectCategory compares against it, so a point in a full
    // category can still be edited.
    m_EditCategory = m_Category;
    SetScreenMode(REGIST_MODE_EDIT);
}

void CDlgRegistPoint::ShowRegisterConfirm() {
    PlayClickSound();
    ShowOkCancelConfirm(ConfirmTitle(),
                        IsJapanese() ? CString(u"地点を登録します。\nよろしいですか？")
                                     : CString(u"regist it ?"),
                        &CDlgRegistPoint::RegisterOkCallback, &CSkinDialog::ConfirmCancelButtonCallback);
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

void CDlgRegistPoint::ShowNoPositionNotice() {
    ShowNotice(ConfirmTitle(), IsJapanese() ? CString(u"現在位置が不明なため\n登録できません。")
                                            : CString(u"The position is unknown.\nIt cannot be registered."));
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

bool CDlgRegistPoint::SaveOrRestore() {
    return SaveOrReload(PointFile());
}

void CDlgRegistPoint::ShowNotSavedNotice() {
    ShowNotice(ConfirmTitle(), IsJapanese() ? CString(u"登録地点を\n保存できませんでした。")
                                            : CString(u"The points could not\nbe saved."));
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

void CDlgRegistPoint::OnRegisterConfirmed() {
    PlayClickSound();
    const CString icon = FlagFile(m_FlagNo, u"img_flag_%02d.bmp");
    const CString mask = FlagFile(m_FlagNo, u"img_flag_%02d_mask.bmp");
    CPointFile& file = PointFile();
    const CString home = GetCategoryName(POINT_CATEGORY_HOME);

    if (m_Mode == REGIST_MODE_EDIT) {
        if (m_Selected >= 0 && m_Selected < static_cast<int>(m_PointList.size())) {
            // The row's index is the point's place in the file, which differs from its row on the
            // screen.
            const int i = m_PointList[m_Selected].index;
            file.SetName(i, GetEntryText());
            file.SetIconFile(i, icon);
            file.SetMaskFile(i, mask);
            if (file.GetCategory(i) != home)
                file.SetCategory(i, GetCategoryName(m_Category));
        }
        HideConfirmPopup();
        SetScreenMode(REGIST_MODE_LIST);
        // The list has no toggle for the home; its point is shown under the other category.
        if (m_Category == POINT_CATEGORY_HOME)
            m_Category = POINT_CATEGORY_OTHER;
        // Saved before the list is filled, so that after a failure the rows come from the restored
        // points.
        const bool saved = SaveOrRestore();
        ShowCategory(m_Category, false);
        m_FlagChoice = false;
        if (!saved)
            ShowNotSavedNotice(); // over the list, which shows what is stored
        return;
    }
    if (m_Mode != REGIST_MODE_REGISTER)
        return;

    SettlePosition();
    // A point that could not be placed is never stored: the screen stays, and says why.
    if (m_RegisterPoint.x == MAP_POINT_MISSING_X) {
        HideConfirmPopup();
        ShowNoPositionNotice();
        return;
    }
    if (m_Category == POINT_CATEGORY_HOME) {
        // The old home goes before the new one is added, so that there are never two. A negative
        // result means that no home was registered yet.
        const int old = file.FindCategory(0, home);
        if (old >= 0)
            file.Remove(old);
    }
    if (file.AddPoint(m_RegisterPoint.x, m_RegisterPoint.y, icon, mask, GetEntryText(),
                      GetCategoryName(m_Category))) {
        // The new point is the last in the file. Its hot spot puts the foot of the flag, not the
        // corner of the icon, on the position.
        if (CSprite* sprite = file.GetSprite(file.GetCount() - 1))
            sprite->SetHotSpot(kFlagHotSpot.x, kFlagHotSpot.y);
    }
    HideConfirmPopup();
    // A point that was not stored is never reported as stored: the panel stays, and says so.
    if (!SaveOrRestore()) {
        ShowNotSavedNotice();
        return;
    }
    // Reached only after a successful save; the code tells the opener to show the point.
    EndDialog(SEARCH_END_SHOW_POINT);
}
