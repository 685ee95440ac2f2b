// The junction-image layers: the picture of the highway entrance, branch or grade crossing whose nodes the
// route follows, damaged name lengths, and the notice shown when a block does not fit in memory.
#include "platform/base/alloc_hook.h"
#include "platform/windows/message_box.h"
#include "road/junction_images.h"
#include "road/lane_info.h"
#include "tests/road/junction_test_support.h"
#include "tools/writers/junction_image_writer.h"

namespace {

class JunctionImagesTest : public JunctionLayerTest {
protected:
    // Asks backward from the route's last point; "name@junction:entry>exit" or "none".
    template <class Layer, class Query>
    std::string Ask(Layer& layer, Query query, RoutePosition first = {0, 0.0},
                    std::int32_t direction = ATTR_WALK_BACKWARD) {
        JunctionImageInfo info;
        if ((layer.*query)(first, LastPoint(), direction, &m_points, &info) == 0) {
            EXPECT_EQ(info.imageName, u"");
            EXPECT_EQ(info.junctionIndex, -1);
            return "none";
        }
        std::string name;
        for (const char16_t c : std::u16string_view(info.imageName)) {
            name += static_cast<char>(c);
        }
        return name + "@" + Letter(info.junctionIndex) + ":" + Letter(info.entryIndex) + ">" +
               Letter(info.exitIndex);
    }
    std::string Letter(std::int32_t point) const {
        for (const char* letter : {"A", "B", "C", "D", "E", "F", "G", "H"}) {
            if (point >= 0 && PointOf(letter) == point) {
                return letter;
            }
        }
        return point < 0 ? "-" : "?";
    }
    static EnterImageRecord Enter(const char* entry, std::vector<NodeRef> items, const char* exit,
                                  std::u16string name) {
        return {NodeOf(entry), Ref(exit), std::move(items), std::move(name), {}, {}};
    }
};

TEST_F(JunctionImagesTest, TheHighwayEntranceIsTheFirstRecordWhoseNodesTheRouteFollows) {
    const auto ask = &CHighWayEnter::GetEnterImage;
    // A wrong entry node, then a way through C and G to H, then one that compares its exit with C itself.
    auto layer = Open<CHighWayEnter>(
        kHighwayEnterFilePath,
        EnterImageFileBytes({{kCrossingMesh,
                              NodeOf("C"),
                              0,
                              {Enter("A", {}, "G", u"E1"), Enter("B", {Ref("C"), Ref("G")}, "H", u"E2"),
                               Enter("B", {}, "C", u"E3")},
                              {}}}));
    EXPECT_EQ(Ask(*layer, ask), "E2@C:B>H");
    // The entry node point must lie after the first point: at B itself nothing matches, yet the key is found.
    EXPECT_EQ(Ask(*layer, ask, {PointOf("B"), 0.0}), "@-:B>-");

    layer = Open<CHighWayEnter>(
        kHighwayEnterFilePath,
        EnterImageFileBytes({{kCrossingMesh, NodeOf("C"), 0, {Enter("B", {}, "C", u"E3")}, {}}}));
    EXPECT_EQ(Ask(*layer, ask), "E3@C:B>C");
    // Walking forward from a point after C finds no key.
    EXPECT_EQ(Ask(*layer, ask, {PointOf("G"), 0.0}, ATTR_WALK_FORWARD), "none");
    EXPECT_EQ(Ask(*layer, ask, {PointOf("A"), 0.0}, ATTR_WALK_FORWARD), "E3@C:B>C");
}

TEST_F(JunctionImagesTest, ABranchMatchesTheNodesAfterTheJunction) {
    const auto ask = &CBranch::GetBranchImage;
    auto layer = Open<CBranch>(
        kBranchFilePath,
        BranchImageFileBytes({{kCrossingMesh,
                               NodeOf("C"),
                               0,
                               {{{Ref("F")}, u"B1", {}}, {{Ref("G"), Ref("H")}, u"B2", {}}, {{}, u"B3", {}}},
                               {}}}));
    EXPECT_EQ(Ask(*layer, ask), "B2@C:->H");
    Drive("ABCDE");
    EXPECT_EQ(Ask(*layer, ask), "B3@C:->C"); // no items: the junction's own point
    // Forward from C: its own point when the position is exactly on it, else the walk starts after it.
    EXPECT_EQ(Ask(*layer, ask, {PointOf("C"), 0.0}, ATTR_WALK_FORWARD), "B3@C:->C");
    EXPECT_EQ(Ask(*layer, ask, {PointOf("C"), 0.5}, ATTR_WALK_FORWARD), "none");
    EXPECT_EQ(Ask(*layer, ask, {PointOf("B"), 0.5}, ATTR_WALK_FORWARD), "B3@C:->C");
}

TEST_F(JunctionImagesTest, AGradeCrossingComparesItsEntryNodeAndMesh) {
    const auto ask = &CGrade::GetGradeImage;
    const NodeRef otherMesh{NodeOf("B"), static_cast<std::int32_t>(kCrossingMesh + 1)};
    auto layer = Open<CGrade>(kGradeFilePath, GradeImageFileBytes({{kCrossingMesh,
                                                                    NodeOf("C"),
                                                                    0,
                                                                    {{otherMesh, {}, u"G1", {}},
                                                                     {Ref("B"), {Ref("F")}, u"G2", {}},
                                                                     {Ref("B"), {Ref("G")}, u"G3", {}},
                                                                     {Ref("B"), {}, u"G4", {}}},
                                                                    {}}}));
    EXPECT_EQ(Ask(*layer, ask), "G3@C:B>G");
    Drive("ABCDE");
    EXPECT_EQ(Ask(*layer, ask), "G4@C:B>-"); // no items: no last-item point
    // A key whose records all fail is still found; the walk does not go on to other nodes.
    Drive("FCD");
    EXPECT_EQ(Ask(*layer, ask), "@-:->-");
}

TEST_F(JunctionImagesTest, NameLengthsAndItemCountsFromTheFileStayInTheRecordAndTheBlock) {
    // A negative name length is no name; a negative item count is no items.
    EnterImageRecord negative = Enter("B", {}, "C", u"");
    negative.storedNameLength = -4;
    negative.storedItemCount = -3;
    auto enter = Open<CHighWayEnter>(kHighwayEnterFilePath,
                                     EnterImageFileBytes({{kCrossingMesh, NodeOf("C"), 0, {negative}, {}}}));
    EXPECT_EQ(Ask(*enter, &CHighWayEnter::GetEnterImage), "@C:B>C");
    // A name claimed longer than the block keeps the bytes that are there.
    GradeImageRecord longName{Ref("B"), {Ref("G")}, u"G3", std::int8_t{127}};
    auto grade =
        Open<CGrade>(kGradeFilePath, GradeImageFileBytes({{kCrossingMesh, NodeOf("C"), 0, {longName}, {}}}));
    EXPECT_EQ(Ask(*grade, &CGrade::GetGradeImage), "G3@C:B>G");
    // A key that claims more records than its list holds stops at the end of the block.
    auto branch = Open<CBranch>(
        kBranchFilePath,
        BranchImageFileBytes({{kCrossingMesh, NodeOf("C"), 0, {{{Ref("F")}, u"B1", {}}}, 250}}));
    EXPECT_EQ(Ask(*branch, &CBranch::GetBranchImage), "@-:->-");
}

TEST_F(JunctionImagesTest, OnlyTheImageLayersTellTheUserWhenABlockDoesNotFitInMemory) {
    int boxes = 0;
    CString shown;
    MessageBoxPresenter previous = SetMessageBoxPresenter([&](const MessageBoxRequest& request) {
        ++boxes;
        shown = request.text;
        return IDOK;
    });
    const ByteVector images = BranchImageFileBytes({{kCrossingMesh, NodeOf("C"), 0, {{{}, u"B", {}}}, {}}});
    std::vector<std::pair<std::unique_ptr<CRoadAttributeLayer>, int>> layers;
    layers.emplace_back(Open<CHighWayEnter>(kHighwayEnterFilePath, images), 1);
    layers.emplace_back(Open<CBranch>(kBranchFilePath, images), 1);
    layers.emplace_back(Open<CGrade>(kGradeFilePath, images), 1);
    auto lane = std::make_unique<CLane>();
    m_device.WriteFile(kLaneFilePath, std::string(images.begin(), images.end()));
    lane->Open(&m_common, CString(kLaneFilePath));
    layers.emplace_back(std::move(lane), 0);
    for (auto& [layer, notices] : layers) {
        boxes = 0;
        const std::uint32_t token = layer->Lock();
        MeshCacheEntry entry{};
        FailOneAllocationAfter(0);
        EXPECT_EQ(layer->LoadMeshData(kCrossingMesh, &entry, token), MESH_OUT_OF_MEMORY);
        StopFailingAllocations();
        EXPECT_EQ(entry.pData, nullptr);
        EXPECT_EQ(boxes, notices);
        layer->FreeEntry(&entry, token);
        layer->Unlock(token);
    }
    EXPECT_EQ(shown, u"SYSTEM ERROR");
    SetMessageBoxPresenter(std::move(previous));
}

} // namespace
