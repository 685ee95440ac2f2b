// The registered-points screen on the sample world: registering the point the map shows with a name typed
// on the keyboard, finding it in its category, editing and deleting it; the list by category with its
// pages; the per-category limit, the home point, a point that could not be placed, and changes that a full
// flash does not take.
#include "platform/files/file_fault_injection.h"
#include "points/dlg_regist_point.h"
#include "skin/search_end_codes.h"
#include "skin/skin_button.h"
#include "skin/skin_input.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"
#include "skin/skin_toggle.h"
#include "tests/common/save_failure_walk.h"
#include "tests/points/stored_point_scene.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace stored_point_test;

namespace {

// The screen with what it shows readable.
class CRegistPointUnderTest : public CDlgRegistPoint {
public:
    using CDlgRegistPoint::CDlgRegistPoint;
    std::vector<std::u16string> Rows() const {
        std::vector<std::u16string> rows;
        for (const CSkinButton* row : m_SkinBtnList)
            rows.push_back(row->GetText().GetString());
        return rows;
    }
    bool RowEnabled(int row) const { return m_SkinBtnList[row]->IsEnabled(); }
    // Which rows show their point's flag.
    std::vector<bool> Flags() const {
        std::vector<bool> shown;
        for (const CSkinButton* icon : m_SkinBtnListIcon)
            shown.push_back(icon->IsVisible());
        return shown;
    }
    CString Pending() const { return m_SkinInput->GetPendingText(); }
    bool SaveShown() const { return m_SkinBtnSavePoint->IsVisible(); }
    bool ClearShown() const { return m_SkinBtnInputClear->IsVisible(); }
    bool KeyEnabled(int key) const { return m_SkinBtnKey[key]->IsEnabled(); }
    bool KeyShown(int key) const { return m_SkinBtnKey[key]->IsVisible(); }
    CString KeyCaption(int key) const { return m_SkinBtnKey[key]->GetText(); }
    bool AnyKeyEnabled() const {
        for (const CSkinButton* key : m_SkinBtnKey)
            if (key->IsVisible() && key->IsEnabled())
                return true;
        return false;
    }
    bool FirstLastEnabled() const { return m_SkinBtnNextPrev->IsEnabled(); }
    CString PageLabel() const { return m_SkinTxtPage->GetText(); }
    bool PopupShown() const { return m_SkinPicPopupFrame != nullptr && m_SkinPicPopupFrame->IsVisible(); }
    CString PopupMessage() const { return m_SkinTextPopupMessage->GetText(); }
    CString CategoryButton() const { return m_SkinBtnRegistGrp->GetText(); }
    int PointsInMemory() { return PointFile().GetCount(); }
};

// Places on the screen.
POINT CategoryToggle(int c) {
    return {65 + 125 * c, 93};
}
POINT Row(int r) {
    return {300, 158 + 71 * r};
}
POINT Key(int k) {
    return {20 + 75 * (k / 5) + 36, 135 + 67 * (k % 5) + 31};
}
constexpr POINT kNextPage = {615, 344};
constexpr POINT kFirstLast = {615, 442};
constexpr POINT kEditSelect = {738, 383};
constexpr POINT kRemoveSelect = {738, 448};
constexpr POINT kCategoryButton = {85, 92};
constexpr POINT kClear = {528, 99};
constexpr POINT kFlagMode = {656, 93};
constexpr POINT kSave = {741, 94};
constexpr POINT kKeyboardMode = {588, 99};
// Keys of the hiragana table: column from the left (あかさたなはまやらわ), row from the top (あいうえお).
constexpr int kKeySa = 10;
constexpr int kKeyKu = 7;
constexpr int kKeyRa = 40;
constexpr int kKeyMo = 34;
constexpr int kKeyRi = 41;
// The second column, second row: flag 6 in the flag chooser.
constexpr int kFlagSix = 6;

class RegistPointTest : public StoredPointTest {
protected:
    std::unique_ptr<CRegistPointUnderTest> Make(int mode) {
        return std::make_unique<CRegistPointUnderTest>(&common, engine, &frame, mode);
    }
    void Type(std::initializer_list<int> keys) {
        for (const int k : keys)
            Tap(Key(k));
    }
};

TEST_F(RegistPointTest, APointRegisteredFromTheMapIsFoundInItsCategoryEditedAndDeleted) {
    const MapPoint at = CityPoint(6100, 4300);
    auto reg = Make(REGIST_MODE_REGISTER);
    reg->SetRegisterPoint(at, u"");
    fe.Then([&] {
        EXPECT_EQ(reg->GetEntryText(), CString(u"その他001"));
        EXPECT_TRUE(reg->SaveShown());
    });
    Shot("regist_register.png");
    Tap(kClear);
    fe.Then([&] { EXPECT_FALSE(reg->SaveShown()); });
    Type({kKeySa, kKeyKu, kKeyRa});
    Tap(kCategoryButton);
    fe.Then([&] {
        // A typed name outlives the change of category.
        EXPECT_EQ(reg->GetEntryText(), CString(u"さくら"));
        EXPECT_EQ(reg->CategoryButton(), CString(u"仕事"));
        EXPECT_TRUE(reg->SaveShown());
    });
    Tap(kFlagMode);
    Shot("regist_flags.png");
    Tap(Key(kFlagSix));
    fe.Then([&] {
        EXPECT_EQ(reg->GetFlagNo(), 6);
        EXPECT_EQ(reg->GetEntryText(), CString(u"さくら"));
    });
    Shot("regist_typed.png");
    Tap(kSave);
    Shot("regist_register_confirm.png");
    Tap(kPopupOk);
    EXPECT_EQ(reg->DoModal(), SEARCH_END_SHOW_POINT);
    reg.reset();

    const std::vector<StoredPin> pins = Pins();
    ASSERT_EQ(pins.size(), 5u);
    EXPECT_EQ(pins.back(),
              (StoredPin{u"さくら", u"仕事", u"img_flag_06.bmp", u"img_flag_06_mask.bmp", Xy(at), {8, 34}}));

    auto list = Make(REGIST_MODE_LIST);
    Tap(CategoryToggle(POINT_CATEGORY_WORK));
    fe.Then([&] {
        const std::vector<std::u16string> rows = {u"青葉市役所", u"さくら", u"", u"", u""};
        EXPECT_EQ(list->Rows(), rows);
    });
    Shot("regist_list.png");
    const std::vector<bool> twoFlags = {true, true, false, false, false};
    Tap(kEditSelect);
    fe.Then([&] { EXPECT_EQ(list->Flags(), twoFlags); });
    Shot("regist_edit_select.png");
    // Back from the edit panel: the list in the select mode again, with its flags.
    Tap(Row(1));
    Tap(kBack);
    fe.Then([&] {
        EXPECT_EQ(list->GetMode(), REGIST_MODE_LIST);
        EXPECT_TRUE(list->IsSelectMode());
        EXPECT_EQ(list->Flags(), twoFlags);
    });
    Shot("regist_edit_back.png");
    Tap(Row(1));
    fe.Then([&] {
        EXPECT_EQ(list->GetMode(), REGIST_MODE_EDIT);
        EXPECT_EQ(list->GetEntryText(), CString(u"さくら"));
        EXPECT_EQ(list->GetFlagNo(), 6);
    });
    Shot("regist_edit.png");
    Tap(kClear);
    Type({kKeyMo, kKeyRi});
    Tap(kCategoryButton);
    Tap(kSave);
    Tap(kPopupOk);
    fe.Then([&] {
        EXPECT_EQ(list->GetMode(), REGIST_MODE_LIST);
        EXPECT_EQ(list->GetCategory(), POINT_CATEGORY_SHOPPING);
        const std::vector<std::u16string> rows = {u"青葉中央市場", u"もり", u"", u"", u""};
        EXPECT_EQ(list->Rows(), rows);
        EXPECT_EQ(list->Flags(), twoFlags);
        EXPECT_EQ(NamesIn(u"仕事"), std::vector<std::u16string>{u"青葉市役所"});
        EXPECT_EQ(
            Pins().back(),
            (StoredPin{u"もり", u"買い物", u"img_flag_06.bmp", u"img_flag_06_mask.bmp", Xy(at), {8, 34}}));
    });
    // Out of the select mode for editing, into the one for deleting.
    Tap(kEditSelect);
    Tap(kRemoveSelect);
    Tap(Row(1));
    fe.Then([&] { EXPECT_TRUE(list->PopupShown()); });
    Tap(kPopupCancel);
    fe.Then([&] {
        EXPECT_FALSE(list->PopupShown());
        EXPECT_EQ(NamesIn(u"買い物").size(), 2u);
    });
    Shot("regist_delete_select.png");
    Tap(Row(1));
    Shot("regist_delete_confirm.png");
    Tap(kPopupOk);
    fe.Then([&] {
        const std::vector<std::u16string> rows = {u"青葉中央市場", u"", u"", u"", u""};
        EXPECT_EQ(list->Rows(), rows);
        EXPECT_TRUE(list->IsSelectMode());
        // Deleted from the file at once.
        EXPECT_EQ(NamesIn(u"買い物"), std::vector<std::u16string>{u"青葉中央市場"});
    });
    // Back leaves the select mode; a second back ends the screen.
    Tap(kBack);
    fe.Then([&] { EXPECT_FALSE(list->IsSelectMode()); });
    Tap(kBack);
    EXPECT_EQ(list->DoModal(), SEARCH_END_BACK);
    list.reset();
    EXPECT_EQ(Pins().size(), 4u);
}

// The keyboard's mode button steps through its four tables: katakana; Latin capitals and a space, the keys
// left over shown empty and taking no taps; digits and signs; and back to hiragana.
TEST_F(RegistPointTest, TheModeButtonStepsThroughTheFourKeyTables) {
    auto reg = Make(REGIST_MODE_REGISTER);
    reg->SetRegisterPoint(CityPoint(6100, 4300), u"");
    Tap(kClear);
    Tap(kKeyboardMode);
    fe.Then([&] { EXPECT_EQ(reg->KeyCaption(0), CString(u"ア")); });
    Tap(kKeyboardMode);
    fe.Then([&] {
        EXPECT_EQ(reg->KeyCaption(0), CString(u"A"));
        EXPECT_EQ(reg->KeyCaption(9 * 5 + 1), CString(u"T"));
        // Row 2: U to Z, the space key, three empty keys; rows 3 and 4 empty but for the delete key.
        EXPECT_EQ(reg->KeyCaption(5 * 5 + 2), CString(u"Z"));
        EXPECT_EQ(reg->KeyCaption(6 * 5 + 2), CString(u"空白"));
        for (const int empty : {7 * 5 + 2, 3, 4, 8 * 5 + 4}) {
            EXPECT_TRUE(reg->KeyShown(empty)) << empty;
            EXPECT_FALSE(reg->KeyEnabled(empty)) << empty;
        }
        EXPECT_TRUE(reg->KeyEnabled(49));
    });
    Shot("regist_keys_latin.png");
    Type({0, 6 * 5 + 2, 3, 5 * 5 + 2});
    fe.Then([&] { EXPECT_EQ(reg->GetEntryText(), CString(u"A Z")); });
    Tap(kKeyboardMode);
    fe.Then([&] {
        EXPECT_EQ(reg->KeyCaption(0), CString(u"0"));
        EXPECT_EQ(reg->KeyCaption(9 * 5), CString(u"9"));
    });
    Shot("regist_keys_symbols.png");
    Type({9 * 5, 0});
    fe.Then([&] { EXPECT_EQ(reg->GetEntryText(), CString(u"A Z90")); });
    Tap(kKeyboardMode);
    fe.Then([&] { EXPECT_EQ(reg->KeyCaption(0), CString(u"あ")); });
    Tap(kBack);
    EXPECT_EQ(reg->DoModal(), SEARCH_END_BACK);
}

TEST_F(RegistPointTest, EachCategoryListsItsPointsInFileOrderWithTheHomePointFirstUnderOther) {
    std::vector<PointFileRecord> records = {Pin(u"市場A", u"その他", CityPoint(1000, 1000)),
                                            Goal(u"青葉駅", u"2026/12/01 09:00", CityPoint(2000, 2000))};
    for (int i = 1; i <= 5; ++i)
        records.push_back(Pin(u"その他00" + std::u16string(1, static_cast<char16_t>(u'0' + i)), u"その他",
                              CityPoint(1000 + 100 * i, 1000)));
    records.push_back(Pin(u"自宅", u"自宅", CityPoint(5000, 5750)));
    records.push_back(Pin(u"職場", u"仕事", CityPoint(7500, 2500)));
    WritePins(records);

    auto list = Make(REGIST_MODE_LIST);
    fe.Then([&] {
        // The home point first, then the others in file order; the history entry nowhere.
        const std::vector<std::u16string> page1 = {u"自宅", u"市場A", u"その他001", u"その他002",
                                                   u"その他003"};
        EXPECT_EQ(list->Rows(), page1);
        EXPECT_EQ(list->PageLabel(), CString(u"1/2"));
        EXPECT_TRUE(list->FirstLastEnabled());
    });
    Shot("regist_list_other.png");
    Tap(kFirstLast);
    fe.Then([&] {
        const std::vector<std::u16string> page2 = {u"その他004", u"その他005", u"", u"", u""};
        EXPECT_EQ(list->Rows(), page2);
        EXPECT_EQ(list->PageLabel(), CString(u"2/2"));
        EXPECT_FALSE(list->RowEnabled(2));
    });
    Tap(kFirstLast);
    fe.Then([&] { EXPECT_EQ(list->PageLabel(), CString(u"1/2")); });
    // The home point is in no other category; an empty one shows the no-data row.
    Tap(CategoryToggle(POINT_CATEGORY_WORK));
    fe.Then([&] { EXPECT_EQ(list->Rows(), (std::vector<std::u16string>{u"職場", u"", u"", u"", u""})); });
    Tap(CategoryToggle(POINT_CATEGORY_FRIENDS));
    fe.Then([&] {
        EXPECT_EQ(list->Rows(), (std::vector<std::u16string>{u"該当データはありません", u"", u"", u"", u""}));
        EXPECT_FALSE(list->RowEnabled(0));
        EXPECT_EQ(list->PageLabel(), CString());
        EXPECT_FALSE(list->FirstLastEnabled());
    });
    Shot("regist_list_empty.png");
    // Tapping the disabled no-data row does nothing; a row of a category shows its point.
    Tap(Row(0));
    Tap(CategoryToggle(POINT_CATEGORY_OTHER));
    Tap(Row(1));
    EXPECT_EQ(list->DoModal(), SEARCH_END_SHOW_ROUTE_POINT);
    MapPoint point{};
    CString name;
    CString text;
    ASSERT_TRUE(list->GetResult(&point, name, text));
    EXPECT_EQ(name, CString(u"市場A"));
    EXPECT_EQ(text, CString(u"市場A"));
    EXPECT_EQ(point.x, CityPoint(1000, 1000).x);
    EXPECT_EQ(point.y, CityPoint(1000, 1000).y);
}

TEST_F(RegistPointTest, AHeldPageButtonScrollsTenPagesAStepAndDeletingTheLastRowOfAPageGoesBackAPage) {
    std::vector<PointFileRecord> records;
    for (int i = 1; i <= 56; ++i)
        records.push_back(Pin(u"友人" + std::u16string(1, static_cast<char16_t>(u'0' + i / 10)) +
                                  std::u16string(1, static_cast<char16_t>(u'0' + i % 10)),
                              u"友達", CityPoint(50 * i, 100)));
    WritePins(records);

    auto list = Make(REGIST_MODE_LIST);
    Tap(CategoryToggle(POINT_CATEGORY_FRIENDS));
    // Held for a little over a second: one repeat of ten pages, and the release adds no step.
    fe.Press(kNextPage.x, kNextPage.y);
    fe.Wait(1100);
    fe.Release(kNextPage.x, kNextPage.y);
    fe.Then([&] {
        EXPECT_EQ(list->GetPage(), 10);
        EXPECT_EQ(list->PageLabel(), CString(u"11/12"));
    });
    Tap(kNextPage);
    fe.Then([&] { EXPECT_EQ(list->PageLabel(), CString(u"12/12")); });
    // The last page holds one row: deleting it shows the page before.
    Tap(kRemoveSelect);
    Tap(Row(0));
    Tap(kPopupOk);
    fe.Then([&] {
        EXPECT_EQ(list->PageLabel(), CString(u"11/11"));
        EXPECT_EQ(list->Rows()[4], list->GetPointList().back().name.GetString());
        EXPECT_EQ(NamesIn(u"友達").size(), 55u);
    });
    Tap(kBack);
    Tap(kBack);
    EXPECT_EQ(list->DoModal(), SEARCH_END_BACK);
}

TEST_F(RegistPointTest, AFullCategoryRefusesOneMorePointButKeepsItsOwnPointsEditable) {
    common.m_Config->SetInt(u"MAX_REGIST_POINT_CNT", 2);
    WritePins({Pin(u"海", u"遊び", CityPoint(100, 100)), Pin(u"山", u"遊び", CityPoint(200, 200)),
               Pin(u"店", u"買い物", CityPoint(300, 300))});

    auto reg = Make(REGIST_MODE_REGISTER);
    reg->SetRegisterPoint(CityPoint(400, 400), u"青葉公園");
    for (int c = POINT_CATEGORY_OTHER; c < POINT_CATEGORY_LEISURE; ++c)
        Tap(kCategoryButton);
    fe.Then([&] {
        EXPECT_EQ(reg->CategoryButton(), CString(u"遊び"));
        EXPECT_EQ(reg->GetEntryText(), CString(u"登録数が上限です。"));
        EXPECT_FALSE(reg->SaveShown());
        EXPECT_FALSE(reg->AnyKeyEnabled());
    });
    Shot("regist_limit.png");
    // A tap where the register button was stores nothing; the next category takes the proposed name again.
    Tap(kSave);
    Tap(kCategoryButton);
    fe.Then([&] {
        EXPECT_EQ(reg->GetEntryText(), CString(u"青葉公園"));
        EXPECT_TRUE(reg->SaveShown());
    });
    Tap(kBack);
    EXPECT_EQ(reg->DoModal(), SEARCH_END_BACK);
    reg.reset();
    EXPECT_EQ(Pins().size(), 3u);

    // Editing one of the two keeps its category usable.
    auto list = Make(REGIST_MODE_LIST);
    Tap(CategoryToggle(POINT_CATEGORY_LEISURE));
    Tap(kEditSelect);
    Tap(Row(0));
    fe.Then([&] {
        EXPECT_EQ(list->GetEntryText(), CString(u"海"));
        EXPECT_TRUE(list->SaveShown());
        EXPECT_TRUE(list->KeyEnabled(0));
    });
    // The edit panel cycles through the six list categories only.
    for (int i = 0; i < 2; ++i)
        Tap(kCategoryButton);
    fe.Then([&] { EXPECT_EQ(list->CategoryButton(), CString(u"その他")); });
    Tap(kBack);
    Tap(kBack);
    Tap(kBack);
    EXPECT_EQ(list->DoModal(), SEARCH_END_BACK);
}

TEST_F(RegistPointTest, RegisteringAHomeReplacesTheOldOneAndOnlyTheHomeCategoryMakesAHome) {
    // A point that the user merely named 自宅 is no home point.
    WritePins(
        {Pin(u"自宅", u"自宅", CityPoint(5000, 5750)), Pin(u"自宅", u"その他", CityPoint(100, 100), 3)});

    auto reg = Make(REGIST_MODE_REGISTER);
    reg->SetRegisterPoint(CityPoint(1234, 4321), u"新しい家");
    for (int c = POINT_CATEGORY_OTHER; c < POINT_CATEGORY_HOME; ++c)
        Tap(kCategoryButton);
    fe.Then([&] {
        EXPECT_EQ(reg->GetEntryText(), CString(u"自宅"));
        EXPECT_FALSE(reg->AnyKeyEnabled());
        EXPECT_FALSE(reg->ClearShown());
        EXPECT_TRUE(reg->SaveShown());
    });
    Shot("regist_home.png");
    Tap(kSave);
    Tap(kPopupOk);
    EXPECT_EQ(reg->DoModal(), SEARCH_END_SHOW_POINT);
    reg.reset();
    std::vector<StoredPin> pins = Pins();
    ASSERT_EQ(pins.size(), 2u);
    EXPECT_EQ(pins[0].category, u"その他");
    EXPECT_EQ(pins[1], (StoredPin{u"自宅",
                                  u"自宅",
                                  u"img_flag_00.bmp",
                                  u"img_flag_00_mask.bmp",
                                  Xy(CityPoint(1234, 4321)),
                                  {8, 34}}));

    // The point named 自宅 of その他 is edited as any other point: its category moves, it never becomes a
    // home.
    auto list = Make(REGIST_MODE_LIST);
    Tap(kEditSelect);
    Tap(Row(1));
    fe.Then([&] { EXPECT_EQ(list->CategoryButton(), CString(u"その他")); });
    Tap(kCategoryButton);
    Tap(kSave);
    Tap(kPopupOk);
    // The real home point's category does not move.
    Tap(CategoryToggle(POINT_CATEGORY_OTHER));
    Tap(kEditSelect);
    Tap(kEditSelect);
    Tap(Row(0));
    fe.Then([&] { EXPECT_EQ(list->CategoryButton(), CString(u"自宅")); });
    Tap(kCategoryButton);
    fe.Then([&] { EXPECT_EQ(list->CategoryButton(), CString(u"自宅")); });
    Tap(kSave);
    Tap(kPopupOk);
    Tap(kBack);
    Tap(kBack);
    EXPECT_EQ(list->DoModal(), SEARCH_END_BACK);
    list.reset();
    EXPECT_EQ(NamesIn(u"自宅"), std::vector<std::u16string>{u"自宅"});
    EXPECT_EQ(NamesIn(u"仕事"), std::vector<std::u16string>{u"自宅"});
}

TEST_F(RegistPointTest, APointThatCouldNotBePlacedIsNeverStored) {
    auto reg = Make(REGIST_MODE_REGISTER);
    reg->SetRegisterPoint({MAP_POINT_MISSING_X, MAP_POINT_MISSING_X}, u"どこか");
    Tap(kSave);
    Tap(kPopupOk);
    fe.Then([&] {
        EXPECT_TRUE(reg->PopupShown());
        EXPECT_EQ(reg->PopupMessage(), CString(u"現在位置が不明なため\n登録できません。"));
    });
    Shot("regist_no_position.png");
    Tap(kPopupCentre);
    fe.Then([&] { EXPECT_FALSE(reg->PopupShown()); });
    Tap(kBack);
    EXPECT_EQ(reg->DoModal(), SEARCH_END_BACK);
    reg.reset();
    EXPECT_EQ(Pins().size(), 4u);
}

struct ProposedNameCase {
    std::u16string proposed;
    int categoryTaps;
    std::u16string entry;   // the whole text, pending character included
    std::u16string pending; // the part not yet committed
};

TEST_F(RegistPointTest, TheProposedNameFitsThirtyTwoBytesOrIsTheFirstFreeNumberedName) {
    WritePins({Pin(u"仕事001", u"仕事", CityPoint(100, 100)), Pin(u"仕事003", u"仕事", CityPoint(200, 200))});
    const std::u16string forty(40, u'青');
    const ProposedNameCase cases[] = {
        // Forty two-byte characters: the first sixteen, the sixteenth pending as if just typed.
        {forty, 0, std::u16string(16, u'青'), u"青"},
        {u"青葉城", 0, u"青葉城", u""},
        {u"", 1, u"仕事002", u""},
        {u"", 0, u"その他001", u""},
    };
    for (const ProposedNameCase& c : cases) {
        SCOPED_TRACE(ToUtf8(CString(c.entry.c_str())));
        auto reg = Make(REGIST_MODE_REGISTER);
        reg->SetRegisterPoint(CityPoint(300, 300), c.proposed.c_str());
        for (int i = 0; i < c.categoryTaps; ++i)
            Tap(kCategoryButton);
        fe.Then([&] {
            EXPECT_EQ(reg->GetEntryText(), CString(c.entry.c_str()));
            EXPECT_EQ(reg->Pending(), CString(c.pending.c_str()));
        });
        Tap(kBack);
        EXPECT_EQ(reg->DoModal(), SEARCH_END_BACK);
    }
    EXPECT_EQ(CDlgRegistPoint::ShortenName(forty.c_str()), CString(std::u16string(16, u'青').c_str()));
}

} // namespace

TEST_F(RegistPointTest, APointThatCouldNotBeStoredIsReportedAndNeverShownAsStored) {
    // The point file is there but cannot be opened: the screen's list is empty and no save can replace it.
    const std::filesystem::path host = s_Folder->Device().HostPath(PinPath());
    std::filesystem::remove(host);
    std::filesystem::create_directory(host);
    auto reg = Make(REGIST_MODE_REGISTER);
    reg->SetRegisterPoint(CityPoint(6100, 4300), u"");
    Tap(kSave);
    Tap(kPopupOk);
    fe.Then([&] {
        EXPECT_TRUE(reg->PopupShown());
        EXPECT_EQ(reg->PopupMessage(), CString(u"登録地点を\n保存できませんでした。"));
        EXPECT_EQ(reg->PointsInMemory(), 0);
    });
    Shot("regist_not_saved.png");
    Tap(kPopupCentre);
    fe.Then([&] {
        EXPECT_FALSE(reg->PopupShown());
        EXPECT_TRUE(reg->SaveShown());
    });
    Tap(kBack);
    EXPECT_EQ(reg->DoModal(), SEARCH_END_BACK);
    reg.reset();
    EXPECT_TRUE(std::filesystem::is_directory(host));
    std::filesystem::remove(host);
}

TEST_F(RegistPointTest, OnAFullFlashEachChangeIsReportedAsNotSavedAndTheStoredPointsStay) {
    const struct {
        const char* legend;
        int mode;
        // The taps up to the confirmation of the change.
        std::function<void()> toTheConfirmation;
        // The taps on back that end the screen after the notice.
        int backs;
    } changes[] = {
        {"a point registered", REGIST_MODE_REGISTER, [&] { Tap(kSave); }, 1},
        {"a point edited", REGIST_MODE_LIST,
         [&] {
             Tap(CategoryToggle(POINT_CATEGORY_WORK));
             Tap(kEditSelect);
             Tap(Row(0));
             Tap(kClear);
             Type({kKeyMo, kKeyRi});
             Tap(kSave);
         },
         2},
        {"a point deleted", REGIST_MODE_LIST,
         [&] {
             Tap(CategoryToggle(POINT_CATEGORY_WORK));
             Tap(kRemoveSelect);
             Tap(Row(0));
         },
         2},
    };
    const std::filesystem::path host = s_Folder->Device().HostPath(PinPath());
    const std::string stored = CTempDevice::ReadHostFile(host);
    // The change confirmed on a flash that refuses every step of the kind from the first on; the notice is
    // shot when a name is given.
    const auto attempt = [&](const auto& change, FileFault fault, const CString& notice, const char* shot) {
        SCOPED_TRACE(std::string(change.legend) + ", the flash refusing its " + FileFaultName(fault));
        auto screen = Make(change.mode);
        screen->SetRegisterPoint(CityPoint(6100, 4300), u"");
        change.toTheConfirmation();
        std::unique_ptr<CFileFaultInjection> full;
        fe.Then([&] {
            full = std::make_unique<CFileFaultInjection>(fault, 1, ERROR_DISK_FULL,
                                                         FileFaultOptions{.lasting = true});
        });
        Tap(kPopupOk);
        fe.Then([&] {
            EXPECT_TRUE(full->Fired());
            full.reset();
            EXPECT_TRUE(screen->PopupShown());
            EXPECT_EQ(screen->PopupMessage(), notice);
            // The file as it was; a refused move leaves the new file whole under the "_tmp" name instead,
            // where the list was read back from.
            if (fault == FileFault::Move) {
                EXPECT_FALSE(std::filesystem::exists(host));
                EXPECT_TRUE(std::filesystem::exists(host.string() + "_tmp"));
            } else {
                EXPECT_TRUE(CTempDevice::ReadHostFile(host) == stored);
                EXPECT_EQ(screen->PointsInMemory(), 4);
            }
        });
        if (shot)
            Shot(shot);
        Tap(kPopupCentre);
        for (int i = 0; i < change.backs; ++i)
            Tap(kBack);
        // A screen that the taps did not end is ended here, so that the next one runs.
        fe.Then([&] {
            ADD_FAILURE() << "the screen is still open";
            screen->EndDialog(-1);
        });
        EXPECT_EQ(screen->DoModal(), SEARCH_END_BACK);
        fe.DropSteps();
        screen.reset();
        std::filesystem::remove(host.string() + "_tmp");
        s_Folder->Device().WriteFile(PinPath(), stored);
    };
    for (const auto& change : changes)
        for (const FileFault fault :
             {FileFault::Write, FileFault::Flush, FileFault::Close, FileFault::Delete, FileFault::Move})
            attempt(change, fault, u"登録地点を\n保存できませんでした。", nullptr);
    attempt(changes[0], FileFault::Write, u"登録地点を\n保存できませんでした。", "regist_full_flash_ja.png");
    common.SetLanguage(LANG_ENGLISH);
    attempt(changes[0], FileFault::Write, u"The points could not\nbe saved.", "regist_full_flash_en.png");
    common.SetLanguage(LANG_JAPANESE);
}
