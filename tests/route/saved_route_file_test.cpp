// The saved route file: the selected route written byte for byte and loaded back into the only slot;
// damaged, cut and missing files refused with the routes kept; a save that fails at any step leaves the
// previous file to load.
#include "common/navi_common.h"
#include "common/safe_file_save.h"
#include "platform/base/alloc_hook.h"
#include "platform/base/little_endian.h"
#include "platform/files/file_fault_injection.h"
#include "tests/fixtures/temp_device.h"
#include "tests/route/route_test_support.h"
#include "tools/writers/saved_route_writer.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

class SavedRouteFileTest : public testing::Test {
protected:
    static constexpr const char16_t* kPath = u"\\Storage Card\\LastRouteData.dat";

    std::filesystem::path HostPath(const char* name = "LastRouteData.dat") const {
        return m_device.Card() / name;
    }
    std::string FileBytes(const char* name = "LastRouteData.dat") const {
        return CTempDevice::ReadHostFile(HostPath(name));
    }
    void WriteBytes(const LeBytes& bytes) const {
        m_device.WriteFile(kPath,
                           std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    static std::string AsString(const LeBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

    // An engine whose only slot holds the route, selected.
    static void Hold(CTestRouteEngine& engine, RouteRecord route) {
        engine.ResetRoutes(1);
        engine.m_Routes[0] = std::move(route);
        ASSERT_EQ(engine.SelectRoute(0), 0);
    }

    // Two slots of a search, the second one selected: what a failed load must leave as it was.
    static void HoldTwoRoutes(CTestRouteEngine& engine) {
        engine.ResetRoutes(2);
        engine.m_Routes[0] = SampleSavedRoute();
        engine.m_Routes[1] = SampleSavedRoute();
        engine.m_Routes[1].points.resize(4);
        engine.m_Routes[1].condition.costMode = 1;
        ASSERT_EQ(engine.SelectRoute(1), 0);
    }
    static void ExpectTwoRoutesKept(const CTestRouteEngine& engine) {
        ASSERT_EQ(engine.GetRouteCount(), 2);
        EXPECT_EQ(engine.GetSelectedIndex(), 1);
        EXPECT_EQ(engine.m_SelectedRoute, &engine.m_Routes[1]);
        RouteRecord expected = SampleSavedRoute();
        EXPECT_EQ(SavedRouteBytes(engine.m_Routes[0]), SavedRouteBytes(expected));
        expected.points.resize(4);
        expected.condition.costMode = 1;
        EXPECT_EQ(SavedRouteBytes(engine.m_Routes[1]), SavedRouteBytes(expected));
    }

    CTempDevice m_device;
    CNaviCommon m_common;
};

TEST_F(SavedRouteFileTest, TheSelectedRouteIsSavedByteForByteAndLoadsBackIntoTheOnlySlot) {
    CTestRouteEngine saver(&m_common);
    Hold(saver, SampleSavedRoute());
    ASSERT_EQ(saver.SaveRoute(CString(kPath)), 1);

    const RouteRecord sample = SampleSavedRoute();
    const std::string bytes = FileBytes();
    EXPECT_EQ(bytes, AsString(SavedRouteBytes(sample)));
    ASSERT_EQ(bytes.size(), 196u + 3 * 48 + 10 * 24);
    const auto* raw = reinterpret_cast<const std::uint8_t*>(bytes.data());
    EXPECT_EQ(ReadInt32Le(raw + SavedRouteNodeReferenceAt(sample, 0)), 0);
    EXPECT_EQ(ReadInt32Le(raw + SavedRouteNodeReferenceAt(sample, 4)), 48);
    EXPECT_EQ(ReadInt32Le(raw + SavedRouteNodeReferenceAt(sample, 9)), 96);
    EXPECT_EQ(ReadInt32Le(raw + SavedRouteNodeReferenceAt(sample, 5)), -1);
    EXPECT_FALSE(std::filesystem::exists(HostPath("LastRouteData.dat_tmp")));

    CTestRouteEngine loader(&m_common);
    HoldTwoRoutes(loader);
    loader.m_Routes[1].usesHighway = 1;
    // Asked whether the file would load, the engine answers yes and keeps what it holds.
    EXPECT_EQ(loader.CanLoadRoute(CString(kPath)), 1);
    ExpectTwoRoutesKept(loader);
    EXPECT_EQ(loader.m_Routes[1].usesHighway, 1);
    ASSERT_EQ(loader.LoadRoute(CString(kPath)), 1);
    ASSERT_EQ(loader.GetRouteCount(), 1);
    EXPECT_EQ(loader.GetSelectedIndex(), 0);
    EXPECT_EQ(loader.m_SelectedRoute, &loader.m_Routes[0]);
    const RouteRecord& loaded = loader.m_Routes[0];
    EXPECT_EQ(SavedRouteBytes(loaded), SavedRouteBytes(sample));
    EXPECT_EQ(loaded.points[4].node, 1);
    EXPECT_EQ(loaded.points[9].node, 2);
    EXPECT_EQ(loaded.NodeOf(9)->guideKind, ROUTE_GUIDE_KIND_GOAL);
    EXPECT_EQ(loaded.start.heading, 92.5);
    EXPECT_EQ(loaded.goal.distance, 12.125);
    EXPECT_EQ(std::string(loaded.points[7].tag, 3), "WAY");
    EXPECT_EQ(loaded.reservedBlock, nullptr);
    EXPECT_EQ(loaded.usesHighway, 0);

    // Saved again, the loaded route gives the same bytes.
    ASSERT_EQ(loader.SaveRoute(CString(u"\\Storage Card\\again.dat")), 1);
    EXPECT_EQ(FileBytes("again.dat"), bytes);
}

TEST_F(SavedRouteFileTest, NothingIsWrittenWithoutASelectedRouteThatHasPoints) {
    CTestRouteEngine engine(&m_common);
    EXPECT_EQ(engine.SaveRoute(CString(kPath)), 0); // no slots

    engine.ResetRoutes(1);
    engine.m_Routes[0] = SampleSavedRoute();
    EXPECT_EQ(engine.SaveRoute(CString(kPath)), 0); // a route, but none selected

    engine.m_Routes[0].FreeArrays();
    ASSERT_EQ(engine.SelectRoute(0), 0);
    EXPECT_EQ(engine.SaveRoute(CString(kPath)), 0); // the selected slot is empty
    EXPECT_FALSE(std::filesystem::exists(HostPath()));
}

TEST_F(SavedRouteFileTest, DamagedCutAndMissingFilesAreRefusedWithTheRoutesKept) {
    const RouteRecord sample = SampleSavedRoute();
    const auto patchInt = [](std::size_t at, std::int32_t value) {
        return [at, value](LeBytes& bytes) { PatchLe(bytes, at, value); };
    };
    const struct {
        const char* name;
        std::function<void(LeBytes&)> damage;
    } cases[] = {
        {"empty", [](LeBytes& bytes) { bytes.clear(); }},
        {"cut in the head", [](LeBytes& bytes) { bytes.resize(195); }},
        {"cut in the nodes", [](LeBytes& bytes) { bytes.resize(196 + 100); }},
        {"one byte short", [](LeBytes& bytes) { bytes.pop_back(); }},
        {"one byte too many", [](LeBytes& bytes) { bytes.push_back(0); }},
        {"a point more than stored", patchInt(kSavedRoutePointCountAt, 11)},
        {"a node less than stored", patchInt(kSavedRouteNodeCountAt, 2)},
        {"negative point count", patchInt(kSavedRoutePointCountAt, -1)},
        {"huge point count", patchInt(kSavedRoutePointCountAt, 0x7FFFFFFF)},
        {"reference inside a node", patchInt(SavedRouteNodeReferenceAt(sample, 4), 47)},
        {"reference past the nodes", patchInt(SavedRouteNodeReferenceAt(sample, 9), 3 * 48)},
        {"reference before the nodes", patchInt(SavedRouteNodeReferenceAt(sample, 0), -48)},
        {"negative reference", patchInt(SavedRouteNodeReferenceAt(sample, 2), -2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LeBytes bytes = SavedRouteBytes(sample);
        c.damage(bytes);
        WriteBytes(bytes);
        CTestRouteEngine engine(&m_common);
        HoldTwoRoutes(engine);
        EXPECT_EQ(engine.CanLoadRoute(CString(kPath)), 0);
        EXPECT_EQ(engine.LoadRoute(CString(kPath)), 0);
        ExpectTwoRoutesKept(engine);
    }

    std::filesystem::remove(HostPath());
    CTestRouteEngine engine(&m_common);
    HoldTwoRoutes(engine);
    EXPECT_EQ(engine.CanLoadRoute(CString(kPath)), 0);
    EXPECT_EQ(engine.LoadRoute(CString(kPath)), 0);
    ExpectTwoRoutesKept(engine);

    CTestRouteEngine fresh(&m_common);
    EXPECT_EQ(fresh.CanLoadRoute(CString(kPath)), 0);
    EXPECT_EQ(fresh.LoadRoute(CString(kPath)), 0);
    EXPECT_EQ(fresh.GetSelectedIndex(), -1);
}

TEST_F(SavedRouteFileTest, ASaveThatFailsAtAnyStepLeavesThePreviousRouteToLoad) {
    CTestRouteEngine engine(&m_common);
    Hold(engine, SampleSavedRoute());
    ASSERT_EQ(engine.SaveRoute(CString(kPath)), 1);
    const std::string previous = FileBytes();

    RouteRecord newer = SampleSavedRoute();
    newer.points.resize(5);
    newer.condition.roadPreference = 2;
    const std::string newerBytes = AsString(SavedRouteBytes(newer));
    Hold(engine, std::move(newer));
    for (const FileFault fault : {FileFault::Write, FileFault::Flush, FileFault::Close, FileFault::Delete}) {
        SCOPED_TRACE(static_cast<int>(fault));
        {
            const CFileFaultInjection injected(fault, 1);
            EXPECT_EQ(engine.SaveRoute(CString(kPath)), 0);
            EXPECT_TRUE(injected.Fired());
        }
        EXPECT_EQ(FileBytes(), previous);
        EXPECT_FALSE(std::filesystem::exists(HostPath("LastRouteData.dat_tmp")));
    }

    // The old file is gone when the move fails, but the complete new one waits in the twin, where loading
    // finds it.
    {
        const CFileFaultInjection injected(FileFault::Move, 1);
        EXPECT_EQ(engine.SaveRoute(CString(kPath)), 0);
        EXPECT_TRUE(injected.Fired());
    }
    EXPECT_EQ(FileBytes("LastRouteData.dat_tmp"), newerBytes);
    CTestRouteEngine loader(&m_common);
    EXPECT_EQ(loader.CanLoadRoute(CString(kPath)), 1);
    EXPECT_EQ(loader.GetRouteCount(), 0);
    ASSERT_EQ(loader.LoadRoute(CString(kPath)), 1);
    EXPECT_EQ(AsString(SavedRouteBytes(loader.m_Routes[0])), newerBytes);

    // The next save gives the twin its name back and writes over it.
    ASSERT_EQ(engine.SaveRoute(CString(kPath)), 1);
    EXPECT_EQ(FileBytes(), newerBytes);
    EXPECT_FALSE(std::filesystem::exists(HostPath("LastRouteData.dat_tmp")));
}

TEST_F(SavedRouteFileTest, ALoadThatRunsOutOfMemoryKeepsTheRoutes) {
    WriteBytes(SavedRouteBytes(SampleSavedRoute()));
    const CString path(kPath);
    int failures = 0;
    for (long allowed = 0;; ++allowed) {
        CTestRouteEngine engine(&m_common);
        HoldTwoRoutes(engine);
        FailOneAllocationAfter(allowed);
        const std::int32_t result = engine.LoadRoute(path);
        StopFailingAllocations();
        if (result == 1) {
            break;
        }
        ++failures;
        ExpectTwoRoutesKept(engine);
        ASSERT_LT(allowed, 100);
    }
    EXPECT_GT(failures, 0);
}

} // namespace

TEST_F(SavedRouteFileTest, ARouteWithPointsAtTheEndsOfTheMapRangeIsResumedAndFollowed) {
    // A damaged file: two neighbouring points more than the 32-bit range apart, and the route's end at a
    // corner of it.
    RouteRecord damaged = SampleSavedRoute();
    damaged.points[4].point = MapPoint{INT32_MAX, INT32_MIN};
    damaged.points[5].point = MapPoint{INT32_MIN, INT32_MAX};
    damaged.points.back().point = MapPoint{INT32_MIN, INT32_MIN};
    // Times that lie further apart than the 32-bit range.
    damaged.points[5].time = INT32_MIN + 330;
    damaged.points.back().time = INT32_MAX;
    WriteBytes(SavedRouteBytes(damaged));
    CTestRouteEngine engine(&m_common);
    ASSERT_EQ(engine.LoadRoute(CString(kPath)), 1);

    // Half way along each segment (3000 units long) the place lies between its ends.
    const std::int32_t last = engine.GetPointCount() - 1;
    for (std::int32_t i = 0; i < last; ++i) {
        SCOPED_TRACE(i);
        MapPoint here{};
        MapPoint next{};
        MapPoint middle{};
        ASSERT_EQ(engine.GetPoint(i, &here), 1);
        ASSERT_EQ(engine.GetPoint(i + 1, &next), 1);
        ASSERT_EQ(engine.GetPositionPoint(i, 1500.0, &middle), 1);
        EXPECT_GE(middle.x, std::min(here.x, next.x));
        EXPECT_LE(middle.x, std::max(here.x, next.x));
        EXPECT_GE(middle.y, std::min(here.y, next.y));
        EXPECT_LE(middle.y, std::max(here.y, next.y));
    }
    MapPoint middle{};
    ASSERT_EQ(engine.GetPositionPoint(4, 1500.0, &middle), 1);
    EXPECT_EQ(middle.x, 0);
    EXPECT_EQ(middle.y, -1);
    // The times to the end are held at the end of the range.
    EXPECT_EQ(engine.GetRemainingTime({5, 0.0}).GetTotalSeconds(), INT32_MAX);
    EXPECT_EQ(engine.GetTimeBetween({5, 0.0}, {last, 0.0}), INT32_MAX);

    // Fixes at the far points and between them are placed where they lie on the route and followed along
    // it up to its end, where they stay.
    const double length = damaged.points.back().distance;
    const struct {
        MapPoint fix;
        RoutePosition place;
    } fixes[] = {{damaged.points[4].point, {4, 0.0}},
                 {middle, {4, 1500.0}},
                 {damaged.points[5].point, {5, 0.0}},
                 {damaged.points.back().point, {last, 0.0}}};
    for (const auto& [fix, place] : fixes) {
        SCOPED_TRACE(std::to_string(fix.x) + "," + std::to_string(fix.y));
        MapPoint foot{};
        double bearing = 0.0;
        double distance = 0.0;
        RoutePosition position{};
        ASSERT_GE(engine.ProjectOnRoute(&fix, -1.0, 1.0, 0, last, 1.0e12, 180.0, &foot, &bearing, &position,
                                        &distance),
                  0.0);
        EXPECT_LE(distance, 1.0);
        EXPECT_EQ(position.index, place.index);
        EXPECT_NEAR(position.offset, place.offset, 1.0);
        MapPoint on{};
        ASSERT_EQ(engine.GetPositionPoint(position.index, position.offset, &on), 1);
        EXPECT_NEAR(on.x, fix.x, 1.0);
        EXPECT_NEAR(on.y, fix.y, 1.0);
        const double remaining =
            length - damaged.points[static_cast<std::size_t>(place.index)].distance - place.offset;
        EXPECT_NEAR(engine.GetRemainingDistance(position), remaining, 1.0);
        // On along the route: 2000 units further, or at the end once less than that is left.
        ASSERT_EQ(engine.MovePosition(&position, 2000.0), 1);
        EXPECT_NEAR(engine.GetRemainingDistance(position), std::max(0.0, remaining - 2000.0), 1.0);
        EXPECT_EQ(engine.GetPositionPoint(position.index, position.offset, &on), 1);
    }
}
