// What the drawing tests of the building and delivery maps share: a temporary device with a style sheet, a
// view over level-3 mesh 53394567 and its neighbours, and a canvas to draw on.
#pragma once

#include "common/navi_common.h"
#include "map/layer_info.h"
#include "map/map_viewport.h"
#include "platform/draw/cdc.h"
#include "platform/draw/gdi_png.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/fixtures/temp_device.h"
#include "tests/platform/draw/gdi_test_canvas.h"
#include "tools/writers/style_sheet_writer.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>

// The mesh the scenes are built around, and its second-level mesh and place in it (U = 7, V = 6).
constexpr std::uint32_t kSceneMesh = 53394567;

class CStepMapScene {
public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;

    CStepMapScene() : m_View(&m_Common) {
        m_Common.MeshToPoint(533945, 7000, 6000, &m_Corner);
        ShowMeshPoint(500, 500, 1.0);
    }

    // The south-west corner of kSceneMesh in map units.
    MapPoint Corner() const { return m_Corner; }

    // Centres the flat view at a point given in map units from the scene mesh's corner.
    void ShowMeshPoint(std::int32_t x, std::int32_t y, double scale) {
        const CRect screen(0, 0, kWidth, kHeight);
        const CPoint centerScreen(kWidth / 2, kHeight / 2);
        const MapPoint center{m_Corner.x + x, m_Corner.y + y};
        m_View.SetViewport(&screen, &centerScreen, &center, scale, 0.0);
    }

    // Writes the style sheet, loads it and selects its first record; the label grids are laid over the view.
    void LoadStyle(std::string_view text) {
        WriteStyleSheet(m_Device, u"\\Storage Card\\layer\\layer.dat", text);
        m_Sheet = std::make_unique<CLayerInfo>(&m_Common, CString(u"\\Storage Card\\layer\\layer.dat"));
        ASSERT_EQ(m_Sheet->SelectLayerSet(0, 0), 0);
        StartFrame();
    }
    // Lays the label grids over the view, as the frame loop does before the layers draw.
    void StartFrame() {
        const MapRect& r = m_View.m_MapRect;
        m_Sheet->InitLabelGrids(CRect(r.left, r.top, r.right, r.bottom), m_View.m_dScale);
    }

    CDC* Dc() { return CDC::FromHandle(m_Canvas.dc); }
    TestCanvas& Canvas() { return m_Canvas; }
    CMapViewport& View() { return m_View; }
    CLayerInfo* Sheet() { return m_Sheet.get(); }
    CNaviCommon& Common() { return m_Common; }
    const CTempDevice& Device() const { return m_Device; }

    // Screen point of a place in half units of the scene mesh, as the layers place shape points.
    POINT ScreenOf(int hx, int hy) const {
        const double dx = hx * 0.5 + (m_Corner.x - m_View.m_Center.x);
        const double dy = hy * 0.5 + (m_Corner.y - m_View.m_Center.y);
        return POINT{m_View.m_CenterScreen.x + static_cast<int>(dx * m_View.m_fA + dy * m_View.m_fD),
                     m_View.m_CenterScreen.y - static_cast<int>(dy * m_View.m_fB - dx * m_View.m_fC)};
    }

    // Keeps the canvas as a PNG in MAPLARK_SAMPLE_DIR when it is set, for a person to look at; otherwise the
    // PNG is written to a temporary folder, read back and removed.
    void KeepPng(const std::string& name) {
        const CPictureFolder folder(m_Device.Base() / "samples");
        ASSERT_TRUE(WriteBitmapPng(m_Canvas.bitmap, (folder / name).string()));
        EXPECT_GT(std::filesystem::file_size(folder / name), 0u);
    }

private:
    CTempDevice m_Device;
    CNaviCommon m_Common;
    MapPoint m_Corner{0, 0};
    CMapViewport m_View;
    std::unique_ptr<CLayerInfo> m_Sheet;
    TestCanvas m_Canvas{kWidth, kHeight};
};
