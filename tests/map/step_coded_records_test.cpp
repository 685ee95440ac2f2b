/*
 * Checks the reading of step-coded records, whose shape points are stored as differences from the
 * point before. Each test builds a block with the writer helpers, splits it the way the layers
 * hold it, looks up one item code with GetStepMeshKind and walks that kind's records with a
 * CStepRecordReader. The shapes and texts read point into the loaded bytes, so the loaded block
 * must outlive them. The later tests damage counts, offsets, letters and record lengths, and
 * expect the lookup or the walk to answer false.
 */
#include "map/step_coded_records.h"
#include "tools/writers/step_map_writer.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// A loaded entry over a block's bytes, as the layers hold it: mesh info apart from the data.
class CLoadedBlock {
public:
    // The block must hold at least 700 bytes, since both ranges are cut at that offset. Offsets
    // declared in a block count from its start, so block offset 700 is byte 0 of Data().
    explicit CLoadedBlock(const ByteVector& block)
        : m_info(block.begin(), block.begin() + 700), m_data(block.begin() + 700, block.end()) {
        m_entry = MeshCacheEntry{53394567,      0, m_data.data(), static_cast<std::uint32_t>(m_data.size()),
                                 m_info.data(), 1};
        if (m_data.empty()) {
            // An empty vector may answer null from data(), which would make the entry look as if
            // it had not been loaded.
            m_entry.pData = &m_info; // any non-null pointer: a block with no records
        }
    }
    const MeshCacheEntry* Entry() const { return &m_entry; }
    const std::uint8_t* Data() const { return m_data.data(); }

private:
    ByteVector m_info;
    ByteVector m_data;
    // Points into the two vectors above, so a copy of this object would still refer to the
    // original's bytes.
    MeshCacheEntry m_entry{};
};

using XY = std::pair<int, int>;

// Call this only after a successful read: pointCount sizes the buffer that DecodeStepPoints fills,
// and a negative count would turn into a huge size. Pairs are returned because POINT has no
// equality operator for EXPECT_EQ.
std::vector<XY> Points(const StepShape& shape) {
    std::vector<POINT> points(static_cast<std::size_t>(shape.pointCount));
    DecodeStepPoints(shape, points.data());
    std::vector<XY> out;
    for (const POINT& p : points) {
        out.emplace_back(p.x, p.y);
    }
    return out;
}

} // namespace

TEST(StepCodedRecordsTest, BuildingShapeStartsBeforeItsFirstStep) {
    VectorMesh block = StepMesh();
    BuildingShapeDesc layout{{{100, 100}, {110, 100}, {110, 95}}, 0x8000, ShortXY{100, 100}, std::nullopt};
    AddMeshRecord(block, 3, 'L', BuildingShapeRecord(layout));
    // A second record under the same code and letter joins the same kind, which is why the count
    // below is 2.
    AddMeshRecord(block, 3, 'L', BuildingShapeRecord({{0, 0}, {5, 5}}));
    CLoadedBlock loaded(StepBlockBytes(block));

    MeshKind kind{};
    ASSERT_TRUE(GetStepMeshKind(loaded.Entry(), 3, &kind));
    EXPECT_EQ(kind.letter, 'L');
    EXPECT_EQ(kind.count, 2);
    CStepRecordReader reader(kind);
    StepShape shape{};
    ASSERT_TRUE(reader.NextBuildingShape(shape));
    EXPECT_EQ(shape.flags, 0x8000);
    EXPECT_EQ(shape.box.minX, 100);
    EXPECT_EQ(shape.box.minY, 95);
    EXPECT_EQ(shape.box.maxX, 110);
    EXPECT_EQ(shape.box.maxY, 100);
    // Steps (0, 0), (10, 0), (0, -5) from the start (100, 100).
    EXPECT_EQ(Points(shape), (std::vector<XY>{{100, 100}, {110, 100}, {110, 95}}));
    ASSERT_TRUE(reader.NextBuildingShape(shape));
    // A building record is 18 bytes plus 2 per step. The first has three steps and takes 24 bytes,
    // so the second one's steps begin at 24 + 18 = 42.
    EXPECT_EQ(shape.steps, loaded.Data() + 18 + 6 + 18); // records follow without gaps
    EXPECT_FALSE(reader.NextBuildingShape(shape));
}

TEST(StepCodedRecordsTest, DeliveryRecordsHaveTheirOwnLengths) {
    VectorMesh block = StepMesh();
    AddMeshRecord(block, 0, 'P', DeliveryShapeRecord({{100, 100}, {110, 100}, {110, 96}}, ShortXY{100, 100}));
    AddMeshRecord(block, 0, 'P', DeliveryShapeRecord({{1, 2}}));
    AddMeshRecord(block, 1, 'C',
                  DeliveryTextRecord(7, 8, std::string_view("ABCD"), std::string_view("abcdef")));
    AddMeshRecord(block, 1, 'C', DeliveryTextRecord(9, 10, std::string_view(""), std::string_view("x")));
    CLoadedBlock loaded(StepBlockBytes(block));

    MeshKind kind{};
    ASSERT_TRUE(GetStepMeshKind(loaded.Entry(), 0, &kind));
    CStepRecordReader shapes(kind);
    StepShape shape{};
    ASSERT_TRUE(shapes.NextDeliveryShape(shape));
    EXPECT_EQ(Points(shape), (std::vector<XY>{{100, 100}, {110, 100}, {110, 96}}));
    ASSERT_TRUE(shapes.NextDeliveryShape(shape));
    EXPECT_EQ(shape.steps, loaded.Data() + 20 + 14); // the first record is 14 + 2 x 3 bytes
    EXPECT_EQ(Points(shape), (std::vector<XY>{{1, 2}}));

    ASSERT_TRUE(GetStepMeshKind(loaded.Entry(), 1, &kind));
    CStepRecordReader texts(kind);
    StepText text{};
    ASSERT_TRUE(texts.NextDeliveryText(text));
    EXPECT_EQ(std::string_view(text.name, static_cast<std::size_t>(text.nameLength)), "ABCD");
    EXPECT_EQ(std::string_view(text.reading, static_cast<std::size_t>(text.readingLength)), "abcdef");
    // Kept because the next read overwrites text, and the distance between the two names gives the
    // first record's length.
    const char* first = text.name;
    ASSERT_TRUE(texts.NextDeliveryText(text));
    EXPECT_EQ(text.name, first + 17); // 7 + 4 + 6 bytes further on
    EXPECT_EQ(text.x, 9);
    EXPECT_EQ(text.nameLength, 0);
    EXPECT_EQ(std::string_view(text.reading, 1), "x");
    EXPECT_FALSE(texts.NextDeliveryText(text));
}

TEST(StepCodedRecordsTest, KindsThatDrawNothing) {
    VectorMesh block = StepMesh();
    AddMeshRecord(block, 0, 'P', BuildingShapeRecord(HalfRect(0, 0, 10, 10)));
    block.kinds[0].declaredCount = 0;
    AddMeshRecord(block, 1, 'P', BuildingShapeRecord(HalfRect(0, 0, 10, 10)));
    block.kinds[1].letter = '*';
    AddMeshRecord(block, 2, 'P', BuildingShapeRecord(HalfRect(0, 0, 10, 10)));
    // Offset 699 is the last byte before the data, so this is the nearest wrong value on the low
    // side.
    block.kinds[2].declaredOffset = 699; // inside the mesh-info records
    AddMeshRecord(block, 3, 'P', BuildingShapeRecord(HalfRect(0, 0, 10, 10)));
    // This comes to 856, one past the last byte. The sum counts the records of all six kinds, so
    // it must change when a record is added to or taken from this test.
    block.kinds[3].declaredOffset = 700 + 6 * 26; // just past the data: six records of 26 bytes
    AddMeshRecord(block, 4, 'P', BuildingShapeRecord(HalfRect(0, 0, 10, 10)));
    block.kinds[4].declaredCount = -2;
    AddMeshRecord(block, 5, 'P', BuildingShapeRecord(HalfRect(0, 0, 10, 10)));
    CLoadedBlock loaded(StepBlockBytes(block));

    MeshKind kind{};
    for (int code : {0, 1, 2, 3, 4, -1, 100, 999}) {
        EXPECT_FALSE(GetStepMeshKind(loaded.Entry(), code, &kind)) << "item code " << code;
    }
    // The undamaged kind is still found, so the refusals above come from each kind's own values
    // and not from the block as a whole.
    EXPECT_TRUE(GetStepMeshKind(loaded.Entry(), 5, &kind));
    EXPECT_FALSE(GetStepMeshKind(nullptr, 5, &kind));
}

TEST(StepCodedRecordsTest, RecordsBeyondTheDataEndTheWalk) {
    struct Case {
        const char* what;
        ByteVector record;
        std::int16_t declaredCount;
        // Number of reads that succeed before the reader first answers false.
        int readable;
    };
    const ByteVector building = BuildingShapeRecord(HalfRect(0, 0, 10, 10));
    // Taken at face value, a count of -1 would give a length of 18 - 2 = 16 bytes, which fits in
    // the data. A check of the length alone would therefore let this record through.
    BuildingShapeDesc negative{HalfRect(0, 0, 10, 10), 0, std::nullopt, std::int16_t{-1}};
    const Case cases[] = {
        {"count larger than the records", building, 3, 1},
        {"negative point count", BuildingShapeRecord(negative), 1, 0},
    };
    for (const Case& c : cases) {
        VectorMesh block = StepMesh();
        AddMeshRecord(block, 0, 'P', c.record);
        block.kinds[0].declaredCount = c.declaredCount;
        CLoadedBlock loaded(StepBlockBytes(block));
        MeshKind kind{};
        // The lookup succeeds even for these records; the damage shows only when the reader
        // reaches them.
        ASSERT_TRUE(GetStepMeshKind(loaded.Entry(), 0, &kind)) << c.what;
        CStepRecordReader reader(kind);
        StepShape shape{};
        int read = 0;
        while (reader.NextBuildingShape(shape)) {
            ++read;
        }
        EXPECT_EQ(read, c.readable) << c.what;
    }

    // A text whose reading runs past the data, and a delivery shape whose steps do.
    ByteVector text = DeliveryTextRecord(0, 0, std::string_view("ab"), std::string_view("cdef"));
    // The record is 7 + 2 + 4 = 13 bytes and loses the last byte of its reading.
    text.resize(text.size() - 1);
    ByteVector shape = DeliveryShapeRecord(HalfRect(0, 0, 10, 10));
    // Four steps make 14 + 8 = 22 bytes, and the cut removes exactly the last step.
    shape.resize(shape.size() - 2);
    VectorMesh textBlock = StepMesh();
    AddMeshRecord(textBlock, 0, 'C', text);
    CLoadedBlock loadedText(StepBlockBytes(textBlock));
    MeshKind kind{};
    ASSERT_TRUE(GetStepMeshKind(loadedText.Entry(), 0, &kind));
    StepText readText{};
    EXPECT_FALSE(CStepRecordReader(kind).NextDeliveryText(readText));

    // Each shortened record gets a block of its own, because bytes of a following record would
    // fill the gap and the read would no longer run past the data.
    VectorMesh shapeBlock = StepMesh();
    AddMeshRecord(shapeBlock, 0, 'P', shape);
    CLoadedBlock loadedShape(StepBlockBytes(shapeBlock));
    ASSERT_TRUE(GetStepMeshKind(loadedShape.Entry(), 0, &kind));
    StepShape readShape{};
    EXPECT_FALSE(CStepRecordReader(kind).NextDeliveryShape(readShape));
}
