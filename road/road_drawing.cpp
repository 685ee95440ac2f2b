// Road drawing: the road layer's share of each pass of a map frame. The style sheet decides what is drawn
// (which items exist, their pass letters, pens, fonts and colours); the road layer supplies the geometry of
// the meshes in view, the culling by each link's stored bounding box and the layout of the node and link
// texts. Nothing is clipped: a link whose box meets the view is drawn whole.
#include "road/road_drawing.h"

#include "common/map_drawing_primitives.h"
#include "common/navi_common.h"
#include "map/kept_draw_objects.h"
#include "map/layer_info.h"
#include "map/map_viewport.h"
#include "map/vector_map_drawing.h"
#include "platform/base/exceptions.h"
#include "platform/draw/cdc.h"
#include "road/road_network.h"

namespace {

// The tables every item reads, loaded once per mesh at the level that holds every road.
constexpr int kDrawTables =
    ROAD_TABLE_NODE | ROAD_TABLE_LINK | ROAD_TABLE_LINK_EXT | ROAD_TABLE_NODE_INFO | ROAD_TABLE_SHAPE;
constexpr int kDrawLevel = ROAD_LEVEL_COUNT;
constexpr int kMeshLevel = 2;
constexpr std::int32_t kMeshSide = 10000; // map units of a second-level mesh
constexpr int kFirstLevelItem = 1;
constexpr int kLastLevelItem = ROAD_LEVEL_COUNT;

// Node texts stand to the right of their dot with the bottom of the text on the node's row; link texts are
// centred on the link's middle.
constexpr UINT kNodeTextFormat = DT_SINGLELINE | DT_BOTTOM;
constexpr UINT kLinkTextFormat = DT_SINGLELINE | DT_CENTER;
constexpr int kNodeDotSize = 3;
constexpr int kNodeTextWidth = 100;
constexpr int kNodeTextHeight = 20;
constexpr int kLinkTextHalfWidth = 100;
constexpr int kLinkTextHalfHeight = 10;

// One cached mesh as one item draws it.
struct MeshInView {
    const RoadMeshData* data;
    const RoadMeshEntry* directory;
    std::int32_t directoryIndex;
    std::int32_t originX; // the mesh's south-west corner relative to the map centre, map units
    std::int32_t originY;
};

// The drawing of one item in one sub-pass over every mesh in view.
class CRoadItemDrawing {
public:
    CRoadItemDrawing(CRoadNetwork& road, CDC& dc, const CMapViewport& view, CLayerInfo& sheet, int pos,
                     int item, bool birdsEye)
        : m_road(road), m_dc(dc), m_view(view), m_sheet(sheet), m_pos(pos), m_item(item),
          m_birdsEye(birdsEye), m_bits(static_cast<std::uint8_t>(sheet.IsItemVisible(pos, item))) {}

    // What the item's code draws of one mesh: the links of one level or of all, or the texts.
    void Draw(int code, const MeshInView& mesh) const {
        const std::uint32_t* perLevel = mesh.directory->links.perLevel;
        if (code == ROAD_ITEM_ALL_LINKS) {
            DrawLinks(mesh, 0, CRoadNetwork::SumLevelCounts(perLevel, kDrawLevel));
        } else if (code >= kFirstLevelItem && code <= kLastLevelItem) {
            DrawLinks(mesh, CRoadNetwork::SumLevelCounts(perLevel, code - 1),
                      CRoadNetwork::SumLevelCounts(perLevel, code));
        } else if (code == ROAD_ITEM_NODE_TEXT) {
            DrawNodeTexts(mesh);
        } else if (code == ROAD_ITEM_LINK_TEXT) {
            DrawLinkTexts(mesh);
        }
    }

    // The links from index first up to below last, each as one polyline.
    void DrawLinks(const MeshInView& mesh, std::int32_t first, std::int32_t last) const {
        const CRoadTable links = mesh.data->Links();
        const CRoadTable extras = mesh.data->LinkExtras();
        const CRoadTable shapes = mesh.data->Shapes();
        const CMeshPlacement place(m_view, mesh.originX, mesh.originY, 0);
        for (std::int32_t index = first; index < last; ++index) {
            RoadLinkExt extra{};
            LinkShape shape{};
            if (index >= links.Count(ROAD_LINK_SIZE) || !GetRoadLinkExt(extras, index, &extra)) {
                return;
            }
            if (!GetLinkShape(shapes, extra.shapeOffset, &shape) || !BoxInView(mesh, shape.header)) {
                continue;
            }
            const int pointCount = shape.header.pointCount;
            POINT* points = m_road.GetPointBuffer(pointCount);
            if (points == nullptr) {
                continue;
            }
            for (int i = 0; i < pointCount; ++i) {
                const LinkShapePoint p = shape.Point(i);
                points[i] = place.FlatOffset(p.x, p.y);
            }
            int count = pointCount;
            if (m_birdsEye) {
                m_view.ApplyBirdsEyePolyline(points, count, 1);
            }
            m_dc.Polyline(points, count);
        }
    }

    // A dot and a text at every node whose position is in view.
    void DrawNodeTexts(const MeshInView& mesh) const {
        const CRoadTable nodes = mesh.data->Nodes();
        const CRoadTable infos = mesh.data->NodeInfos();
        const CMeshPlacement place(m_view, mesh.originX, mesh.originY, 0);
        const std::int32_t nodeCount =
            CRoadNetwork::SumLevelCounts(mesh.directory->nodes.perLevel, kDrawLevel);
        const COLORREF textColour = m_sheet.GetTextColor(m_pos, m_item);
        const COLORREF outlineColour = m_sheet.GetOutlineColor(m_pos, m_item);
        // The node information records follow each other in node order.
        std::int64_t infoOffset = 0;
        for (std::int32_t index = 0; index < nodeCount; ++index) {
            RoadNode node{};
            NodeInfo info{};
            if (!GetRoadNode(nodes, index, &node) || !GetNodeInfo(infos, infoOffset, &info)) {
                return;
            }
            infoOffset += info.Size();
            if (!PointInView(mesh, info.x, info.y)) {
                continue;
            }
            const POINT at = Anchor(place, info.x, info.y);
            const CString text = RoadNodeText(m_bits, index, node.attribute,
                                              (m_bits & NODE_TEXT_NAME) ? info.Name() : CString());
            RECT dot{};
            if (RectInRange(at.x, at.y, kNodeDotSize, kNodeDotSize, &dot)) {
                m_dc.FillSolidRect(&dot, textColour);
            }
            CRect box;
            if (RectInRange(at.x, std::int64_t{at.y} - kNodeTextHeight, kNodeTextWidth, kNodeTextHeight,
                            &box)) {
                DrawOutlinedText(&m_dc, text, &box, kNodeTextFormat, textColour, outlineColour);
            }
        }
    }

    // A text at the middle of every link (the mean of its first and last shape point) in view.
    void DrawLinkTexts(const MeshInView& mesh) const {
        const CRoadTable links = mesh.data->Links();
        const CRoadTable extras = mesh.data->LinkExtras();
        const CRoadTable shapes = mesh.data->Shapes();
        const CMeshPlacement place(m_view, mesh.originX, mesh.originY, 0);
        const std::uint32_t* perLevel = mesh.directory->links.perLevel;
        const std::int32_t linkCount = CRoadNetwork::SumLevelCounts(perLevel, kDrawLevel);
        const COLORREF textColour = m_sheet.GetTextColor(m_pos, m_item);
        const COLORREF outlineColour = m_sheet.GetOutlineColor(m_pos, m_item);
        for (std::int32_t index = 0; index < linkCount; ++index) {
            RoadLink link{};
            RoadLinkExt extra{};
            LinkShape shape{};
            if (!GetRoadLink(links, index, &link) || !GetRoadLinkExt(extras, index, &extra)) {
                return;
            }
            if (!GetLinkShape(shapes, extra.shapeOffset, &shape) || shape.header.pointCount == 0) {
                continue; // no shape, no place for a text
            }
            const LinkShapePoint head = shape.Point(0);
            const LinkShapePoint tail = shape.Point(shape.header.pointCount - 1);
            const std::int32_t x = (head.x + tail.x) / 2;
            const std::int32_t y = (head.y + tail.y) / 2;
            if (!PointInView(mesh, x, y)) {
                continue;
            }
            const POINT at = Anchor(place, x, y);
            RoadLinkTextFields fields;
            fields.index = index;
            fields.attribute = link.attribute;
            fields.level = LevelOf(perLevel, index);
            fields.fromNode = link.fromNode;
            fields.toNode = link.toNode;
            fields.shapeField = shape.header.nameOffset;
            if (m_bits & LINK_TEXT_NAMES) {
                fields.name0 = LinkName(mesh, extra.shapeOffset, 0);
                fields.name1 = LinkName(mesh, extra.shapeOffset, 1);
            }
            const CString text = RoadLinkText(m_bits, fields);
            CRect box;
            if (RectInRange(std::int64_t{at.x} - kLinkTextHalfWidth, std::int64_t{at.y} - kLinkTextHalfHeight,
                            2 * kLinkTextHalfWidth, 2 * kLinkTextHalfHeight, &box)) {
                DrawOutlinedText(&m_dc, text, &box, kLinkTextFormat, textColour, outlineColour);
            }
        }
    }

private:
    // The box of a link's shape against the view's map rectangle, edges included.
    bool BoxInView(const MeshInView& mesh, const LinkShapeHeader& box) const {
        const MapRect& view = m_view.m_MapRect;
        const std::int64_t left = std::int64_t{mesh.originX} + m_view.m_Center.x;
        const std::int64_t bottom = std::int64_t{mesh.originY} + m_view.m_Center.y;
        return left + box.minX <= view.right && left + box.maxX >= view.left &&
               bottom + box.minY <= view.top && bottom + box.maxY >= view.bottom;
    }

    // A mesh-local point against the view's map rectangle, edges included.
    bool PointInView(const MeshInView& mesh, std::int32_t x, std::int32_t y) const {
        const MapRect& view = m_view.m_MapRect;
        const std::int64_t mapX = std::int64_t{x} + mesh.originX + m_view.m_Center.x;
        const std::int64_t mapY = std::int64_t{y} + mesh.originY + m_view.m_Center.y;
        return view.left <= mapX && mapX <= view.right && view.bottom <= mapY && mapY <= view.top;
    }

    // The screen point of a text, warped point by point in bird's-eye view.
    POINT Anchor(const CMeshPlacement& place, std::int32_t x, std::int32_t y) const {
        const POINT flat = place.FlatOffset(x, y);
        int screenX = flat.x;
        int screenY = flat.y;
        if (m_birdsEye) {
            m_view.ApplyBirdsEye(screenX, screenY, BIRDS_EYE_CLIP_TO_HORIZON);
        }
        return POINT{screenX, screenY};
    }

    // The level of a link from the per-level link counts: links are stored level after level.
    static int LevelOf(const std::uint32_t* perLevel, std::int32_t index) {
        for (int level = 1; level < ROAD_LEVEL_COUNT; ++level) {
            if (index < CRoadNetwork::SumLevelCounts(perLevel, level)) {
                return level;
            }
        }
        return ROAD_LEVEL_COUNT;
    }

    // A junction name read from the road file; empty when it cannot be read.
    CString LinkName(const MeshInView& mesh, std::int32_t shapeOffset, int which) const {
        CString name;
        if (!m_road.ReadLinkName(mesh.directoryIndex, shapeOffset, which, &name)) {
            name.Empty();
        }
        return name;
    }

    CRoadNetwork& m_road;
    CDC& m_dc;
    const CMapViewport& m_view;
    CLayerInfo& m_sheet;
    const int m_pos;
    const int m_item;
    const bool m_birdsEye;
    const std::uint8_t m_bits; // the item's visibility byte
};

// Every piece starts with ':'; the joined text drops the first.
void DropLeadingColon(CString& text) {
    if (!text.IsEmpty()) {
        text.Delete(0);
    }
}

// The tables an item code reads; a mesh without one of them is passed over for that item.
bool HasTablesFor(int code, const RoadMeshData& data) {
    if (code == ROAD_ITEM_NODE_TEXT) {
        return !data.Nodes().IsEmpty() && !data.NodeInfos().IsEmpty();
    }
    return !data.Links().IsEmpty() && !data.LinkExtras().IsEmpty() && !data.Shapes().IsEmpty();
}

} // namespace

int CRoadNetwork::DrawMap(CDC* dc, CMapViewport* view, CLayerInfo* sheet, int viewMode, int /*drawFlags*/,
                          char pass) {
    const int pos = sheet->GetLayerPosition(LAYER_ROAD);
    if (pos < 0) {
        return 0;
    }
    const CNaviCommon* common = m_pCommon != nullptr ? m_pCommon : view->m_pCommon;
    if (common == nullptr) {
        return 1; // no mesh arithmetic, nothing to draw
    }
    const std::uint32_t token = Lock();
    m_dwDrawToken = token;
    // Whatever ends the drawing, the meshes that left the view are released and the lock is given back.
    struct FrameEnd {
        CRoadNetwork& road;
        std::uint32_t token;
        ~FrameEnd() {
            road.ReleaseUnused(token);
            road.Unlock(token);
        }
    } frameEnd{*this, token};

    std::uint32_t centreMesh = 0;
    std::int32_t centreX = 0;
    std::int32_t centreY = 0;
    std::int32_t firstColumn = 0;
    std::int32_t firstRow = 0;
    std::int32_t lastColumn = 0;
    std::int32_t lastRow = 0;
    GetVisibleMeshRange(view, kMeshLevel, &centreMesh, &centreX, &centreY, &firstColumn, &firstRow,
                        &lastColumn, &lastRow, 0, 0, 0, 0);
    for (std::int32_t row = firstRow; row <= lastRow; ++row) {
        for (std::int32_t column = firstColumn; column <= lastColumn; ++column) {
            RequestMesh(common->MoveMeshCode(centreMesh, column, row, kMeshLevel), token);
        }
    }
    GetPointBuffer(100);

    const CKeptDrawObjects kept(dc, dc->SelectStockObject(NULL_PEN), dc->SelectStockObject(NULL_BRUSH),
                                dc->SelectStockObject(SYSTEM_FONT));
    const bool birdsEye = viewMode == MAP_VIEW_BIRDS_EYE;
    try {
        for (int item = 0; item < sheet->GetItemCount(pos); ++item) {
            if (!IsDrawnInPass(sheet, pos, item, pass)) {
                continue;
            }
            const int code = sheet->GetItemCode(pos, item);
            const CRoadItemDrawing drawing(*this, *dc, *view, *sheet, pos, item, birdsEye);
            for (int subPass = 0; subPass < 2; ++subPass) {
                CPen* pen = nullptr;
                CBrush* brush = nullptr;
                CFont* font = nullptr;
                int penStyle = 0;
                std::int8_t penPattern = 0;
                if (SelectDrawObjects(sheet, pass, dc, pos, item, subPass, &pen, &brush, &font, 0, &penStyle,
                                      &penPattern) == 0) {
                    continue;
                }
                for (std::int32_t row = firstRow; row <= lastRow; ++row) {
                    for (std::int32_t column = firstColumn; column <= lastColumn; ++column) {
                        const std::uint32_t meshCode =
                            common->MoveMeshCode(centreMesh, column, row, kMeshLevel);
                        MeshCacheEntry* entry = GetMeshData(meshCode, token);
                        if (entry == nullptr ||
                            LoadTables(entry, kDrawTables, kDrawLevel, token) != MESH_LOADED) {
                            continue;
                        }
                        const RoadMeshData* data = RoadMeshDataOf(entry);
                        const RoadMeshEntry* directory = GetMeshEntry(entry->directoryIndex);
                        if (data == nullptr || directory == nullptr || code > ROAD_ITEM_ALL_LINKS ||
                            !HasTablesFor(code, *data)) {
                            continue;
                        }
                        drawing.Draw(code,
                                     MeshInView{data, directory, entry->directoryIndex,
                                                SaturateToInt32(std::int64_t{column} * kMeshSide - centreX),
                                                SaturateToInt32(std::int64_t{row} * kMeshSide - centreY)});
                    }
                }
            }
        }
    } catch (CMemoryException&) {
        // A text that could not be built ends this pass of the layer; the next frame tries again.
    }
    return 1;
}

CString RoadNodeText(int bits, std::int32_t index, std::uint8_t attribute, const CString& name) {
    CString text;
    if (bits & NODE_TEXT_INDEX) {
        text.AppendFormat(u":%d", index);
    }
    if (bits & NODE_TEXT_ATTRIBUTE) {
        text.AppendFormat(u":%d", static_cast<int>(static_cast<std::int8_t>(attribute)));
    }
    if (bits & NODE_TEXT_NAME) {
        text += u":";
        text += name;
    }
    DropLeadingColon(text);
    return text;
}

CString RoadLinkText(int bits, const RoadLinkTextFields& link) {
    CString text;
    if (bits & LINK_TEXT_INDEX) {
        text.AppendFormat(u":%d", link.index);
    }
    if (bits & LINK_TEXT_ATTRIBUTE) {
        text.AppendFormat(u":%d", static_cast<std::int32_t>(link.attribute));
    }
    if (bits & LINK_TEXT_LEVEL) {
        text.AppendFormat(u":%d", link.level);
    }
    if (bits & LINK_TEXT_NODES) {
        text.AppendFormat(u":s%d:e%d", link.fromNode, link.toNode);
    }
    if (bits & LINK_TEXT_NAMES) {
        text += u":[";
        text += link.name0;
        text += u"-";
        text += link.name1;
        text += u"]";
    }
    if (bits & LINK_TEXT_SHAPE_FIELD) {
        text.AppendFormat(u":%d", link.shapeField);
    }
    DropLeadingColon(text);
    return text;
}
