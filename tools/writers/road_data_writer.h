// Writes the road data file ("ROADDATA.DAT") and the road name file ("ROADNAME.DAT") from meshes described as
// nodes and links in mesh-local coordinates.
//
// Three layers, each usable on its own:
// - RoadMeshModel: one mesh as the road data holds it (nodes and links in level order, shapes, names,
//   regulations, border joins). The encoder works out everything that follows from the geometry: the out
//   and in chains, lengths, directions, bounding boxes, turn angles, the mesh-edge bit of nodes and the
//   per-level counts and sizes.
// - CRoadNameTable: the road name file, one record per distinct (code, name).
// - CRoadDataWriter: the road data file, written mesh by mesh into memory or straight into a host file, so
//   that a network of millions of links never has to be held whole.
// The readable descriptions (tools/writers/road_sketch.h) and the synthetic generator
// (tools/writers/road_network_generator.h) build on these. Nothing here depends on a test framework.
#pragma once

#include "common/map_point.h"
#include "road/road_format.h"
#include "road/road_records.h"
#include "tools/writers/device_files.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using ByteVector = std::vector<std::uint8_t>;

// Where the program looks for the two files on the card.
inline constexpr const char16_t* kRoadDataPath = u"\\Storage Card\\ROAD\\ROADDATA.DAT";
inline constexpr const char16_t* kRoadNamePath = u"\\Storage Card\\ROAD\\ROADNAME.DAT";

// The data version in header bytes 0 to 6; the corridor and revision files carry the same.
struct RoadDataVersion {
    std::uint32_t word = 20240401;
    std::uint16_t half = 3;
    std::int8_t byte = 1;
};
// The 80-byte header of a road file with the version in its first seven bytes.
ByteVector RoadFileHeader(const RoadDataVersion& version);

// ---- Second-level meshes as a grid: column and row count from the origin of mesh codes (mesh 000000).

struct RoadMeshCell {
    std::int32_t column;
    std::int32_t row;
    bool operator==(const RoadMeshCell&) const = default;
};
RoadMeshCell RoadMeshCellOf(std::uint32_t meshCode);
std::uint32_t RoadMeshCodeAt(RoadMeshCell cell);
// The map units of a mesh's south-west corner.
MapPoint RoadMeshCorner(std::uint32_t meshCode);
// The mesh that holds a map point (a point on an edge belongs to the mesh east or north of it).
std::uint32_t RoadMeshOfPoint(MapPoint point);

// The level a road class belongs to, so that the classes a road-class mask admits are all present at the
// level of the mask: classes 0 and 1 level 1, 2 and 3 level 2, 4 and 5 level 3, 6 level 4, others 5.
constexpr int RoadLevelOfClass(int roadClass) {
    return roadClass <= 1 ? 1 : roadClass <= 3 ? 2 : roadClass <= 5 ? 3 : roadClass == 6 ? 4 : 5;
}

// Facility kinds of a link (attribute bits 10-13) that the written networks use; a link that is no part of
// a facility keeps 0. The route search times a highway link at the highway speed only when it is of kind 1
// or 2, leaves the road names of kinds 3 to 5 out of the guidance and, where a highway branches, tells its
// main line (kinds 1 and 2: 2 where each direction has links of its own) from its junction connectors (3),
// ramps (5), side roads (6) and service and parking areas (7).
constexpr int ROAD_FACILITY_MAIN_LINE = 1;         // a main line whose two directions share its links
constexpr int ROAD_FACILITY_DIVIDED_MAIN_LINE = 2; // a main line with links of its own for each direction
constexpr int ROAD_FACILITY_RAMP = 5;              // a ramp between a main line and another road

// ---- One mesh

// Map units from the south-west corner of the mesh, 0 to 10000.
struct RoadLocalPoint {
    std::int32_t x;
    std::int32_t y;
    bool operator==(const RoadLocalPoint&) const = default;
};

struct RoadModelNode {
    RoadLocalPoint position{};
    std::uint8_t attribute = 0; // ROAD_NODE_* bits and kind; the encoder adds ROAD_NODE_MESH_EDGE on the edge
    int level = 5;              // at most the level of every link at the node
    std::u16string name;        // intersection name
};

struct RoadModelLink {
    std::int32_t from = 0;
    std::int32_t to = 0;
    std::uint32_t attribute = 0; // RoadLinkAttribute{...}.Word()
    int level = 5;
    std::vector<RoadLocalPoint> via;     // shape points between the two end nodes
    std::optional<std::uint16_t> length; // default: the shape's length in map units
    std::int32_t nameOffset = -1;        // a RoadName record (CRoadNameTable::Add), -1 none
    std::u16string junctionAhead;        // name 0: the junction reached travelling from -> to
    std::u16string junctionBack;         // name 1: the junction reached travelling to -> from
    std::vector<LinkSection> sections;
    bool turnAngles = true; // write a LinkTurnAngles record (when the link has neighbours)
};

// A plain link of a road class from one node to another, open both ways, at the level of its class.
RoadModelLink RoadModelLinkOfClass(std::int32_t from, std::int32_t to, int roadClass);

struct RoadModelRegulation {
    std::uint8_t kind = 2;
    std::int16_t dateFrom = -1;
    std::int16_t dateTo = -1;
    std::int16_t timeFrom = -1;
    std::int16_t timeTo = -1;
    std::int8_t dayCode = -1;
    std::vector<RegulationRef> refs; // refs[0]: the regulated link of this mesh, then the links driven before
};

struct RoadMeshModel {
    std::uint32_t meshCode = 0;
    std::vector<RoadModelNode> nodes; // sorted by level
    std::vector<RoadModelLink> links; // sorted by level
    std::vector<RoadModelRegulation> regulations;
    std::vector<BorderNodeLink> borders;
};

// The values the encoder derives for a link (also used by the descriptions to answer questions about it).
std::vector<RoadLocalPoint> RoadLinkShape(const RoadMeshModel& mesh, const RoadModelLink& link);
double RoadShapeLength(const std::vector<RoadLocalPoint>& shape);
// Bearing in degrees, 0 = north, clockwise, with north-south differences scaled by 0.8 as the program does.
double RoadBearing(RoadLocalPoint from, RoadLocalPoint to);

// ---- The road name file

class CByteSink;

class CRoadNameTable {
public:
    // Writes the header into the sink, which must outlive the table.
    CRoadNameTable(CByteSink& sink, const RoadDataVersion& version = {});
    // The offset of the record of (code, name), written on first use. Names longer than 127 characters are
    // cut.
    std::int32_t Add(std::uint16_t code, std::u16string_view name);

private:
    CByteSink& m_sink;
    std::map<std::pair<std::uint16_t, std::u16string>, std::int32_t> m_offsets;
};

// ---- The road data file

// Bytes going into memory or into a host file.
class CByteSink {
public:
    explicit CByteSink(ByteVector& memory);
    // Creates the host file (and its folders); throws std::runtime_error when it cannot.
    explicit CByteSink(const std::filesystem::path& file);
    ~CByteSink();
    CByteSink(const CByteSink&) = delete;
    CByteSink& operator=(const CByteSink&) = delete;

    void Append(const std::uint8_t* bytes, std::size_t size);
    void Append(const ByteVector& bytes) { Append(bytes.data(), bytes.size()); }
    // Overwrites bytes already written.
    void WriteAt(std::uint64_t offset, const ByteVector& bytes);
    std::uint64_t Size() const { return m_size; }
    // Flushes and closes a host file; throws std::runtime_error when that fails.
    void Close();

private:
    ByteVector* m_memory = nullptr;
    std::FILE* m_file = nullptr;
    std::uint64_t m_size = 0;
};

class CRoadDataWriter {
public:
    // Writes the header, the mesh count and room for the directory of meshCount meshes.
    CRoadDataWriter(CByteSink& sink, std::size_t meshCount, const RoadDataVersion& version = {});
    ~CRoadDataWriter();
    CRoadDataWriter(const CRoadDataWriter&) = delete;
    CRoadDataWriter& operator=(const CRoadDataWriter&) = delete;
    // Encodes a mesh and appends its tables. Meshes must come in ascending mesh code, meshCount of them.
    // Throws std::invalid_argument for a mesh that breaks the rules of the format (records out of level
    // order, a node of a higher level than one of its links, references to missing nodes or links).
    const RoadMeshEntry& AddMesh(const RoadMeshModel& mesh);
    // Writes the directory.
    void Finish();

    const std::vector<RoadMeshEntry>& Directory() const { return m_directory; }

private:
    CByteSink& m_sink;
    std::size_t m_meshCount;
    std::vector<RoadMeshEntry> m_directory;
    struct Scratch;
    std::unique_ptr<Scratch> m_scratch; // buffers reused from mesh to mesh
};

// ---- Both files in memory

struct RoadDataFiles {
    ByteVector data;
    ByteVector names;
    std::vector<RoadMeshEntry> directory;

    // The directory entry of a mesh; throws std::out_of_range when there is none.
    const RoadMeshEntry& EntryOf(std::uint32_t meshCode) const;
    // Changes a mesh's directory entry in the data bytes (and in `directory`), to damage the file.
    void PatchEntry(std::uint32_t meshCode, const std::function<void(RoadMeshEntry&)>& change);
    // Writes both files below the device (default: where the program looks for them).
    void Write(const CDeviceFiles& device, std::u16string_view dataPath = kRoadDataPath,
               std::u16string_view namePath = kRoadNamePath) const;
};

// Encodes meshes, given with names already added to the table that writes into `names`, into both files.
// The meshes are sorted by code first.
RoadDataFiles WriteRoadData(std::vector<RoadMeshModel> meshes, ByteVector names,
                            const RoadDataVersion& version = {});

// Little-endian stores into written bytes, for tests that damage a file.
void PatchUInt8(ByteVector& bytes, std::size_t offset, std::uint8_t value);
void PatchUInt16(ByteVector& bytes, std::size_t offset, std::uint16_t value);
void PatchUInt32(ByteVector& bytes, std::size_t offset, std::uint32_t value);
