/*
 * Turns a drawn map and a table of links, nodes and bans into road mesh models and the two data
 * files, all inside the constructor. The table's letter chains become links, the links are cut at
 * mesh edges into pieces, and the pieces and their end nodes are gathered by mesh. Indexes are
 * given out only once a mesh is sorted by level; border joins and regulations come after that
 * because they refer to those indexes. The query methods then translate letters into mesh codes
 * and indexes through the maps the constructor filled. Malformed input throws
 * std::invalid_argument through Fail.
 */
#include "tools/writers/road_sketch.h"

#include "platform/base/utf8.h"
#include "tools/writers/description_lines.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <tuple>

namespace {

constexpr std::int32_t kMeshSide = MAP_UNITS_PER_MESH2;

[[noreturn]] void Fail(const std::string& what) {
    throw std::invalid_argument("road sketch: " + what);
}

// Capitals and digits are nodes, where links start and end; small letters only bend a link. The
// two sets must stay disjoint, since a letter chain is split into links by this test alone.
bool IsNodeLetter(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}
bool IsShapeLetter(char ch) {
    return ch >= 'a' && ch <= 'z';
}

std::u16string Utf16(std::string_view text) {
    return std::u16string(FromUtf8(text).View());
}

// An empty line counts as blank too. The cast is needed because the texts hold UTF-8 bytes, which
// are negative where char is signed, and std::isspace is undefined for those.
bool IsBlank(std::string_view line) {
    return std::all_of(line.begin(), line.end(),
                       [](char ch) { return std::isspace(static_cast<unsigned char>(ch)); });
}

// The words of a table line, a '#' at the start of a word ending the line; quotes keep spaces in a word and
// are dropped.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
        }
        // Only a '#' that begins a word is a comment: "a#b" stays one word, and so does a quoted
        // "#1", whose first character is the quote.
        if (i >= line.size() || line[i] == '#') {
            break;
        }
        std::string word;
        bool quoted = false;
        // A quote may open in the middle of a word, so name="Route 1" gives the one word
        // name=Route 1. A quote left open runs to the end of the line.
        for (; i < line.size() && (quoted || !std::isspace(static_cast<unsigned char>(line[i]))); ++i) {
            if (line[i] == '"') {
                quoted = !quoted;
            } else {
                word.push_back(line[i]);
            }
        }
        words.push_back(word);
    }
    return words;
}

// A word of the table as KEY=VALUE, or a bare KEY.
struct KeyValue {
    std::string key;
    std::string value;
    // Tells "key=" with an empty value from a bare "key"; ParseLinkDesc accepts an unknown word
    // only in the first form.
    bool hasValue;
};

KeyValue SplitWord(const std::string& word) {
    // The first '=' splits the word, so any later one stays in the value: "a=b=c" is the key a
    // with the value "b=c".
    const std::size_t equals = word.find('=');
    if (equals == std::string::npos) {
        return KeyValue{word, {}, false};
    }
    return KeyValue{word.substr(0, equals), word.substr(equals + 1), true};
}

int Number(const std::string& text, const std::string& line) {
    try {
        std::size_t used = 0;
        // The base is chosen here rather than left to std::stoi's detection, which would read a
        // leading zero as octal: "0700" must be 700. A "0x" prefix gives base 16.
        const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
        const int value = std::stoi(text, &used, hex ? 16 : 10);
        // std::stoi stops quietly at the first character it can't use, so "12ab" would pass as 12
        // without this check. Empty and overflowing texts throw instead; both ways end in Fail,
        // which stands outside the try so that its own exception isn't swallowed.
        if (used == text.size()) {
            return value;
        }
    } catch (const std::exception&) {
    }
    Fail("not a number: " + text + " in \"" + line + "\"");
}

// "0700-0900" as two numbers.
std::pair<std::int16_t, std::int16_t> Range(const std::string& text, const std::string& line) {
    // The search starts at the second character so that a minus sign in front belongs to the first
    // number: "-1-5" gives -1 and 5, and "0700-0900" gives 700 and 900.
    const std::size_t dash = text.find('-', 1);
    if (dash == std::string::npos) {
        Fail("not a range: " + text + " in \"" + line + "\"");
    }
    return {static_cast<std::int16_t>(Number(text.substr(0, dash), line)),
            static_cast<std::int16_t>(Number(text.substr(dash + 1), line))};
}

struct LinkDesc {
    std::string line;
    RoadLinkAttribute attribute{6};
    int level = 0; // 0: from the class
    std::optional<std::uint16_t> length;
    std::u16string name;
    std::optional<std::uint16_t> code;
    std::u16string junctionAhead;
    std::u16string junctionBack;
    std::vector<LinkSection> sections;
    bool turnAngles = true;
    std::map<std::string, std::string> tags;

    // The level orders nodes and links within a mesh. A level of 0 in the table has the same
    // effect as none: the class decides.
    int Level() const { return level > 0 ? level : RoadLevelOfClass(attribute.roadClass); }
};

// Reads the words after the letter chain, which is words[0]. A repeated key replaces the earlier
// value, except that sections add up; "oneway" and "closed" set the same field, so the later of
// the two counts.
LinkDesc ParseLinkDesc(const std::vector<std::string>& words, const std::string& line) {
    LinkDesc desc;
    desc.line = line;
    for (std::size_t w = 1; w < words.size(); ++w) {
        const std::string& word = words[w];
        const auto [key, value, hasValue] = SplitWord(word);
        if (key == "class") {
            desc.attribute.roadClass = Number(value, line);
        } else if (key == "level") {
            desc.level = Number(value, line);
        } else if (key == "oneway") {
            desc.attribute.oneWay = value.empty()     ? ROAD_ONE_WAY_FORWARD
                                    : value == "back" ? ROAD_ONE_WAY_BACKWARD
                                                      : Number(value, line);
        } else if (key == "closed") {
            desc.attribute.oneWay = ROAD_ONE_WAY_CLOSED;
        } else if (key == "a") {
            desc.attribute.fieldA = Number(value, line);
        } else if (key == "b") {
            desc.attribute.fieldB = Number(value, line);
        } else if (key == "facility") {
            desc.attribute.facility = Number(value, line);
        } else if (key == "surcharge") {
            desc.attribute.surcharge = true;
        } else if (key == "weighted") {
            desc.attribute.weighted = true;
        } else if (key == "name") {
            desc.name = Utf16(value);
        } else if (key == "code") {
            desc.code = static_cast<std::uint16_t>(Number(value, line));
        } else if (key == "junction") {
            desc.junctionAhead = Utf16(value);
        } else if (key == "junction_back") {
            desc.junctionBack = Utf16(value);
        } else if (key == "length") {
            desc.length = static_cast<std::uint16_t>(Number(value, line));
        } else if (key == "section") {
            const std::size_t first = value.find(':');
            // Without a first colon, first + 1 wraps round to 0 and this search finds nothing
            // either, so the check below catches both cases. "1:0:1" has its colons at 1 and 3 and
            // gives kind 1, first 0, last 1.
            const std::size_t second = value.find(':', first + 1);
            if (first == std::string::npos || second == std::string::npos) {
                Fail("a section is KIND:FIRST:LAST in \"" + line + "\"");
            }
            desc.sections.push_back(LinkSection{
                static_cast<std::int8_t>(Number(value.substr(0, first), line)),
                static_cast<std::int8_t>(Number(value.substr(first + 1, second - first - 1), line)),
                static_cast<std::int8_t>(Number(value.substr(second + 1), line))});
        } else if (key == "noturns") {
            desc.turnAngles = false;
        } else if (hasValue) {
            // A KEY=VALUE that no branch above takes is kept as a tag for Tags and Tag and isn't
            // written to the road data.
            desc.tags[key] = value;
        } else {
            Fail("unknown word " + word + " in \"" + line + "\"");
        }
    }
    return desc;
}

struct NodeDesc {
    std::u16string name;
    std::uint8_t attribute = 0;
};

NodeDesc ParseNodeDesc(const std::vector<std::string>& words, const std::string& line) {
    NodeDesc desc;
    for (std::size_t w = 1; w < words.size(); ++w) {
        const std::string& word = words[w];
        const auto [key, value, hasValue] = SplitWord(word);
        if (key == "name") {
            desc.name = Utf16(value);
        } else if (key == "kind") {
            // The kind fills bits 2 to 4, so kind=3 adds 12; the mask keeps a larger number out of
            // the other bits. The bits are added to those already set, so "penalty" and "kind" may
            // come in either order.
            desc.attribute = static_cast<std::uint8_t>(desc.attribute | (Number(value, line) & 0x07) << 2);
        } else if (key == "penalty") {
            desc.attribute |= ROAD_NODE_PENALTY;
        } else if (key == "carpenalty") {
            desc.attribute |= ROAD_NODE_CAR_PENALTY;
        } else if (key == "attr") {
            // Replaces the whole attribute, so it drops what earlier words on the line set, while
            // later words still add their bits to it.
            desc.attribute = static_cast<std::uint8_t>(Number(value, line));
        } else {
            Fail("unknown word " + word + " in \"" + line + "\"");
        }
    }
    return desc;
}

struct BanDesc {
    std::string line;
    std::string nodes;
    bool both = false;
    RoadModelRegulation record;
};

BanDesc ParseBan(const std::vector<std::string>& words, const std::string& line) {
    BanDesc ban;
    ban.line = line;
    for (std::size_t w = 1; w < words.size(); ++w) {
        const std::string& word = words[w];
        const auto [key, value, hasValue] = SplitWord(word);
        // Node letters are collected in the order of travel. This test comes before the keys, and
        // as the keys are in small letters the two can't be confused.
        if (word.size() == 1 && IsNodeLetter(word[0])) {
            ban.nodes.push_back(word[0]);
        } else if (key == "both") {
            ban.both = true;
        } else if (key == "time") {
            std::tie(ban.record.timeFrom, ban.record.timeTo) = Range(value, line);
        } else if (key == "dates") {
            std::tie(ban.record.dateFrom, ban.record.dateTo) = Range(value, line);
        } else if (key == "days") {
            ban.record.dayCode = static_cast<std::int8_t>(Number(value, line));
        } else {
            Fail("unknown word " + word + " in \"" + line + "\"");
        }
    }
    // Two nodes name one link, the shortest path a ban can have; with more, the last pair is the
    // link where the regulation is placed.
    if (ban.nodes.empty() || ban.nodes.size() < 2) {
        Fail("a ban names at least two nodes: \"" + line + "\"");
    }
    return ban;
}

// A node of the network: a letter of the drawing or a node made where a link crosses a mesh edge.
struct GlobalNode {
    MapPoint point;
    char letter; // 0 for a node made on a mesh edge
    NodeDesc desc;
};

// A stretch of a link that lies in a single mesh. Its ends are indexes into the node list, which
// grows while pieces are made, so references wouldn't last. The via points leave out both ends,
// and desc is borrowed from the constructor's list.
struct GlobalPiece {
    std::size_t from;
    std::size_t to;
    std::vector<MapPoint> via;
    std::uint32_t meshCode;
    const LinkDesc* desc;
};

// The mesh that holds a point given in doubles (a point on an edge belongs to the mesh east or north of it).
std::uint32_t MeshOf(double x, double y) {
    // The floor is needed for points west or south of the origin: a plain cast would round -0.5 /
    // kMeshSide to column 0 instead of -1. Doubles let callers ask about half units, such as the
    // middle of a segment.
    const RoadMeshCell origin = RoadMeshCellOf(MAP_ORIGIN_MESH2);
    return RoadMeshCodeAt(RoadMeshCell{origin.column + static_cast<std::int32_t>(std::floor(x / kMeshSide)),
                                       origin.row + static_cast<std::int32_t>(std::floor(y / kMeshSide))});
}

// The polyline with a point added wherever a segment crosses a mesh edge.
std::vector<MapPoint> WithEdgeCrossings(const std::vector<MapPoint>& points) {
    std::vector<MapPoint> out{points.front()};
    for (std::size_t i = 1; i < points.size(); ++i) {
        const MapPoint a = points[i - 1];
        const MapPoint b = points[i];
        std::vector<std::pair<double, MapPoint>> crossings;
        // Collects the crossings with one family of mesh edges, those strictly between the two
        // coordinates, so an end lying on an edge adds nothing. With a side of 10000, going from
        // 9000 to 11000 starts at edge 10000 with t = 1000 / 2000 = 0.5; going back gives -1000 /
        // -2000, also 0.5. When both coordinates are equal the loop doesn't run, which keeps the
        // division from meeting zero.
        const auto crossAt = [&](std::int32_t from, std::int32_t to, bool vertical) {
            const std::int32_t low = std::min(from, to);
            const std::int32_t high = std::max(from, to);
            for (std::int32_t edge =
                     static_cast<std::int32_t>(std::floor(static_cast<double>(low) / kMeshSide) + 1) *
                     kMeshSide;
                 edge < high; edge += kMeshSide) {
                const double t = static_cast<double>(edge - from) / (to - from);
                const auto other = static_cast<std::int32_t>(
                    std::lround(vertical ? a.y + t * (b.y - a.y) : a.x + t * (b.x - a.x)));
                crossings.emplace_back(t, vertical ? MapPoint{edge, other} : MapPoint{other, edge});
            }
        };
        crossAt(a.x, b.x, true);
        crossAt(a.y, b.y, false);
        // The vertical and horizontal edges were searched one after the other; sorting by t puts
        // their crossings into the order of travel.
        std::sort(crossings.begin(), crossings.end(),
                  [](const auto& p, const auto& q) { return p.first < q.first; });
        for (const auto& crossing : crossings) {
            // A segment through a mesh corner finds the same point once for each direction of
            // edge; keeping both would leave a segment without length.
            if (crossing.second.x != out.back().x || crossing.second.y != out.back().y) {
                out.push_back(crossing.second);
            }
        }
        // Equal neighbouring points collapse here as well, so a polyline that never moves comes
        // out as a single point, which the constructor rejects as a link without length.
        if (b.x != out.back().x || b.y != out.back().y) {
            out.push_back(b);
        }
    }
    return out;
}

// The result may equal the mesh side, not only stay below it: a node on the edge between two
// meshes is at x = kMeshSide in the western one and at x = 0 in the eastern one.
RoadLocalPoint LocalOf(MapPoint point, std::uint32_t meshCode) {
    const MapPoint corner = RoadMeshCorner(meshCode);
    return RoadLocalPoint{point.x - corner.x, point.y - corner.y};
}

// The distance in columns plus rows is 1 only across a shared edge; a diagonal mesh gives 2 and
// the mesh itself 0.
bool AreEdgeNeighbours(std::uint32_t a, std::uint32_t b) {
    const RoadMeshCell p = RoadMeshCellOf(a);
    const RoadMeshCell q = RoadMeshCellOf(b);
    return std::abs(p.column - q.column) + std::abs(p.row - q.row) == 1;
}

// What one mesh holds before it is written: the copies of nodes and the pieces of links in it.
struct MeshBuild {
    std::vector<std::pair<std::size_t, int>> nodes; // global node, level
    std::vector<std::size_t> links;                 // global pieces
};

bool IsOnMeshCorner(MapPoint point) {
    const auto onEdge = [](std::int32_t at) {
        return static_cast<std::int32_t>(std::floor(static_cast<double>(at) / kMeshSide)) * kMeshSide == at;
    };
    return onEdge(point.x) && onEdge(point.y);
}

// A node on a mesh corner gets a copy in each of the four meshes that meet there, also in those where no
// link of it lies, at the lowest level of its copies: copies are joined only between edge neighbours, so
// links that reach the node from two diagonal meshes meet through the copies of the meshes between them.
void AddMeshCornerCopies(const std::vector<GlobalNode>& nodes, std::map<std::uint32_t, MeshBuild>* builds) {
    for (std::size_t node = 0; node < nodes.size(); ++node) {
        const MapPoint point = nodes[node].point;
        if (!IsOnMeshCorner(point)) {
            continue;
        }
        std::optional<int> level;
        for (const auto& [code, build] : *builds) {
            for (const auto& [copy, copyLevel] : build.nodes) {
                if (copy == node) {
                    level = std::min(level.value_or(copyLevel), copyLevel);
                }
            }
        }
        // No link ends at this node, so no mesh holds it and there is no level to copy.
        if (!level) {
            continue;
        }
        // Half a unit off in each diagonal direction lands inside each of the four meshes round
        // the corner. The lookup creates a mesh that had no links yet, so such a mesh is written
        // with nothing but its corner copies.
        for (const double dx : {-0.5, 0.5}) {
            for (const double dy : {-0.5, 0.5}) {
                std::vector<std::pair<std::size_t, int>>& copies =
                    (*builds)[MeshOf(point.x + dx, point.y + dy)].nodes;
                if (std::none_of(copies.begin(), copies.end(),
                                 [&](const auto& n) { return n.first == node; })) {
                    copies.emplace_back(node, *level);
                }
            }
        }
    }
}

} // namespace

CRoadSketch::CRoadSketch(std::string_view drawing, std::string_view table, const RoadSketchGrid& grid,
                         const RoadDataVersion& version) {
    // ---- The drawing: letters and their places.
    std::vector<std::string_view> rows = SplitLines(drawing);
    // Blank rows above and below are dropped so that the lowest drawn row lies at the grid's
    // origin, however the raw string is laid out.
    while (!rows.empty() && IsBlank(rows.front())) {
        rows.erase(rows.begin());
    }
    while (!rows.empty() && IsBlank(rows.back())) {
        rows.pop_back();
    }
    // The smallest indentation of the rows becomes column 0, so the drawing can be indented with
    // the code around it. A tab counts as one character, like a space.
    std::size_t indent = std::string_view::npos;
    for (std::string_view row : rows) {
        if (!IsBlank(row)) {
            indent = std::min(indent, row.find_first_not_of(" \t"));
        }
    }
    const MapPoint corner = RoadMeshCorner(grid.southWestMesh);
    std::vector<GlobalNode> nodes;
    std::map<std::pair<std::int32_t, std::int32_t>, std::size_t> nodeAt;
    std::map<char, std::size_t> nodeOfLetter;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = indent; c < rows[r].size(); ++c) {
            const char ch = rows[r][c];
            if (!IsNodeLetter(ch) && !IsShapeLetter(ch)) {
                continue;
            }
            if (m_letters.count(ch) != 0) {
                Fail(std::string("the letter ") + ch + " is drawn twice");
            }
            // Text rows run downwards while y grows to the north, so the row is counted from the
            // bottom. In a drawing of ten rows with origin 1000 and unit 2000, the top row lies at
            // 1000 + 9 * 2000 = 19000 from the mesh corner.
            const MapPoint point{corner.x + grid.origin.x + static_cast<std::int32_t>(c - indent) * grid.unit,
                                 corner.y + grid.origin.y +
                                     static_cast<std::int32_t>(rows.size() - 1 - r) * grid.unit};
            m_letters[ch] = point;
            // Shape letters get a place but no node, so Point finds them while Node does not.
            if (IsNodeLetter(ch)) {
                nodeOfLetter[ch] = nodes.size();
                nodeAt[{point.x, point.y}] = nodes.size();
                nodes.push_back(GlobalNode{point, ch, {}});
            }
        }
    }

    // ---- The table.
    std::vector<std::unique_ptr<LinkDesc>> descs;
    struct LinkPath {
        std::size_t from;
        std::size_t to;
        std::vector<MapPoint> points;
        const LinkDesc* desc;
    };
    // Runs parallel to m_links: both grow by one entry for each link, and the cutting loop uses
    // the same index for the two.
    std::vector<LinkPath> paths;
    std::vector<BanDesc> bans;
    const auto letterPoint = [&](char ch, const std::string& line) {
        const auto found = m_letters.find(ch);
        if (found == m_letters.end()) {
            Fail(std::string("the letter ") + ch + " is not in the drawing: \"" + line + "\"");
        }
        return found->second;
    };
    for (std::string_view raw : SplitLines(table)) {
        const std::vector<std::string> words = Words(raw);
        if (words.empty()) {
            continue;
        }
        const std::string line(raw);
        const std::string& head = words[0];
        if (head == "ban") {
            // Bans are only collected here and resolved at the end, when pieces and indexes exist,
            // so a ban may stand above the links it names.
            bans.push_back(ParseBan(words, line));
        } else if (head.size() == 1 && IsNodeLetter(head[0])) {
            // Called for its check alone: an undrawn letter would otherwise get a fresh entry with
            // index 0 in nodeOfLetter, and the description would land on the first node.
            letterPoint(head[0], line);
            nodes[nodeOfLetter[head[0]]].desc = ParseNodeDesc(words, line);
        } else {
            if (head.size() < 2 || !IsNodeLetter(head.front()) || !IsNodeLetter(head.back())) {
                Fail("a link starts and ends with a node: \"" + line + "\"");
            }
            // One description serves all links of the line and all their pieces, which hold plain
            // pointers to it. It lives on the heap so that those pointers survive the growth of
            // the list.
            descs.push_back(std::make_unique<LinkDesc>(ParseLinkDesc(words, line)));
            std::size_t start = 0;
            for (std::size_t i = 1; i < head.size(); ++i) {
                if (!IsNodeLetter(head[i]) && !IsShapeLetter(head[i])) {
                    Fail("not a letter of the drawing in " + head);
                }
                // Each further node letter ends one link and starts the next: "PNV" gives PN and
                // NV, while "TxW" gives the single link TW bent at x.
                if (IsNodeLetter(head[i])) {
                    LinkPath path{nodeOfLetter[head[start]], 0, {}, descs.back().get()};
                    for (std::size_t k = start; k <= i; ++k) {
                        path.points.push_back(letterPoint(head[k], line));
                    }
                    path.to = nodeOfLetter[head[i]];
                    const std::string name{head[start], head[i]};
                    // Links are looked up by their two end letters in either order, so a second
                    // link between the same nodes couldn't be told apart. Parallel roads need a
                    // node of their own on one of them.
                    for (const SketchLink& other : m_links) {
                        if (other.name == name || other.name == std::string{name[1], name[0]}) {
                            Fail("two links join " + name);
                        }
                    }
                    m_links.push_back(SketchLink{name, {}});
                    m_tags[name] = descs.back()->tags;
                    paths.push_back(std::move(path));
                    start = i;
                }
            }
        }
    }

    // ---- Links cut at mesh edges into pieces, each inside one mesh.
    std::vector<GlobalPiece> pieces;
    // Looks a node up by its place before making one, so links that meet a mesh edge at the same
    // point share a node, and a letter drawn exactly on an edge is reused rather than doubled.
    const auto nodeOfPoint = [&](MapPoint point) {
        const auto found = nodeAt.find({point.x, point.y});
        if (found != nodeAt.end()) {
            return found->second;
        }
        nodeAt[{point.x, point.y}] = nodes.size();
        nodes.push_back(GlobalNode{point, 0, {}});
        return nodes.size() - 1;
    };
    for (std::size_t l = 0; l < paths.size(); ++l) {
        const std::vector<MapPoint> points = WithEdgeCrossings(paths[l].points);
        if (points.size() < 2) {
            Fail("the link " + m_links[l].name + " has no length");
        }
        std::size_t pieceStart = 0;
        for (std::size_t i = 1; i < points.size(); ++i) {
            // After WithEdgeCrossings no segment spans two meshes, so its middle tells which one
            // it lies in. Its ends can't, as they may lie on an edge.
            const std::uint32_t mesh =
                MeshOf((points[i - 1].x + points[i].x) / 2.0, (points[i - 1].y + points[i].y) / 2.0);
            const bool last = i + 1 == points.size();
            // A cut is made only where the next segment lies in another mesh; a link that touches
            // an edge and turns back stays whole. A link from x = 9000 to 11000 over an edge at
            // 10000 has middles at 9500 and 10500 and gives two pieces joined at 10000.
            const bool cut = !last && MeshOf((points[i].x + points[i + 1].x) / 2.0,
                                             (points[i].y + points[i + 1].y) / 2.0) != mesh;
            if (!last && !cut) {
                continue;
            }
            GlobalPiece piece{
                pieceStart == 0 ? paths[l].from : nodeOfPoint(points[pieceStart]),
                last ? paths[l].to : nodeOfPoint(points[i]),
                std::vector<MapPoint>(points.begin() + static_cast<std::ptrdiff_t>(pieceStart) + 1,
                                      points.begin() + static_cast<std::ptrdiff_t>(i)),
                mesh, paths[l].desc};
            // Pieces are recorded in order from the link's first letter to its second; Pieces and
            // the bans rely on this to walk a link either way.
            m_links[l].pieces.push_back(pieces.size());
            pieces.push_back(std::move(piece));
            pieceStart = i;
        }
    }

    // ---- Per mesh: the node copies and the links in level order.
    std::map<std::uint32_t, MeshBuild> builds;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        MeshBuild& build = builds[pieces[p].meshCode];
        build.links.push_back(p);
        const int level = pieces[p].desc->Level();
        for (std::size_t node : {pieces[p].from, pieces[p].to}) {
            auto copy = std::find_if(build.nodes.begin(), build.nodes.end(),
                                     [&](const auto& n) { return n.first == node; });
            if (copy == build.nodes.end()) {
                build.nodes.emplace_back(node, level);
            } else {
                // A node takes the lowest level number among its links in this mesh, so the copies
                // of one node in different meshes may have different levels.
                copy->second = std::min(copy->second, level);
            }
        }
    }
    AddMeshCornerCopies(nodes, &builds);
    std::map<std::pair<std::size_t, std::uint32_t>, std::int32_t> copyIndex; // (global node, mesh) -> index
    // Sized beforehand because the meshes are visited by code and their links by level, so the
    // entries are filled out of order.
    m_pieces.resize(pieces.size());
    ByteVector nameBytes;
    CByteSink nameSink(nameBytes);
    CRoadNameTable names(nameSink, version);
    for (auto& [code, build] : builds) {
        // The stable sorts keep the order of the table within a level, so the same sketch gives
        // the same indexes every time. Indexes are positions in the sorted lists and mustn't be
        // taken before this.
        std::stable_sort(build.nodes.begin(), build.nodes.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
        std::stable_sort(build.links.begin(), build.links.end(), [&](std::size_t a, std::size_t b) {
            return pieces[a].desc->Level() < pieces[b].desc->Level();
        });
        RoadMeshModel& mesh = m_meshes[code];
        mesh.meshCode = code;
        for (const auto& [node, level] : build.nodes) {
            copyIndex[{node, code}] = static_cast<std::int32_t>(mesh.nodes.size());
            if (nodes[node].letter != 0) {
                m_nodeIndexes[nodes[node].letter][code] = static_cast<std::int32_t>(mesh.nodes.size());
            }
            mesh.nodes.push_back(RoadModelNode{LocalOf(nodes[node].point, code), nodes[node].desc.attribute,
                                               level, nodes[node].desc.name});
        }
        for (std::size_t p : build.links) {
            const GlobalPiece& piece = pieces[p];
            const LinkDesc& desc = *piece.desc;
            RoadModelLink link;
            link.from = copyIndex[{piece.from, code}];
            link.to = copyIndex[{piece.to, code}];
            link.attribute = desc.attribute.Word();
            link.level = desc.Level();
            for (MapPoint point : piece.via) {
                link.via.push_back(LocalOf(point, code));
            }
            link.length = desc.length;
            if (!desc.name.empty()) {
                // Without a code in the table the class number stands in, so "class=4" alone gives
                // code 4. NameOffset has to be asked with the same number.
                const std::uint16_t nameCode =
                    desc.code ? *desc.code : static_cast<std::uint16_t>(desc.attribute.roadClass);
                link.nameOffset = names.Add(nameCode, desc.name);
                m_nameOffsets[{nameCode, desc.name}] = link.nameOffset;
            }
            link.junctionAhead = desc.junctionAhead;
            link.junctionBack = desc.junctionBack;
            link.sections = desc.sections;
            link.turnAngles = desc.turnAngles;
            m_pieces[p] = Piece{code, static_cast<std::int32_t>(mesh.links.size())};
            mesh.links.push_back(std::move(link));
        }
    }

    // ---- Border joins between the copies of a node in edge-neighbouring meshes.
    for (const auto& [a, indexA] : copyIndex) {
        // Each pair is met in both orders, so either mesh gets a record pointing to the other. A
        // node on a mesh corner has four copies with two edge neighbours each, which makes eight
        // records.
        for (const auto& [b, indexB] : copyIndex) {
            if (a.first == b.first && AreEdgeNeighbours(a.second, b.second)) {
                m_meshes[a.second].borders.push_back(BorderNodeLink{indexA, b.second, indexB});
            }
        }
    }

    // ---- Regulations on the first piece of the path's last link.
    for (const BanDesc& ban : bans) {
        std::vector<std::pair<std::size_t, int>> travelled; // piece, direction
        for (std::size_t i = 1; i < ban.nodes.size(); ++i) {
            bool reversed = false;
            const SketchLink& link = FindLink(std::string{ban.nodes[i - 1], ban.nodes[i]}, &reversed);
            // Of the last link only the piece entered first belongs to the path. Travelled against
            // its drawing, that is the last piece in the list.
            if (i + 1 == ban.nodes.size()) {
                const std::size_t first = reversed ? link.pieces.back() : link.pieces.front();
                travelled.emplace_back(first, reversed ? 1 : 0);
                break;
            }
            if (reversed) {
                for (auto p = link.pieces.rbegin(); p != link.pieces.rend(); ++p) {
                    travelled.emplace_back(*p, 1);
                }
            } else {
                for (std::size_t p : link.pieces) {
                    travelled.emplace_back(p, 0);
                }
            }
        }
        RoadModelRegulation record = ban.record;
        // The kind tells which way along the link's own from-to order the regulation applies: 2
        // with it, 1 against it, 3 for both.
        record.kind = ban.both ? 3 : travelled.back().second == 0 ? 2 : 1;
        // The references run backwards from the regulated piece to the start of the path. For "ban
        // P N L", with PN cut once and the other link drawn as LN, they are LN, the piece of PN at
        // N, then the one at P, and the kind is 1.
        for (auto t = travelled.rbegin(); t != travelled.rend(); ++t) {
            record.refs.push_back(RegulationRef{m_pieces[t->first].link, m_pieces[t->first].meshCode});
        }
        m_meshes[m_pieces[travelled.back().first].meshCode].regulations.push_back(std::move(record));
    }

    // The models are copied because the writer takes its list over, while Mesh and MeshCodes still
    // need the ones kept here.
    std::vector<RoadMeshModel> models;
    for (const auto& [code, mesh] : m_meshes) {
        models.push_back(mesh);
    }
    m_files = WriteRoadData(std::move(models), std::move(nameBytes), version);
}

void CRoadSketch::Write(const CDeviceFiles& device, std::u16string_view dataPath,
                        std::u16string_view namePath) const {
    m_files.Write(device, dataPath, namePath);
}

MapPoint CRoadSketch::Point(std::string_view letter) const {
    const auto found = letter.size() == 1 ? m_letters.find(letter[0]) : m_letters.end();
    if (found == m_letters.end()) {
        Fail("no letter " + std::string(letter));
    }
    return found->second;
}

// Finds drawn letters only, at exactly this place; a node made on a mesh edge has no letter and
// gives an empty string.
std::string CRoadSketch::LetterAt(MapPoint point) const {
    for (const auto& [letter, at] : m_letters) {
        if (at.x == point.x && at.y == point.y) {
            return std::string(1, letter);
        }
    }
    return {};
}

// A mesh code of 0 picks the copy in the mesh with the lowest code. A letter that is drawn but
// that no link ends at has no copy and fails like an unknown one.
RoadNodeRef CRoadSketch::Node(std::string_view letter, std::uint32_t meshCode) const {
    const auto found = letter.size() == 1 ? m_nodeIndexes.find(letter[0]) : m_nodeIndexes.end();
    if (found == m_nodeIndexes.end()) {
        Fail("no node " + std::string(letter));
    }
    const auto copy = meshCode == 0 ? found->second.begin() : found->second.find(meshCode);
    if (copy == found->second.end()) {
        Fail("the node " + std::string(letter) + " is not in mesh " + std::to_string(meshCode));
    }
    return RoadNodeRef{copy->first, copy->second};
}

// Accepts the letters in either order and reports through reversed, which must not be null,
// whether they run against the table. The length is tested first, so a longer chain such as "PNV"
// fails instead of matching by its first two letters.
const CRoadSketch::SketchLink& CRoadSketch::FindLink(std::string_view ends, bool* reversed) const {
    for (const SketchLink& link : m_links) {
        if (ends.size() == 2 && (link.name == ends || (link.name[0] == ends[1] && link.name[1] == ends[0]))) {
            *reversed = link.name != ends;
            return link;
        }
    }
    Fail("no link " + std::string(ends));
}

std::vector<RoadLinkRef> CRoadSketch::Pieces(std::string_view ends) const {
    bool reversed = false;
    const SketchLink& link = FindLink(ends, &reversed);
    std::vector<RoadLinkRef> refs;
    for (std::size_t p : link.pieces) {
        refs.push_back(RoadLinkRef{m_pieces[p].meshCode, m_pieces[p].link, reversed ? 1 : 0});
    }
    // Turning the list round, together with the direction 1 set on each piece, gives the pieces in
    // the order they are travelled from the first letter asked for.
    if (reversed) {
        std::reverse(refs.begin(), refs.end());
    }
    return refs;
}

RoadLinkRef CRoadSketch::Link(std::string_view ends) const {
    // The list is never empty, since cutting always closes a piece at a link's last point. For a
    // link cut at an edge this is the piece at the first letter of ends, so the two orders of the
    // letters give different pieces.
    return Pieces(ends).front();
}

// Goes from indexes back to letters. Every piece of a link gives the same name, in the order of
// the table, and an unknown pair gives an empty string.
std::string CRoadSketch::LinkName(std::uint32_t meshCode, std::int32_t link) const {
    for (const SketchLink& sketchLink : m_links) {
        for (std::size_t p : sketchLink.pieces) {
            if (m_pieces[p].meshCode == meshCode && m_pieces[p].link == link) {
                return sketchLink.name;
            }
        }
    }
    return {};
}

const std::map<std::string, std::string>& CRoadSketch::Tags(std::string_view ends) const {
    bool reversed = false;
    // Tags are stored under the name as the table spells it, so the lookup goes through FindLink
    // first. Every link has an entry, even without tags, so at() doesn't throw.
    return m_tags.at(FindLink(ends, &reversed).name);
}

std::string CRoadSketch::Tag(std::string_view ends, const std::string& key) const {
    const auto& tags = Tags(ends);
    const auto found = tags.find(key);
    // An absent key and one written as "key=" both come out as an empty string; use Tags to tell
    // them apart.
    return found != tags.end() ? found->second : std::string();
}

std::int32_t CRoadSketch::NameOffset(std::u16string_view roadName, std::uint16_t code) const {
    const auto found = m_nameOffsets.find({code, std::u16string(roadName)});
    return found != m_nameOffsets.end() ? found->second : -1;
}

// The codes come in ascending order and include meshes that hold only corner copies of nodes.
std::vector<std::uint32_t> CRoadSketch::MeshCodes() const {
    std::vector<std::uint32_t> codes;
    for (const auto& [code, mesh] : m_meshes) {
        codes.push_back(code);
    }
    return codes;
}

const RoadMeshModel& CRoadSketch::Mesh(std::uint32_t meshCode) const {
    const auto found = m_meshes.find(meshCode);
    if (found == m_meshes.end()) {
        Fail("no mesh " + std::to_string(meshCode));
    }
    return found->second;
}
