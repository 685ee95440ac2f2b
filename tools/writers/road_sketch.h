// A road network drawn in a test: a few lines of text place the nodes, a table says what the links are, and
// the result is real "ROADDATA.DAT" / "ROADNAME.DAT" bytes.
//
//     const CRoadSketch junction(R"(
//         A-----B-----C
//               |
//               D
//     )", R"(
//         AB   class=2 name=Main code=12
//         BC   class=2 name=Main oneway
//         BD   class=8 lanes=2
//         B    name=Crossing penalty
//         ban  A B D
//     )");
//     junction.Write(device);
//
// Drawing: upper-case letters and digits are nodes, lower-case letters are shape points of links; every
// other character is only there for the reader. One character is `unit` map units across and down; the
// lower-left character of the drawing lies at `origin` in `southWestMesh`. Links that cross a mesh edge are
// cut there by a node on the edge; a node shared by meshes is written once per mesh with the border joins
// between edge neighbours, and a node on a mesh corner once in each of the four meshes that meet there, so
// that links reaching it from two diagonal meshes meet.
//
// Table, one line per entry ('#' starts a comment):
// - a link: its nodes in order, with shape letters between them ("AB", "AxyB"); several nodes make a chain
//   of links with the same attributes ("ABC" is AB and BC). The link runs from its first node to its last.
//     class=N      road class 0..15 (default 6); the level follows from the class unless level=N is given
//     oneway       passage from -> to only; oneway=back to -> from only; closed both ways closed
//     a=N b=N facility=N surcharge weighted   the other fields of the attribute word
//     name=TEXT code=N   the road name (in the road name file) and its road code (default: the class)
//     junction=TEXT junction_back=TEXT   the junction names reached travelling from -> to and to -> from
//     length=N     metres (default: the shape's length in map units)
//     section=K:F:L   a section of kind K from shape point F to L (repeatable)
//     noturns      no turn-angle record
//     KEY=VALUE    anything else is kept as a tag for writers of other files (lanes=..., signs=...)
// - a node: its letter, then name=TEXT, kind=N (bits 2-4), penalty (0x01), carpenalty (0x20), attr=N.
// - a regulation: ban, then the nodes of the path whose last link may not be entered after the ones
//   before it ("ban A B D": no turn from AB into BD; "ban C B": no entry into CB from C). The kind follows
//   from the direction of travel on the last link (2 with its stored direction, 1 against it; both gives
//   3); time=HHMM-HHMM, days=N (day code) and dates=MMDD-MMDD limit it, otherwise it always applies.
// Texts are UTF-8 and may be quoted to hold spaces: name="Main Street".
// A description that cannot be read throws std::invalid_argument naming the line.
#pragma once

#include "common/map_point.h"
#include "tools/writers/road_data_writer.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

struct RoadSketchGrid {
    std::uint32_t southWestMesh = 533946;
    RoadLocalPoint origin{500, 500};
    std::int32_t unit = 100;
};

struct RoadNodeRef {
    std::uint32_t meshCode;
    std::int32_t node;
};

struct RoadLinkRef {
    std::uint32_t meshCode;
    std::int32_t link;
    int direction; // 0 when the name given runs as the link is stored (from -> to), 1 against it
    bool operator==(const RoadLinkRef&) const = default;
};

class CRoadSketch {
public:
    CRoadSketch(std::string_view drawing, std::string_view table, const RoadSketchGrid& grid = {},
                const RoadDataVersion& version = {});

    // The files, and writing them below a device.
    const RoadDataFiles& Files() const { return m_files; }
    RoadDataFiles& Files() { return m_files; }
    void Write(const CDeviceFiles& device, std::u16string_view dataPath = kRoadDataPath,
               std::u16string_view namePath = kRoadNamePath) const;

    // The map position of a node or shape letter.
    MapPoint Point(std::string_view letter) const;
    // The node or shape letter at a map position; empty when none lies there.
    std::string LetterAt(MapPoint point) const;
    // A node's index in a mesh; meshCode 0 takes the first mesh (lowest code) that holds the node.
    RoadNodeRef Node(std::string_view letter, std::uint32_t meshCode = 0) const;
    // The link between two nodes, named by its end nodes in either order ("AB" or "BA"); for a link cut at
    // mesh edges the piece at the first node named. Pieces gives all pieces in the order of the name.
    RoadLinkRef Link(std::string_view ends) const;
    std::vector<RoadLinkRef> Pieces(std::string_view ends) const;
    // The name ("AB", as written in the table) of the link at an index of a mesh; empty when none.
    std::string LinkName(std::uint32_t meshCode, std::int32_t link) const;
    // The tags of a link ("lanes" -> "2"), and one tag or an empty text.
    const std::map<std::string, std::string>& Tags(std::string_view ends) const;
    std::string Tag(std::string_view ends, const std::string& key) const;
    // The record offset of a road name in the road name file, -1 when no link has it.
    std::int32_t NameOffset(std::u16string_view roadName, std::uint16_t code) const;

    std::vector<std::uint32_t> MeshCodes() const;
    const RoadMeshModel& Mesh(std::uint32_t meshCode) const;

private:
    struct SketchLink {
        std::string name;                // "AB"
        std::vector<std::size_t> pieces; // into m_pieces, from the first node to the last
    };
    struct Piece {
        std::uint32_t meshCode;
        std::int32_t link; // index in the mesh
    };

    const SketchLink& FindLink(std::string_view ends, bool* reversed) const;

    RoadDataFiles m_files;
    std::map<std::uint32_t, RoadMeshModel> m_meshes;
    std::map<char, MapPoint> m_letters;
    std::map<char, std::map<std::uint32_t, std::int32_t>> m_nodeIndexes; // letter -> mesh -> index
    std::vector<SketchLink> m_links;
    std::vector<Piece> m_pieces;
    std::map<std::string, std::map<std::string, std::string>> m_tags;
    std::map<std::pair<std::uint16_t, std::u16string>, std::int32_t> m_nameOffsets;
};
