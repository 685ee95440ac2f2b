/*
 * Encodes road meshes into a binary file with a directory in front, and road names into a second
 * file. The CRoadDataWriter constructor reserves the directory as zeros, AddMesh appends the
 * tables of one mesh and remembers where they lie, and Finish writes the entries over the reserved
 * room. Meshes must come in ascending code and in the number announced. Links carry offsets into
 * the name file, so a name is added to CRoadNameTable before the link that uses it. All output
 * goes through CByteSink, which writes to memory or to a file.
 */
#include "tools/writers/road_data_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <sys/types.h>

namespace {

constexpr std::int32_t kMeshSide = MAP_UNITS_PER_MESH2;
constexpr int kMaxTurnList = 15; // four-bit counts

void Append8(ByteVector& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
}
// Lowest byte first; higher bits are cut off, so 0x1234 goes out as 34 12.
void Append16(ByteVector& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void Append32(ByteVector& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}
// A "none" of -1 goes out as FF FF FF FF.
void AppendS32(ByteVector& out, std::int32_t value) {
    Append32(out, static_cast<std::uint32_t>(value));
}
// UTF-16LE text behind its byte length; at most 127 characters.
void AppendText(ByteVector& out, std::u16string_view text) {
    // 127 characters make 254 bytes, the most a length byte can hold for two-byte characters; 128
    // would wrap to 0.
    text = text.substr(0, 127);
    Append8(out, static_cast<std::uint32_t>(2 * text.size()));
    for (char16_t ch : text) {
        Append16(out, ch);
    }
}
// The text without its length, for records that store the length earlier through TextBytes. Both
// cut at 127 characters and must go on agreeing, or a reader would lose its place.
void AppendTextBytes(ByteVector& out, std::u16string_view text) {
    text = text.substr(0, 127);
    for (char16_t ch : text) {
        Append16(out, ch);
    }
}

std::uint8_t TextBytes(std::u16string_view text) {
    return static_cast<std::uint8_t>(2 * std::min<std::size_t>(text.size(), 127));
}

[[noreturn]] void Invalid(std::uint32_t meshCode, const std::string& what) {
    throw std::invalid_argument("road mesh " + std::to_string(meshCode) + ": " + what);
}

bool OnMeshEdge(RoadLocalPoint p) {
    return p.x == 0 || p.y == 0 || p.x == kMeshSide || p.y == kMeshSide;
}

// Both edges count as inside, so a point on a shared border can be given in either mesh.
bool InMesh(RoadLocalPoint p) {
    return p.x >= 0 && p.y >= 0 && p.x <= kMeshSide && p.y <= kMeshSide;
}

// Brings an angle into -180 to 180, both ends included: 270 becomes -90 and -350 becomes 10.
double NormaliseTurn(double degrees) {
    while (degrees > 180.0) {
        degrees -= 360.0;
    }
    while (degrees < -180.0) {
        degrees += 360.0;
    }
    return degrees;
}

std::uint8_t DirectionByte(double bearing) {
    // Steps of two degrees, 0 to 179. The remainder takes care of rounding up to a full circle:
    // 359.5 gives 180, which becomes 0.
    return static_cast<std::uint8_t>(static_cast<int>(std::lround(bearing / 2.0)) % 180);
}

// The 172 bytes of a directory entry, field by field in file order.
ByteVector EncodeEntry(const RoadMeshEntry& entry) {
    ByteVector out;
    out.reserve(ROAD_MESH_ENTRY_SIZE);
    Append32(out, entry.meshCode);
    // The order of both loops is the file format. The first tables store an offset and one number
    // per level, the others an offset and a size in bytes.
    for (const RoadLevelTable* table : {&entry.nodes, &entry.links, &entry.linkExtras, &entry.borderJoins,
                                        &entry.regulations, &entry.turnAngles}) {
        Append32(out, table->offset);
        for (std::uint32_t value : table->perLevel) {
            Append32(out, value);
        }
    }
    for (const RoadWholeTable* table : {&entry.nodeInfo, &entry.shapes, &entry.sections}) {
        Append32(out, table->offset);
        Append32(out, table->size);
    }
    return out;
}

} // namespace

RoadMeshCell RoadMeshCellOf(std::uint32_t meshCode) {
    // The code holds two digits of row block, two of column block, then one digit each for row and
    // column within a block of 8. 533945 gives column 39 * 8 + 5 = 317 and row 53 * 8 + 4 = 428.
    const auto column = static_cast<std::int32_t>((meshCode / 100) % 100 * 8 + meshCode % 10);
    const auto row = static_cast<std::int32_t>(meshCode / 10000 * 8 + (meshCode / 10) % 10);
    return RoadMeshCell{column, row};
}

std::uint32_t RoadMeshCodeAt(RoadMeshCell cell) {
    // The reverse of RoadMeshCellOf, for cells that are not negative. Working in cells makes the
    // step to a neighbour carry properly: column 319 in row 428 is 533947, and column 320 is
    // 534040.
    return static_cast<std::uint32_t>(cell.row / 8 * 10000 + cell.column / 8 * 100 + cell.row % 8 * 10 +
                                      cell.column % 8);
}

// The corner with the smallest x and y, in map units from the corner of MAP_ORIGIN_MESH2; meshes
// on the lower side of the origin get negative values.
MapPoint RoadMeshCorner(std::uint32_t meshCode) {
    const RoadMeshCell cell = RoadMeshCellOf(meshCode);
    const RoadMeshCell origin = RoadMeshCellOf(MAP_ORIGIN_MESH2);
    return MapPoint{(cell.column - origin.column) * kMeshSide, (cell.row - origin.row) * kMeshSide};
}

std::uint32_t RoadMeshOfPoint(MapPoint point) {
    const RoadMeshCell origin = RoadMeshCellOf(MAP_ORIGIN_MESH2);
    const auto cellOf = [](std::int32_t units) {
        // Integer division would round towards zero and put -1 into cell 0; floor puts it into
        // cell -1. A point exactly on a shared edge falls into the higher cell.
        return static_cast<std::int32_t>(std::floor(static_cast<double>(units) / kMeshSide));
    };
    return RoadMeshCodeAt(RoadMeshCell{origin.column + cellOf(point.x), origin.row + cellOf(point.y)});
}

ByteVector RoadFileHeader(const RoadDataVersion& version) {
    ByteVector header;
    Append32(header, version.word);
    Append16(header, version.half);
    // The version takes seven bytes, so the label starts at byte 7; the rest of the header is
    // zeros.
    Append8(header, static_cast<std::uint8_t>(version.byte));
    const std::string_view label = "MAPLARK ROAD DATA";
    header.insert(header.end(), label.begin(), label.end());
    header.resize(ROAD_HEADER_SIZE, 0);
    return header;
}

// The full line of a link: its from node, the via points and its to node. A node index outside the
// mesh throws through at(), a negative one too, since the cast makes it huge.
std::vector<RoadLocalPoint> RoadLinkShape(const RoadMeshModel& mesh, const RoadModelLink& link) {
    std::vector<RoadLocalPoint> shape;
    shape.reserve(link.via.size() + 2);
    shape.push_back(mesh.nodes.at(static_cast<std::size_t>(link.from)).position);
    shape.insert(shape.end(), link.via.begin(), link.via.end());
    shape.push_back(mesh.nodes.at(static_cast<std::size_t>(link.to)).position);
    return shape;
}

double RoadShapeLength(const std::vector<RoadLocalPoint>& shape) {
    // The points (0,0), (3,4) and (3,10) give 5 + 6 = 11; fewer than two points give 0.
    double length = 0.0;
    for (std::size_t i = 1; i < shape.size(); ++i) {
        length += std::hypot(static_cast<double>(shape[i].x - shape[i - 1].x),
                             static_cast<double>(shape[i].y - shape[i - 1].y));
    }
    return length;
}

// Degrees clockwise from the direction of growing y, from 0 to below 360. The axis cases return
// exact values, and two equal points give 0.
double RoadBearing(RoadLocalPoint from, RoadLocalPoint to) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    if (dx == 0.0) {
        return dy < 0.0 ? 180.0 : 0.0;
    }
    if (dy == 0.0) {
        return dx < 0.0 ? 270.0 : 90.0;
    }
    // atan2 counts anticlockwise from the x axis; subtracting from 450 turns that into a clockwise
    // bearing that is still positive. For dx 4 and dy 5 the scaled dy is 4, the angle 45, and 405
    // folds to 45. For dx -4 it is 135, which gives 315.
    double bearing = 450.0 - std::atan2(dy * 0.8, dx) * 57.29578;
    if (bearing >= 360.0) {
        bearing -= 360.0;
    }
    return bearing;
}

// ---- Sinks

CByteSink::CByteSink(ByteVector& memory) : m_memory(&memory), m_size(memory.size()) {}

// Creates missing parent folders and empties a file that already exists.
CByteSink::CByteSink(const std::filesystem::path& file) {
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path());
    }
    m_file = std::fopen(file.c_str(), "wb");
    if (m_file == nullptr) {
        throw std::runtime_error("cannot create " + file.string());
    }
    // The buffer has to be set before the first write to the stream.
    std::setvbuf(m_file, nullptr, _IOFBF, 1 << 20);
}

// A failure to flush the last buffered bytes goes unreported here, as a destructor should not
// throw; call Close first to hear of it.
CByteSink::~CByteSink() {
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

// The bytes must not lie in the target vector itself, because inserting can move its storage.
void CByteSink::Append(const std::uint8_t* bytes, std::size_t size) {
    if (m_memory != nullptr) {
        m_memory->insert(m_memory->end(), bytes, bytes + size);
    } else if (size > 0 && std::fwrite(bytes, 1, size, m_file) != size) {
        throw std::runtime_error("cannot write the road file");
    }
    m_size += size;
}

// Overwrites bytes already appended and leaves the size as it is; a range that reaches past the
// end throws before anything changes.
void CByteSink::WriteAt(std::uint64_t offset, const ByteVector& bytes) {
    if (offset + bytes.size() > m_size) {
        throw std::out_of_range("write beyond the bytes written");
    }
    if (m_memory != nullptr) {
        std::copy(bytes.begin(), bytes.end(), m_memory->begin() + static_cast<std::ptrdiff_t>(offset));
        return;
    }
    // The last seek puts the file position back at the end, where the next Append expects it.
    if (fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0 ||
        std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size() ||
        fseeko(m_file, 0, SEEK_END) != 0) {
        throw std::runtime_error("cannot write the road file");
    }
}

void CByteSink::Close() {
    if (m_file != nullptr) {
        const int result = std::fclose(m_file);
        // Cleared before the result is looked at, since fclose ends the stream even when it fails.
        // Neither a second Close nor the destructor then closes it again.
        m_file = nullptr;
        if (result != 0) {
            throw std::runtime_error("cannot close the road file");
        }
    }
}

// ---- Names

CRoadNameTable::CRoadNameTable(CByteSink& sink, const RoadDataVersion& version) : m_sink(sink) {
    // A sink that already holds bytes gets no second header, so a table can go on behind earlier
    // names. Those are not in m_offsets, though, and would be stored anew.
    if (m_sink.Size() == 0) {
        m_sink.Append(RoadFileHeader(version));
    }
}

// Returns the byte offset of the name's record from the start of the sink. The same code and name
// give the same offset without a new record; the same name under another code gets its own.
std::int32_t CRoadNameTable::Add(std::uint16_t code, std::u16string_view name) {
    // Cut before the lookup, so that names alike in their first 127 characters share the one
    // record they would both produce.
    const auto key = std::make_pair(code, std::u16string(name.substr(0, 127)));
    if (const auto found = m_offsets.find(key); found != m_offsets.end()) {
        return found->second;
    }
    const auto offset = static_cast<std::int32_t>(m_sink.Size());
    ByteVector record;
    Append16(record, code);
    AppendText(record, key.second);
    m_sink.Append(record);
    m_offsets.emplace(key, offset);
    return offset;
}

// ---- The mesh encoder

struct CRoadDataWriter::Scratch {
    // The scratch buffers live as long as the writer so that each mesh reuses their memory. Tables
    // are indexed in file order: nodes, links, link extras, border joins, regulations, turn
    // angles, node info, shapes, sections.
    std::array<ByteVector, ROAD_TABLE_COUNT> tables;
    // Linked lists by index: firstOut and firstIn hold a node's first link, nextOut and nextIn the
    // link after a given one, and -1 ends a chain.
    std::vector<std::int32_t> firstOut, firstIn, nextOut, nextIn;
    std::vector<double> leaveFrom, leaveTo; // bearing leaving each link's from node and to node
    // regulationOffset has one value per link; order is filled first for the border joins and then
    // again for the regulations.
    std::vector<std::int32_t> regulationOffset, order;
    std::vector<RoadLocalPoint> shape;
};

namespace {

// Levels must run upwards from 1, as the directory stores just a number per level and a reader
// finds a level by adding up those before it. Levels 1, 1, 2 pass; 1, 2, 1 throws. The range check
// also keeps the later perLevel[level - 1] inside its array.
void CheckLevels(const RoadMeshModel& mesh) {
    int last = 1;
    for (const RoadModelNode& node : mesh.nodes) {
        if (node.level < last || node.level > ROAD_LEVEL_COUNT || !InMesh(node.position)) {
            Invalid(mesh.meshCode, "nodes out of level order or outside the mesh");
        }
        last = node.level;
    }
    last = 1;
    const auto nodeCount = static_cast<std::int32_t>(mesh.nodes.size());
    for (const RoadModelLink& link : mesh.links) {
        if (link.level < last || link.level > ROAD_LEVEL_COUNT) {
            Invalid(mesh.meshCode, "links out of level order");
        }
        last = link.level;
        if (link.from < 0 || link.from >= nodeCount || link.to < 0 || link.to >= nodeCount) {
            Invalid(mesh.meshCode, "a link names a missing node");
        }
        // With this rule the nodes up to some level include both ends of every link up to that
        // level.
        if (mesh.nodes[static_cast<std::size_t>(link.from)].level > link.level ||
            mesh.nodes[static_cast<std::size_t>(link.to)].level > link.level) {
            Invalid(mesh.meshCode, "a link's node is of a higher level than the link");
        }
        if (!std::all_of(link.via.begin(), link.via.end(), InMesh)) {
            Invalid(mesh.meshCode, "a shape point lies outside the mesh");
        }
    }
}

} // namespace

// The sink must be empty, because Finish writes the directory at a fixed place counted from the
// start of the sink.
CRoadDataWriter::CRoadDataWriter(CByteSink& sink, std::size_t meshCount, const RoadDataVersion& version)
    : m_sink(sink), m_meshCount(meshCount), m_scratch(std::make_unique<Scratch>()) {
    ByteVector head = RoadFileHeader(version);
    Append32(head, static_cast<std::uint32_t>(meshCount));
    m_sink.Append(head);
    const ByteVector room(ROAD_MESH_ENTRY_SIZE * 64, 0);
    // Room for the directory goes out in blocks of 64 entries: 100 meshes take one full block and
    // one of 36.
    for (std::size_t left = meshCount * ROAD_MESH_ENTRY_SIZE; left > 0;) {
        const std::size_t n = std::min(left, room.size());
        m_sink.Append(room.data(), n);
        left -= n;
    }
    // AddMesh refuses more than meshCount entries, so the vector does not reallocate and the
    // references AddMesh returns stay valid while the writer lives.
    m_directory.reserve(meshCount);
}

// Defined here because unique_ptr needs the complete Scratch to delete it. It does not call
// Finish; without that call the directory stays zeros.
CRoadDataWriter::~CRoadDataWriter() = default;

// Builds all tables of a mesh in memory and appends them at the end. A mesh refused by one of the
// checks therefore leaves the sink and the directory as they were.
const RoadMeshEntry& CRoadDataWriter::AddMesh(const RoadMeshModel& mesh) {
    if (m_directory.size() >= m_meshCount) {
        throw std::invalid_argument("more meshes than the directory holds");
    }
    // Equal codes are refused as well, so a code occurs once in the directory.
    if (!m_directory.empty() && m_directory.back().meshCode >= mesh.meshCode) {
        throw std::invalid_argument("meshes must come in ascending mesh code");
    }
    CheckLevels(mesh);
    Scratch& s = *m_scratch;
    for (ByteVector& table : s.tables) {
        table.clear();
    }
    RoadMeshEntry entry{};
    entry.meshCode = mesh.meshCode;

    const auto nodeCount = static_cast<std::int32_t>(mesh.nodes.size());
    const auto linkCount = static_cast<std::int32_t>(mesh.links.size());

    // Chains in link order: walking the links backwards and putting each in front leaves every chain in
    // ascending link index, lower levels first.
    s.firstOut.assign(static_cast<std::size_t>(nodeCount), -1);
    s.firstIn.assign(static_cast<std::size_t>(nodeCount), -1);
    s.nextOut.assign(static_cast<std::size_t>(linkCount), -1);
    s.nextIn.assign(static_cast<std::size_t>(linkCount), -1);
    // If links 0 and 2 both start at node 5, firstOut[5] is 0, nextOut[0] is 2 and nextOut[2] is
    // -1.
    for (std::int32_t i = linkCount - 1; i >= 0; --i) {
        const RoadModelLink& link = mesh.links[static_cast<std::size_t>(i)];
        s.nextOut[static_cast<std::size_t>(i)] = s.firstOut[static_cast<std::size_t>(link.from)];
        s.firstOut[static_cast<std::size_t>(link.from)] = i;
        s.nextIn[static_cast<std::size_t>(i)] = s.firstIn[static_cast<std::size_t>(link.to)];
        s.firstIn[static_cast<std::size_t>(link.to)] = i;
    }

    // Nodes and their NodeInfo records.
    ByteVector& nodes = s.tables[0];
    ByteVector& nodeInfo = s.tables[6];
    for (std::int32_t n = 0; n < nodeCount; ++n) {
        const RoadModelNode& node = mesh.nodes[static_cast<std::size_t>(n)];
        AppendS32(nodes, s.firstOut[static_cast<std::size_t>(n)]);
        AppendS32(nodes, s.firstIn[static_cast<std::size_t>(n)]);
        // The edge flag is worked out from the position and added to whatever the caller set.
        Append8(nodes, node.attribute | (OnMeshEdge(node.position) ? ROAD_NODE_MESH_EDGE : 0));
        // The offset counts from the start of the NodeInfo table, not of the file, and must be
        // taken before the record is appended.
        AppendS32(nodes, static_cast<std::int32_t>(nodeInfo.size()));
        Append16(nodeInfo, static_cast<std::uint32_t>(node.position.x));
        Append16(nodeInfo, static_cast<std::uint32_t>(node.position.y));
        AppendText(nodeInfo, node.name);
        ++entry.nodes.perLevel[node.level - 1];
    }

    // Shapes, sections and the bearings at both ends of every link.
    s.leaveFrom.assign(static_cast<std::size_t>(linkCount), 0.0);
    s.leaveTo.assign(static_cast<std::size_t>(linkCount), 0.0);
    std::vector<std::int32_t> shapeOffset(static_cast<std::size_t>(linkCount));
    std::vector<std::int32_t> sectionOffset(static_cast<std::size_t>(linkCount));
    ByteVector& links = s.tables[1];
    ByteVector& shapes = s.tables[7];
    ByteVector& sections = s.tables[8];
    for (std::int32_t i = 0; i < linkCount; ++i) {
        const RoadModelLink& link = mesh.links[static_cast<std::size_t>(i)];
        s.shape.clear();
        s.shape.push_back(mesh.nodes[static_cast<std::size_t>(link.from)].position);
        s.shape.insert(s.shape.end(), link.via.begin(), link.via.end());
        s.shape.push_back(mesh.nodes[static_cast<std::size_t>(link.to)].position);
        const std::size_t last = s.shape.size() - 1;
        // Both bearings point away from their node, along the first and the last piece of the
        // line. A link without via points still has two points, so these indices exist.
        s.leaveFrom[static_cast<std::size_t>(i)] = RoadBearing(s.shape[0], s.shape[1]);
        s.leaveTo[static_cast<std::size_t>(i)] = RoadBearing(s.shape[last], s.shape[last - 1]);

        // A measured length is rounded and capped at 65535 to fit its 16 bits; a length given by
        // the caller is used as it stands.
        const double length =
            link.length ? *link.length : std::min(std::round(RoadShapeLength(s.shape)), 65535.0);
        AppendS32(links, link.from);
        AppendS32(links, link.to);
        Append32(links, link.attribute);
        Append16(links, static_cast<std::uint32_t>(length));
        AppendS32(links, s.nextOut[static_cast<std::size_t>(i)]);
        AppendS32(links, s.nextIn[static_cast<std::size_t>(i)]);
        ++entry.links.perLevel[link.level - 1];
        // Every link gets exactly one extras record, hence the same count.
        ++entry.linkExtras.perLevel[link.level - 1];

        shapeOffset[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(shapes.size());
        // The bounding box covers the end nodes as well as the via points.
        const auto [minX, maxX] =
            std::minmax_element(s.shape.begin(), s.shape.end(), [](auto a, auto b) { return a.x < b.x; });
        const auto [minY, maxY] =
            std::minmax_element(s.shape.begin(), s.shape.end(), [](auto a, auto b) { return a.y < b.y; });
        AppendS32(shapes, link.nameOffset);
        Append8(shapes, DirectionByte(s.leaveFrom[static_cast<std::size_t>(i)]));
        Append8(shapes, DirectionByte(s.leaveTo[static_cast<std::size_t>(i)]));
        Append16(shapes, static_cast<std::uint32_t>(minX->x));
        Append16(shapes, static_cast<std::uint32_t>(maxX->x));
        Append16(shapes, static_cast<std::uint32_t>(minY->y));
        Append16(shapes, static_cast<std::uint32_t>(maxY->y));
        // The count includes both ends, so three via points give 5.
        Append16(shapes, static_cast<std::uint32_t>(s.shape.size()));
        // The text lengths stand in the fixed part and the texts behind the points, so a reader
        // knows the size of the whole record before it reaches them.
        Append8(shapes, TextBytes(link.junctionAhead));
        Append8(shapes, TextBytes(link.junctionBack));
        for (const RoadLocalPoint& point : s.shape) {
            Append16(shapes, static_cast<std::uint32_t>(point.x));
            Append16(shapes, static_cast<std::uint32_t>(point.y));
        }
        AppendTextBytes(shapes, link.junctionAhead);
        AppendTextBytes(shapes, link.junctionBack);

        sectionOffset[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(sections.size());
        // A link without sections still gets a count byte of 0, so its section offset is valid.
        Append8(sections, static_cast<std::uint32_t>(link.sections.size()));
        for (const LinkSection& section : link.sections) {
            Append8(sections, static_cast<std::uint8_t>(section.kind));
            Append8(sections, static_cast<std::uint8_t>(section.firstPoint));
            Append8(sections, static_cast<std::uint8_t>(section.lastPoint));
        }
    }

    // Border joins in node order, counted at their node's level.
    ByteVector& borders = s.tables[3];
    s.order.resize(mesh.borders.size());
    for (std::size_t k = 0; k < s.order.size(); ++k) {
        s.order[k] = static_cast<std::int32_t>(k);
    }
    // Since nodes come in level order, sorting by node also sorts the joins by level, which the
    // per-level counts rely on. Joins of the same node keep the order they were given in.
    std::stable_sort(s.order.begin(), s.order.end(), [&](std::int32_t a, std::int32_t b) {
        return mesh.borders[static_cast<std::size_t>(a)].node <
               mesh.borders[static_cast<std::size_t>(b)].node;
    });
    for (std::int32_t k : s.order) {
        const BorderNodeLink& border = mesh.borders[static_cast<std::size_t>(k)];
        // Checked before border.node is used as an index into the nodes below.
        if (border.node < 0 || border.node >= nodeCount) {
            Invalid(mesh.meshCode, "a border join names a missing node");
        }
        AppendS32(borders, border.node);
        Append32(borders, border.neighbourMesh);
        AppendS32(borders, border.neighbourNode);
        ++entry.borderJoins.perLevel[mesh.nodes[static_cast<std::size_t>(border.node)].level - 1];
    }

    // Regulations grouped by their link, in link order, counted at the link's level.
    ByteVector& regulations = s.tables[4];
    s.regulationOffset.assign(static_cast<std::size_t>(linkCount), -1);
    s.order.resize(mesh.regulations.size());
    for (std::size_t k = 0; k < s.order.size(); ++k) {
        const RoadModelRegulation& regulation = mesh.regulations[k];
        // The first reference names the link a regulation belongs to. This check has to run before
        // the sort, whose comparison reads refs[0] of every regulation.
        if (regulation.refs.empty() || regulation.refs.size() > 127 || regulation.refs[0].link < 0 ||
            regulation.refs[0].link >= linkCount) {
            Invalid(mesh.meshCode, "a regulation without its link");
        }
        s.order[k] = static_cast<std::int32_t>(k);
    }
    std::stable_sort(s.order.begin(), s.order.end(), [&](std::int32_t a, std::int32_t b) {
        return mesh.regulations[static_cast<std::size_t>(a)].refs[0].link <
               mesh.regulations[static_cast<std::size_t>(b)].refs[0].link;
    });
    for (std::int32_t k : s.order) {
        const RoadModelRegulation& regulation = mesh.regulations[static_cast<std::size_t>(k)];
        const auto link = static_cast<std::size_t>(regulation.refs[0].link);
        const std::size_t start = regulations.size();
        // Just the first regulation of a link is recorded; its others follow directly behind it,
        // thanks to the sort.
        if (s.regulationOffset[link] < 0) {
            s.regulationOffset[link] = static_cast<std::int32_t>(start);
        }
        Append8(regulations, regulation.kind);
        Append16(regulations, static_cast<std::uint16_t>(regulation.dateFrom));
        Append16(regulations, static_cast<std::uint16_t>(regulation.dateTo));
        Append16(regulations, static_cast<std::uint16_t>(regulation.timeFrom));
        Append16(regulations, static_cast<std::uint16_t>(regulation.timeTo));
        Append8(regulations, static_cast<std::uint8_t>(regulation.dayCode));
        Append8(regulations, static_cast<std::uint32_t>(regulation.refs.size()));
        for (const RegulationRef& ref : regulation.refs) {
            AppendS32(regulations, ref.link);
            Append32(regulations, ref.meshCode);
        }
        // Counted in bytes, not records, because records differ in length: 11 bytes plus 8 for
        // each reference, so 19 for one and 27 for two.
        entry.regulations.perLevel[mesh.links[link].level - 1] +=
            static_cast<std::uint32_t>(regulations.size() - start);
    }

    // Turn angles from each link into the links at its two ends, and the link extras.
    ByteVector& turnAngles = s.tables[5];
    ByteVector& extras = s.tables[2];
    for (std::int32_t i = 0; i < linkCount; ++i) {
        const RoadModelLink& link = mesh.links[static_cast<std::size_t>(i)];
        std::int32_t turnOffset = -1;
        if (link.turnAngles) {
            std::int8_t lists[4][kMaxTurnList];
            std::size_t counts[4] = {0, 0, 0, 0};
            // Walks one chain at a node and notes the turn from the arriving link into each other
            // link there. The link itself is left out. Past kMaxTurnList entries the rest is
            // dropped, and as chains run in link order, those are the links with the highest
            // indices.
            const auto addList = [&](int list, std::int32_t node, bool outChain, double arrival) {
                std::int32_t m = outChain ? s.firstOut[static_cast<std::size_t>(node)]
                                          : s.firstIn[static_cast<std::size_t>(node)];
                for (; m >= 0; m = outChain ? s.nextOut[static_cast<std::size_t>(m)]
                                            : s.nextIn[static_cast<std::size_t>(m)]) {
                    if (m == i || counts[list] >= kMaxTurnList) {
                        continue;
                    }
                    // A link in the out chain starts at this node and leaves by its from end; one
                    // in the in chain ends here, so it is left by its to end.
                    const double departure = outChain ? s.leaveFrom[static_cast<std::size_t>(m)]
                                                      : s.leaveTo[static_cast<std::size_t>(m)];
                    // Half degrees of turn fit a signed byte, -90 to 90, with clockwise positive.
                    // Arriving at 350 and leaving at 10 gives -340, which folds to 20 and is
                    // stored as 10.
                    lists[list][counts[list]++] =
                        static_cast<std::int8_t>(std::lround(NormaliseTurn(departure - arrival) / 2.0));
                }
            };
            // Someone arriving travels against the direction that leaves the node: a link leaving
            // at 90 is arrived on at 270. Values above 360 are folded later by NormaliseTurn.
            const double arriveAtFrom = s.leaveFrom[static_cast<std::size_t>(i)] + 180.0;
            const double arriveAtTo = s.leaveTo[static_cast<std::size_t>(i)] + 180.0;
            addList(TURN_FROM_NODE_OUT, link.from, true, arriveAtFrom);
            addList(TURN_FROM_NODE_IN, link.from, false, arriveAtFrom);
            addList(TURN_TO_NODE_OUT, link.to, true, arriveAtTo);
            addList(TURN_TO_NODE_IN, link.to, false, arriveAtTo);
            const std::size_t total = counts[0] + counts[1] + counts[2] + counts[3];
            // A link with no other link at either end gets no record and keeps the offset -1.
            if (total > 0) {
                turnOffset = static_cast<std::int32_t>(turnAngles.size());
                // Four bits per list, list 0 lowest: counts 2, 1, 0 and 3 give 0x3012. With its
                // six angles that record takes 2 + 6 = 8 bytes.
                Append16(turnAngles, static_cast<std::uint32_t>(counts[0] | counts[1] << 4 | counts[2] << 8 |
                                                                counts[3] << 12));
                for (int list = 0; list < 4; ++list) {
                    for (std::size_t k = 0; k < counts[list]; ++k) {
                        Append8(turnAngles, static_cast<std::uint8_t>(lists[list][k]));
                    }
                }
                entry.turnAngles.perLevel[link.level - 1] += static_cast<std::uint32_t>(2 + total);
            }
        }
        // All four are offsets within their own tables. The first two may be -1 for none; shape
        // and section records exist for every link.
        AppendS32(extras, s.regulationOffset[static_cast<std::size_t>(i)]);
        AppendS32(extras, turnOffset);
        AppendS32(extras, shapeOffset[static_cast<std::size_t>(i)]);
        AppendS32(extras, sectionOffset[static_cast<std::size_t>(i)]);
    }

    // The tables one after the other, in table order.
    for (int t = 0; t < ROAD_TABLE_COUNT; ++t) {
        // Unlike the offsets inside records, these count from the start of the sink, and must be
        // read before the table is appended.
        const auto offset = static_cast<std::uint32_t>(m_sink.Size());
        switch (t) {
        case 0:
            entry.nodes.offset = offset;
            break;
        case 1:
            entry.links.offset = offset;
            break;
        case 2:
            entry.linkExtras.offset = offset;
            break;
        case 3:
            entry.borderJoins.offset = offset;
            break;
        case 4:
            entry.regulations.offset = offset;
            break;
        case 5:
            entry.turnAngles.offset = offset;
            break;
        case 6:
            entry.nodeInfo = RoadWholeTable{offset, static_cast<std::uint32_t>(nodeInfo.size())};
            break;
        case 7:
            entry.shapes = RoadWholeTable{offset, static_cast<std::uint32_t>(shapes.size())};
            break;
        default:
            entry.sections = RoadWholeTable{offset, static_cast<std::uint32_t>(sections.size())};
            break;
        }
        m_sink.Append(s.tables[static_cast<std::size_t>(t)]);
    }
    m_directory.push_back(entry);
    return m_directory.back();
}

// Call once after the last AddMesh and before the sink is closed; it leaves closing to the caller.
void CRoadDataWriter::Finish() {
    if (m_directory.size() != m_meshCount) {
        throw std::invalid_argument("fewer meshes than the directory was made for");
    }
    ByteVector directory;
    directory.reserve(m_directory.size() * ROAD_MESH_ENTRY_SIZE);
    for (const RoadMeshEntry& entry : m_directory) {
        const ByteVector bytes = EncodeEntry(entry);
        directory.insert(directory.end(), bytes.begin(), bytes.end());
    }
    // Replaces the zeros the constructor reserved, so ROAD_DIRECTORY_START must be the place right
    // behind the mesh count.
    m_sink.WriteAt(ROAD_DIRECTORY_START, directory);
}

// ---- Both files in memory

const RoadMeshEntry& RoadDataFiles::EntryOf(std::uint32_t meshCode) const {
    for (const RoadMeshEntry& entry : directory) {
        if (entry.meshCode == meshCode) {
            return entry;
        }
    }
    throw std::out_of_range("no road mesh " + std::to_string(meshCode));
}

// Changes an entry and its encoded bytes in data together, so that the two stay in step. The index
// in directory is also the index in the file, as both follow the order of AddMesh.
void RoadDataFiles::PatchEntry(std::uint32_t meshCode, const std::function<void(RoadMeshEntry&)>& change) {
    for (std::size_t i = 0; i < directory.size(); ++i) {
        if (directory[i].meshCode == meshCode) {
            change(directory[i]);
            const ByteVector bytes = EncodeEntry(directory[i]);
            std::copy(bytes.begin(), bytes.end(),
                      data.begin() +
                          static_cast<std::ptrdiff_t>(ROAD_DIRECTORY_START + i * ROAD_MESH_ENTRY_SIZE));
            return;
        }
    }
    throw std::out_of_range("no road mesh " + std::to_string(meshCode));
}

// The strings are built from iterators, so zero bytes in the data do not cut them short.
void RoadDataFiles::Write(const CDeviceFiles& device, std::u16string_view dataPath,
                          std::u16string_view namePath) const {
    device.WriteFile(dataPath, std::string(data.begin(), data.end()));
    device.WriteFile(namePath, std::string(names.begin(), names.end()));
}

RoadDataFiles WriteRoadData(std::vector<RoadMeshModel> meshes, ByteVector names,
                            const RoadDataVersion& version) {
    // AddMesh demands ascending codes, so callers may pass meshes in any order; two with the same
    // code still throw.
    std::sort(meshes.begin(), meshes.end(),
              [](const RoadMeshModel& a, const RoadMeshModel& b) { return a.meshCode < b.meshCode; });
    RoadDataFiles files;
    files.names = std::move(names);
    // With no names given, the name file consists of its header alone.
    if (files.names.empty()) {
        files.names = RoadFileHeader(version);
    }
    // The sink keeps a pointer to files.data, which fills up as the writer works; a sink in memory
    // needs no Close.
    CByteSink sink(files.data);
    CRoadDataWriter writer(sink, meshes.size(), version);
    for (const RoadMeshModel& mesh : meshes) {
        writer.AddMesh(mesh);
    }
    writer.Finish();
    files.directory = writer.Directory();
    return files;
}

// Overwrites a byte that exists; an offset past the end throws. The wider patches are built on
// this one and write the lowest byte first, so 0x12345678 becomes 78 56 34 12.
void PatchUInt8(ByteVector& bytes, std::size_t offset, std::uint8_t value) {
    bytes.at(offset) = value;
}

void PatchUInt16(ByteVector& bytes, std::size_t offset, std::uint16_t value) {
    PatchUInt8(bytes, offset, static_cast<std::uint8_t>(value));
    PatchUInt8(bytes, offset + 1, static_cast<std::uint8_t>(value >> 8));
}

void PatchUInt32(ByteVector& bytes, std::size_t offset, std::uint32_t value) {
    PatchUInt16(bytes, offset, static_cast<std::uint16_t>(value));
    PatchUInt16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

RoadModelLink RoadModelLinkOfClass(std::int32_t from, std::int32_t to, int roadClass) {
    RoadModelLink link;
    link.from = from;
    link.to = to;
    // Attribute and level come from the same class, so they agree. The caller must still put links
    // into the mesh in level order, as CheckLevels demands.
    link.attribute = RoadLinkAttribute{.roadClass = roadClass}.Word();
    link.level = RoadLevelOfClass(roadClass);
    return link;
}
