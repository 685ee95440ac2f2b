#include "platform/files/file_fault_injection.h"
#include "points/point_categories.h"
#include "points/point_file.h"
#include "tests/common/save_failure_walk.h"
#include "tests/fixtures/bitmap_dc.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/bmp_writer.h"
#include "tools/writers/pack_archive_writer.h"
#include "tools/writers/point_file_writer.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr const char16_t* kPath = u"\\Storage Card\\tmp\\MARK\\POINTPIN.DAT";
constexpr const char16_t* kIconFolder = u"\\Storage Card\\SYSTEM\\BITMAP\\";

// Flag icons of the skin folder: img_flag_01 is 16 x 35 with a pole in its first two columns and a cloth
// at the top; img_flag_goal is 24 x 30. The masks are white where the flag covers the map.
std::vector<std::uint8_t> FlagArchive() {
    const auto bytes = [](const std::string& text) {
        return std::vector<std::uint8_t>(text.begin(), text.end());
    };
    const auto flag = [](int x, int y) { return x < 2 || y < 12 ? RGB(200, 0, 0) : RGB(255, 255, 255); };
    const auto mask = [](int x, int y) { return x < 2 || y < 12 ? RGB(255, 255, 255) : RGB(0, 0, 0); };
    PackArchiveDesc archive;
    const auto add = [&](std::u16string name, const std::string& picture) {
        PackMember member;
        member.name = std::move(name);
        member.data = bytes(picture);
        archive.members.push_back(std::move(member));
    };
    add(u"img_flag_01.bmp", WriteBmp(16, 35, 24, flag));
    add(u"img_flag_01_mask.bmp", WriteBmp(16, 35, 24, mask));
    add(u"img_flag_goal.bmp", WriteBmp(24, 30, 24, flag));
    add(u"img_flag_goal_mask.bmp", WriteBmp(24, 30, 24, mask));
    return WritePackArchive(archive);
}

std::pair<int, int> Xy(MapPoint point) {
    return {point.x, point.y};
}

PointFileRecord Record(std::int32_t x, std::int32_t y, std::u16string name, std::u16string category,
                       std::u16string memo = u"") {
    PointFileRecord record;
    record.x = x;
    record.y = y;
    record.name = std::move(name);
    record.category = std::move(category);
    record.memo = std::move(memo);
    return record;
}

PointFileDesc Sample() {
    PointFileRecord goal = Record(-3000, 41000, u"東京駅||2026/12/13 09:05", kPointCategoryGoal, u"2");
    goal.icon = u"img_flag_goal.bmp";
    goal.mask = u"img_flag_goal_mask.bmp";
    goal.hotSpotX = -4;
    goal.hotSpotY = 29;
    PointFileDesc layout;
    layout.records = {Record(1200345, 512345, u"自宅", u"自宅"),
                      Record(1201000, 513000, u"青葉市役所", u"仕事", u"窓口は二階、駐車場あり。"), goal,
                      Record(1199000, 511500, std::u16string(127, u'湾'), u"その他")};
    return layout;
}

class PointFileTest : public testing::Test {
protected:
    PointFileTest() {
        device.WriteFile(u"\\Storage Card\\SYSTEM\\BITMAP\\QXIMG.DAT", AsString(FlagArchive()));
        common.m_ImageCache.AddArchive(u"\\Storage Card\\SYSTEM\\BITMAP\\QXIMG.DAT");
        fs::create_directories(Host().parent_path());
    }

    static std::string AsString(const std::vector<std::uint8_t>& bytes) {
        return {bytes.begin(), bytes.end()};
    }
    fs::path Host() const { return device.HostPath(kPath); }
    fs::path HostTemporary() const { return Host().string() + "_tmp"; }
    fs::path HostDamaged() const { return Host().string() + "_damaged"; }
    void Put(const PointFileDesc& layout) const { device.WriteFile(kPath, AsString(PointFileBytes(layout))); }
    std::string OnDisk() const { return CTempDevice::ReadHostFile(Host()); }
    std::unique_ptr<CPointFile> Open() { return std::make_unique<CPointFile>(&common, kPath, kIconFolder); }
    // What the writer makes of the layout with the date of the file on disk.
    std::string Expected(PointFileDesc layout) const {
        const std::string disk = OnDisk();
        layout.date = static_cast<std::uint8_t>(disk.at(0)) | static_cast<std::uint8_t>(disk.at(1)) << 8 |
                      static_cast<std::uint8_t>(disk.at(2)) << 16;
        return AsString(PointFileBytes(layout));
    }

    CTempDevice device;
    CNaviCommon common;
};

} // namespace

TEST_F(PointFileTest, ReadsEveryFieldAndWritesTheSameBytesBack) {
    Put(Sample());
    auto points = Open();
    ASSERT_EQ(points->GetCount(), 4);
    EXPECT_EQ(points->GetX(1), 1201000);
    EXPECT_EQ(points->GetY(2), 41000);
    EXPECT_EQ(Xy(points->GetPoint(0)), Xy({1200345, 512345}));
    EXPECT_EQ(points->GetName(1), u"青葉市役所");
    EXPECT_EQ(points->GetCategory(0), u"自宅");
    EXPECT_EQ(points->GetMemo(1), u"窓口は二階、駐車場あり。");
    EXPECT_EQ(points->GetIconFile(2), u"img_flag_goal.bmp");
    EXPECT_EQ(points->GetMaskFile(2), u"img_flag_goal_mask.bmp");
    EXPECT_EQ(points->GetName(3), std::u16string(127, u'湾'));
    // The sprites come from the skin folder with the stored hot spots, negative ones too.
    EXPECT_EQ(points->GetIconWidth(0), 16);
    EXPECT_EQ(points->GetIconHeight(2), 30);
    int hotX = 0, hotY = 0;
    points->GetSprite(0)->GetHotSpot(hotX, hotY);
    EXPECT_EQ(std::make_pair(hotX, hotY), std::make_pair(8, 34));
    points->GetSprite(2)->GetHotSpot(hotX, hotY);
    EXPECT_EQ(std::make_pair(hotX, hotY), std::make_pair(-4, 29));

    EXPECT_EQ(points->CountByCategory(u"GOAL"), 1);
    EXPECT_EQ(points->CountByCategory(u"goal"), 0);
    EXPECT_EQ(points->FindCategory(0, u"自宅"), 0);
    EXPECT_EQ(points->FindCategory(1, u"自宅"), -1);
    EXPECT_EQ(points->FindCategory(-5, u"仕事"), 1);

    ASSERT_TRUE(points->Save());
    EXPECT_EQ(OnDisk(), Expected(Sample()));
    EXPECT_FALSE(fs::exists(HostTemporary()));
}

TEST_F(PointFileTest, ChangesReachTheFileWhenTheObjectGoes) {
    Put(Sample());
    {
        auto points = Open();
        points->Remove(0);
        points->SetName(0, u"市役所");
        points->SetXY(1, 5, 6);
        points->SetPoint(2, MapPoint{7, 8});
        points->SetCategory(0, u"自宅");
        EXPECT_TRUE(
            points->Add(9, 10, u"img_flag_01.bmp", u"img_flag_01_mask.bmp", u"公園", u"遊び", u"メモ"));
        points->GetSprite(3)->SetHotSpot(8, 34);
    }
    PointFileDesc changed = Sample();
    changed.records.erase(changed.records.begin());
    changed.records[0].name = u"市役所";
    changed.records[0].category = u"自宅";
    changed.records[1].x = 5;
    changed.records[1].y = 6;
    changed.records[2].x = 7;
    changed.records[2].y = 8;
    changed.records.push_back(Record(9, 10, u"公園", u"遊び", u"メモ"));
    EXPECT_EQ(OnDisk(), Expected(changed));
}

TEST_F(PointFileTest, AMissingFileIsAnEmptyListAndAnEmptyListIsAHeaderAlone) {
    auto points = Open();
    EXPECT_FALSE(points->Reload());
    EXPECT_EQ(points->GetCount(), 0);
    ASSERT_TRUE(points->Save());
    EXPECT_EQ(OnDisk(), Expected({}));
    EXPECT_EQ(OnDisk().size(), 80u);
    EXPECT_TRUE(points->Reload());
    EXPECT_EQ(points->GetCount(), 0);
}

TEST_F(PointFileTest, TheTemporaryTwinStandsInForAMissingFileUntilTheNextSave) {
    device.WriteFile(std::u16string(kPath) + u"_tmp", AsString(PointFileBytes(Sample())));
    auto points = Open();
    ASSERT_EQ(points->GetCount(), 4);
    EXPECT_EQ(points->GetPath(), kPath);
    ASSERT_TRUE(points->Save());
    EXPECT_EQ(OnDisk(), Expected(Sample()));
    EXPECT_FALSE(fs::exists(HostTemporary()));
}

// The start copies the factory file into the point folder; where the flash took no copy (full, or mounted
// read only), the factory list stands in for the file. Saves go to the file, never to the factory copy, and
// a file or twin that is there is the list.
TEST_F(PointFileTest, TheFactoryCopyStandsInForAFileTheFlashDidNotTake) {
    const std::u16string factory = u"\\Storage Card\\INIT\\POINTPIN.DAT";
    const std::string factoryBytes = AsString(PointFileBytes(Sample()));
    device.WriteFile(factory, factoryBytes);
    EXPECT_EQ(FactoryPointFilePath(common, u"POINTPIN.DAT"), CString(factory));
    const auto open = [&] { return std::make_unique<CPointFile>(&common, kPath, kIconFolder, factory); };
    {
        const CReadOnlyFolderInjection flash(u"\\Storage Card\\tmp");
        auto points = open();
        ASSERT_EQ(points->GetCount(), 4);
        EXPECT_EQ(points->GetName(1), u"青葉市役所");
        EXPECT_EQ(points->GetIconWidth(0), 16);
        EXPECT_EQ(points->GetPath(), kPath);
        points->Remove(0);
        EXPECT_FALSE(points->Save());
        EXPECT_TRUE(points->Reload());
        EXPECT_EQ(points->GetCount(), 4);
    }
    EXPECT_FALSE(fs::exists(Host()));
    EXPECT_EQ(CTempDevice::ReadHostFile(device.HostPath(factory)), factoryBytes);
    EXPECT_FALSE(fs::exists(device.HostPath(factory + u"_damaged")));

    // Once the flash takes files, the list goes to the file and is the list from then on.
    {
        auto points = open();
        points->Remove(0);
    }
    auto points = open();
    EXPECT_EQ(points->GetCount(), 3);
    EXPECT_EQ(CTempDevice::ReadHostFile(device.HostPath(factory)), factoryBytes);
    fs::rename(Host(), HostTemporary());
    EXPECT_EQ(open()->GetCount(), 3) << "the twin of a save cut short";
}

TEST_F(PointFileTest, TextsLongerThanTheirLengthFieldsAreCutWhole) {
    auto points = Open();
    const std::u16string longName = std::u16string(126, u'山') + u"𠮷"; // the pair straddles 127
    ASSERT_TRUE(
        points->Add(1, 2, u"img_flag_01.bmp", u"", longName + u"川", u"仕事", std::u16string(2500, u'メ')));
    EXPECT_EQ(points->GetMemo(0).GetLength(), 2000);
    points->SetMemo(0, std::u16string(2001, u'モ'));
    EXPECT_EQ(points->GetMemo(0), std::u16string(2000, u'モ'));
    ASSERT_TRUE(points->Save());
    const std::string disk = OnDisk();
    EXPECT_EQ(static_cast<std::uint8_t>(disk.at(80 + 14)), 252); // 126 characters; the pair is not split
    EXPECT_EQ(static_cast<std::uint8_t>(disk.at(80 + 16)) | static_cast<std::uint8_t>(disk.at(80 + 17)) << 8,
              4000);
    ASSERT_TRUE(points->Reload());
    EXPECT_EQ(points->GetName(0), std::u16string(126, u'山'));
    EXPECT_EQ(points->GetMemo(0), std::u16string(2000, u'モ'));
}

TEST_F(PointFileTest, AnIndexOutsideTheListAnswersTheValueForNone) {
    Put(Sample());
    auto points = Open();
    for (const int i : {-1, 4, 1000}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(points->GetX(i), -999999);
        EXPECT_EQ(points->GetY(i), -999999);
        EXPECT_EQ(Xy(points->GetPoint(i)), Xy({999999, 999999}));
        MapPoint point{1, 2};
        EXPECT_FALSE(points->QueryPoint(i, &point));
        EXPECT_EQ(Xy(point), Xy({1, 2}));
        int x = 3, y = 4;
        EXPECT_FALSE(points->GetXYOf(i, &x, &y));
        EXPECT_EQ(x + y, 7);
        EXPECT_EQ(points->GetName(i), u"");
        EXPECT_EQ(points->GetMemo(i), u"");
        CString name = u"そのまま";
        points->CopyName(i, name);
        EXPECT_EQ(name, u"そのまま");
        EXPECT_EQ(points->GetIconWidth(i), -1);
        EXPECT_EQ(points->GetSprite(i), nullptr);
        points->SetName(i, u"x");
        points->Remove(i);
        points->DrawIcon(nullptr, 0, 0, i);
    }
    EXPECT_EQ(points->GetCount(), 4);
    ASSERT_TRUE(points->Save());
    EXPECT_EQ(OnDisk(), Expected(Sample()));
}

TEST_F(PointFileTest, UniqueNamesTakeTheFirstFreeNumber) {
    auto points = Open();
    for (const char16_t* name : {u"自宅001", u"自宅003"})
        points->AddPoint(0, 0, u"", u"", name, u"自宅");
    CString name = u"自宅";
    ASSERT_TRUE(points->MakeUniqueName(name));
    EXPECT_EQ(name, u"自宅002");
    for (int n = 1; n <= 999; ++n) {
        CString taken;
        taken.Format(u"仕事%03d", n);
        points->AddPoint(0, 0, u"", u"", taken, u"仕事");
    }
    name = u"仕事";
    EXPECT_FALSE(points->MakeUniqueName(name));
    EXPECT_EQ(name, u"仕事");
}

TEST_F(PointFileTest, MarkersAreHitWhereTheirMaskCoversAndShowANewIconAfterAReload) {
    auto points = Open();
    ASSERT_TRUE(points->AddPoint(0, 0, u"img_flag_01.bmp", u"img_flag_01_mask.bmp", u"旗", u"その他"));
    int hotX = 0, hotY = 0;
    points->GetSprite(0)->GetHotSpot(hotX, hotY);
    EXPECT_EQ(std::make_pair(hotX, hotY),
              std::make_pair(0, 34)); // the bottom-left corner until the owner moves it
    points->GetSprite(0)->SetHotSpot(8, 34);
    // An icon that does not exist still gives a point, with an empty sprite.
    ASSERT_TRUE(points->AddPoint(0, 0, u"img_none.bmp", u"", u"無印", u"その他"));
    EXPECT_EQ(points->GetIconWidth(1), 0);

    BitmapDC screen(200, 100);
    screen.Fill(RGB(0, 128, 0));
    CDC* dc = CDC::FromHandle(screen.dc);
    points->DrawIcon(dc, 100, 50, 0);
    points->DrawIcon(dc, 20, 20, 1);
    EXPECT_EQ(points->HitTestXY(92, 20), 0);       // the pole's top (hot spot at x 8)
    EXPECT_EQ(points->HitTest(POINT{105, 20}), 0); // the cloth
    EXPECT_EQ(points->HitTestXY(105, 40), -1);     // beside the pole, under the cloth
    EXPECT_EQ(points->HitTestXY(20, 20), -1);      // the point without an icon

    points->SetIconFile(0, u"img_flag_goal.bmp");
    EXPECT_EQ(points->GetIconFile(0), u"img_flag_goal.bmp");
    EXPECT_EQ(points->GetIconWidth(0), 16);
    ASSERT_TRUE(points->Save());
    ASSERT_TRUE(points->Reload());
    EXPECT_EQ(points->GetIconWidth(0), 24);
    points->GetSprite(0)->GetHotSpot(hotX, hotY);
    EXPECT_EQ(std::make_pair(hotX, hotY), std::make_pair(8, 34));
}

TEST_F(PointFileTest, AFailedStepOfASaveReportsItAndNeverCutsTheOldFile) {
    const std::string previous = AsString(PointFileBytes(Sample()));
    std::unique_ptr<CPointFile> points;
    const auto failed = WalkFailedSaveSteps(
        [&] {
            points.reset();
            fs::remove(HostTemporary());
            device.WriteFile(kPath, previous);
            points = Open();
            points->Remove(0);
        },
        [&] { return points->Save(); },
        [&](FileFault kind) {
            if (kind == FileFault::Move) {
                // The old file was deleted; the new list waits whole under the temporary name.
                EXPECT_FALSE(fs::exists(Host()));
                EXPECT_EQ(CPointFile(&common, kPath, kIconFolder).GetCount(), 3);
            } else {
                EXPECT_EQ(OnDisk(), previous);
                EXPECT_FALSE(fs::exists(HostTemporary()));
            }
        });
    EXPECT_EQ(failed.size(), 5u);
}

// A text whose stored byte length is one more than the writer wrote, with the byte it claims there: the
// record stays whole by its lengths.
void MakeTextOdd(LeBytes& bytes, std::size_t record, std::size_t lengthField, std::size_t textEnd) {
    bytes[record + lengthField] = static_cast<std::uint8_t>(bytes[record + lengthField] + 1);
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(textEnd), std::uint8_t{0x7F});
}

// A damaged file gives the whole records its count names, as far as the file holds them, and is kept aside
// untouched before a save replaces it: one cut short, and one that holds more than the list keeps, which
// the save would drop without a trace.
TEST_F(PointFileTest, TheCountNamesTheRecordsReadAndADamagedFileIsKeptAsideBeforeTheSave) {
    const PointFileDesc sample = Sample();
    const std::size_t second = PointFileRecordAt(sample, 1);
    const std::size_t third = PointFileRecordAt(sample, 2);
    // The second record's name (青葉市役所, 10 bytes) ends after its head, icon and mask texts.
    const std::size_t secondNameEnd = second + kPointRecordHeadSize + 2 * (15 + 20) + 10;
    PointFileDesc countShort = sample;
    countShort.declaredCount = 2;
    struct Case {
        const char* what;
        std::function<LeBytes()> bytes;
        int kept;       // the records read
        bool keptAside; // a copy of the file as it was is set aside
    };
    const auto damaged = [&](std::function<void(LeBytes&)> damage) {
        return [&sample, damage] {
            LeBytes bytes = PointFileBytes(sample);
            damage(bytes);
            return bytes;
        };
    };
    const Case cases[] = {
        {"a whole file", [&] { return PointFileBytes(sample); }, 4, false},
        // More than the list keeps.
        {"bytes after the last record", damaged([](LeBytes& b) {
             b.insert(b.end(), {1, 2, 3, 4, 5});
         }),
         4, true},
        {"a count short of the records", [&] { return PointFileBytes(countShort); }, 2, true},
        {"a name of an odd length", damaged([&](LeBytes& b) { MakeTextOdd(b, second, 14, secondNameEnd); }),
         4, true},
        // Cut short.
        {"a count beyond the records",
         damaged([](LeBytes& b) { PatchLe(b, kPointFileCountAt, std::uint32_t{5}); }), 4, true},
        {"a huge count",
         damaged([](LeBytes& b) { PatchLe(b, kPointFileCountAt, std::uint32_t{0xFFFFFFF0}); }), 4, true},
        {"a memo running past the end",
         damaged([&](LeBytes& b) { PatchLe(b, second + 16, std::uint16_t{3998}); }), 1, true},
        {"a file cut inside the last text", damaged([](LeBytes& b) { b.resize(b.size() - 3); }), 3, true},
        {"a file cut inside a head", damaged([&](LeBytes& b) { b.resize(third + 10); }), 2, true},
        {"a header alone cut short", damaged([](LeBytes& b) { b.resize(40); }), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(HostDamaged());
        const std::string held = AsString(c.bytes());
        device.WriteFile(kPath, held);
        auto points = Open();
        ASSERT_EQ(points->GetCount(), c.kept);
        for (int i = 0; i < c.kept; ++i) {
            EXPECT_EQ(points->GetName(i), CString(sample.records[static_cast<std::size_t>(i)].name));
            EXPECT_EQ(Xy(points->GetPoint(i)),
                      (std::pair<int, int>{sample.records[static_cast<std::size_t>(i)].x,
                                           sample.records[static_cast<std::size_t>(i)].y}));
        }
        if (c.kept > 2) {
            EXPECT_EQ(points->GetMemo(2), CString(u"2"));
        }
        // The file itself stays as it was until a save, and after the save the copy holds it whole.
        EXPECT_EQ(OnDisk(), held);
        EXPECT_EQ(fs::exists(HostDamaged()), c.keptAside);
        EXPECT_FALSE(points->IsWriteBlocked());
        points->AddPoint(1, 2, u"", u"", u"新しい地点", u"その他");
        EXPECT_TRUE(points->Save());
        if (c.keptAside) {
            EXPECT_EQ(CTempDevice::ReadHostFile(HostDamaged()), held);
        }
        // The file the save wrote is whole: loading it sets nothing aside again.
        fs::remove(HostDamaged());
        EXPECT_EQ(CPointFile(&common, kPath, kIconFolder).GetCount(), c.kept + 1);
        EXPECT_FALSE(fs::exists(HostDamaged()));
    }
}

TEST_F(PointFileTest, AMemoLongerThanTheListKeepsIsCutAndTheRecordsAfterItStay) {
    PointFileDesc layout = Sample();
    layout.records[1].memo = std::u16string(kPointMemoLimit, u'メ');
    LeBytes bytes = PointFileBytes(layout);
    // Two characters more than a memo may hold, as a damaged length and the bytes it claims.
    const std::size_t second = PointFileRecordAt(layout, 1);
    PatchLe(bytes, second + 16, static_cast<std::uint16_t>(2 * kPointMemoLimit + 4));
    const std::size_t memoEnd = PointFileRecordAt(layout, 2);
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(memoEnd), {0x41, 0x00, 0x42, 0x00});
    device.WriteFile(kPath, AsString(bytes));
    auto points = Open();
    ASSERT_EQ(points->GetCount(), 4);
    EXPECT_EQ(points->GetMemo(1), CString(layout.records[1].memo));
    EXPECT_EQ(points->GetName(3), CString(layout.records[3].name));
    // The next save keeps only the first 2000 characters: the file is kept aside as it was.
    EXPECT_EQ(CTempDevice::ReadHostFile(HostDamaged()), AsString(bytes));
}

TEST_F(PointFileTest, AGoodTwinIsTakenWhenTheFileIsDamaged) {
    LeBytes damaged = PointFileBytes(Sample());
    damaged.resize(100);
    device.WriteFile(kPath, AsString(damaged));
    device.WriteFile(std::u16string(kPath) + u"_tmp", AsString(PointFileBytes(Sample())));
    auto points = Open();
    EXPECT_EQ(points->GetCount(), 4);
    EXPECT_EQ(CTempDevice::ReadHostFile(HostDamaged()), AsString(damaged));
}

TEST_F(PointFileTest, AFileThatCannotBeSetAsideIsNeverWrittenOver) {
    // A file cut short, and one holding records past its count.
    for (const std::uint32_t count : {9u, 2u}) {
        SCOPED_TRACE(count);
        PointFileDesc layout = Sample();
        layout.declaredCount = count;
        const std::string damaged = AsString(PointFileBytes(layout));
        device.WriteFile(kPath, damaged);
        {
            std::unique_ptr<CPointFile> points;
            {
                CFileFaultInjection fault(FileFault::Write, 1);
                points = Open();
            }
            // The whole records are there to see, but the file they came from is not replaced by them.
            EXPECT_EQ(points->GetCount(), std::min(4, static_cast<int>(count)));
            EXPECT_TRUE(points->IsWriteBlocked());
            points->AddPoint(1, 2, u"", u"", u"新しい地点", u"その他");
            EXPECT_FALSE(points->Save());
            // Another file may still take the list.
            EXPECT_TRUE(points->Write(u"\\Storage Card\\tmp\\MARK\\POINTCOPY.DAT"));
        }
        EXPECT_EQ(OnDisk(), damaged);
        EXPECT_FALSE(fs::exists(HostTemporary()));
    }
}

TEST_F(PointFileTest, AFileThatIsThereButCannotBeOpenedMakesEverySaveFail) {
    fs::create_directory(Host());
    auto points = Open();
    EXPECT_EQ(points->GetCount(), 0);
    EXPECT_TRUE(points->IsWriteBlocked());
    points->AddPoint(1, 2, u"", u"", u"新しい地点", u"その他");
    EXPECT_FALSE(points->Save());
    EXPECT_FALSE(points->Reload());
    points.reset();
    EXPECT_TRUE(fs::is_directory(Host()));
    fs::remove(Host());
}
