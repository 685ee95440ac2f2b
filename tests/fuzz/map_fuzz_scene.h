// What the map layer harnesses share: a style sheet written once, a view and a small canvas. Each input is a
// map file for a fresh layer, drawn in every pass of a few views (flat and bird's-eye, far and near).
#pragma once

#include "common/navi_common.h"
#include "map/layer_info.h"
#include "map/map_viewport.h"
#include "platform/base/exceptions.h"
#include "platform/draw/cdc.h"
#include "tests/fixtures/bitmap_dc.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tools/writers/bmp_writer.h"
#include "tools/writers/style_sheet_writer.h"
#include "tools/writers/vector_map_writer.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

// One view of a frame: its centre and scale (pixels per map unit), flat or bird's-eye, and the style column.
struct MapFuzzView {
    MapPoint centre;
    double scale;
    int mode = MAP_VIEW_FLAT;
    int column = 0;
};

class CMapFuzzScene {
public:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 96;

    // The sheet may name the symbol "dot", a 5 x 5 square with its hot spot in the middle.
    explicit CMapFuzzScene(std::string_view styleText) : m_View(&m_Common), m_Canvas(kWidth, kHeight) {
        const std::string dot = WriteBmp(5, 5, 24, [](int, int) { return RGB(255, 0, 0); });
        WriteStyleSheet(FuzzDevice(), kSheetPath, styleText,
                        StyleBlobs{{"dot", std::vector<std::uint8_t>(dot.begin(), dot.end())}});
        m_Sheet = std::make_unique<CLayerInfo>(&m_Common, CString(kSheetPath));
        m_Dc.Attach(m_Canvas.dc);
    }
    ~CMapFuzzScene() { m_Dc.Detach(); }
    CMapFuzzScene(const CMapFuzzScene&) = delete;
    CMapFuzzScene& operator=(const CMapFuzzScene&) = delete;

    // Selects the view's style column, shows the view on a white canvas and lays the label grids over it, as
    // the frame loop does before the layers draw.
    void Show(const MapFuzzView& view) {
        m_Sheet->SelectLayerSet(0, view.column);
        const CRect screen(0, 0, kWidth, kHeight);
        const CPoint middle(kWidth / 2, kHeight / 2);
        m_View.SetViewport(&screen, &middle, &view.centre, view.scale,
                           view.mode == MAP_VIEW_FLAT ? 0.0 : 30.0);
        m_View.SetMode(view.mode);
        m_Canvas.Fill(RGB(255, 255, 255));
        const MapRect& area = m_View.m_MapRect;
        m_Sheet->InitLabelGrids(CRect(area.left, area.top, area.right, area.bottom), m_View.m_dScale);
    }

    // Runs draw(pass) for every pass letter of a frame.
    template <typename Draw>
    static void EachPass(Draw draw) {
        for (const char pass : std::string_view(STYLE_PASS_LETTERS)) {
            draw(pass);
        }
    }

    // A frame of every pass in each view, for a layer drawn as the engine facade draws the city, middle, top
    // and building maps: PrepareDraw, DrawMap for each pass, EndDraw.
    template <typename Layer>
    void DrawFrames(Layer& layer, std::initializer_list<MapFuzzView> views) {
        for (const MapFuzzView& view : views) {
            Show(view);
            layer.PrepareDraw(View(), Sheet());
            EachPass([&](char pass) { layer.DrawMap(Dc(), View(), Sheet(), Mode(), 0, pass); });
            layer.EndDraw();
        }
    }

    CNaviCommon* Common() { return &m_Common; }
    CMapViewport* View() { return &m_View; }
    CLayerInfo* Sheet() { return m_Sheet.get(); }
    CDC* Dc() { return &m_Dc; }
    int Mode() const { return m_View.GetMode(); }

private:
    static constexpr const char16_t* kSheetPath = u"\\Storage Card\\layer\\layer.dat";

    CNaviCommon m_Common;
    CMapViewport m_View;
    BitmapDC m_Canvas;
    CDC m_Dc;
    std::unique_ptr<CLayerInfo> m_Sheet;
};

// The items every vector map harness styles for its layer: areas with a second brush (a shadow), lines with
// a second pen, dashed and ticked lines, marks and texts with a symbol, outlined texts.
inline std::string VectorFuzzStyle(int layerId, int columns = 1) {
    std::string text = "sheet 1 " + std::to_string(columns) + R"(
pen edge #7a6a5a
pen road #f8d070 width=3
pen roadcase #806040 width=5
pen rail #404040 style=ticks pattern=0x35
pen lane #a09080 style=dashes pattern=0x04
brush ground #f2efe6
brush block #e0d6c8
brush shade #b0a8a0
font town 14 bold face=ＭＳ ゴシック
font small 12 outlined face=ＭＳ ゴシック
symbol dot hot=2,2 image=dot
record 0 * cells=0:32,1:24
layer )" + std::to_string(layerId) +
                       R"(
item 0 P pen=edge brush=ground brush2=shade
item 1 p pen=edge brush=block brush2=shade
item 2 L pen=road pen2=roadcase
item 3 L pen=rail
item 4 l pen=lane
item 5 M pen=edge brush=block symbol=dot grid=1 place=33
item 6 C font=town text=#202020 symbol=dot grid=0 place=33 place2=53
item 7 c font=small text=#303030 outline=#ffffff symbol=dot grid=-1 place=11
)";
    return text;
}

// One record of every kind that style has, in the 16-bit forms of the base and city maps, in a mesh whose
// records count 10000 units a side.
inline void AddFuzzFeatures(CVectorMapWriter& writer, std::uint32_t mesh) {
    writer.Area(mesh, 0, ShortRect(0, 0, 10000, 10000))
        .Area(mesh, 1, ShortRect(2000, 2000, 4000, 3000), {1, 0, 1})
        .Line(mesh, 2, {{0, 5000}, {6000, 5200}, {10000, 5000}})
        .Line(mesh, 3, {{5000, 0}, {5100, 10000}})
        .Line(mesh, 4, {{100, 100}, {9000, 9000}})
        .Mark(mesh, 5, 3000, 7000, 45)
        .Text(mesh, 6, 5000, 5000, u"駅前")
        .Text(mesh, 7, 7000, 2000, u"Kawa");
}
