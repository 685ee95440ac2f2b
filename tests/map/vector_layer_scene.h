// A small world in which the vector map layers draw for a test: a temporary device holding map files and a
// style sheet written from descriptions, a view over a canvas (400 x 240 unless said otherwise), and the
// frame loop of the engine facade for the city and base map layers.
#pragma once

#include "common/navi_common.h"
#include "map/base_map.h"
#include "map/city_map.h"
#include "map/layer_info.h"
#include "map/map_viewport.h"
#include "tests/fixtures/temp_device.h"
#include "tests/platform/draw/gdi_test_canvas.h"
#include "tools/writers/bmp_writer.h"
#include "tools/writers/style_sheet_writer.h"
#include "tools/writers/vector_map_writer.h"

#include <gtest/gtest.h>
#include <memory>
#include <string_view>

// The picture "dot" of a sheet's symbol: a 5 x 5 square of the colour, its hot spot (2, 2) in the middle.
inline StyleBlobs DotSymbolBlobs(COLORREF colour) {
    const std::string bmp = WriteBmp(5, 5, 24, [colour](int, int) { return colour; });
    return StyleBlobs{{"dot", std::vector<std::uint8_t>(bmp.begin(), bmp.end())}};
}

class VectorLayerScene : public testing::Test {
protected:
    static constexpr const char16_t* kSheetPath = u"\\Storage Card\\layer\\layer.dat";
    static constexpr const char16_t* kBasePath = u"\\Storage Card\\map_data\\japanall.map";
    static constexpr const char16_t* kCityPath = u"\\Storage Card\\map_data\\city.map";
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 240;
    static constexpr COLORREF kWhite = RGB(255, 255, 255);

    explicit VectorLayerScene(int width = kWidth, int height = kHeight) : m_Canvas(width, height) {
        m_Dc.Attach(m_Canvas.dc);
    }
    ~VectorLayerScene() override { m_Dc.Detach(); }

    void LoadSheet(std::string_view text, const StyleBlobs& blobs = {}) {
        WriteStyleSheet(m_Device, kSheetPath, text, blobs);
        m_Sheet = std::make_unique<CLayerInfo>(&m_Common, CString(kSheetPath));
        ASSERT_EQ(m_Sheet->SelectLayerSet(0, 0), 0);
    }
    void SelectColumn(int column) { ASSERT_EQ(m_Sheet->SelectLayerSet(0, column), 0); }

    // The map centre drawn at the middle of the canvas.
    void Show(MapPoint centre, double scale, int mode = MAP_VIEW_FLAT, double rotation = 0.0) {
        const CRect screen(0, 0, m_Canvas.Width(), m_Canvas.Height());
        const CPoint middle(m_Canvas.Width() / 2, m_Canvas.Height() / 2);
        m_View.SetViewport(&screen, &middle, &centre, scale, rotation);
        m_View.SetMode(mode);
    }

    // The flat screen point of a map point.
    POINT Screen(MapPoint point) const {
        POINT out{};
        m_View.MapToScreen(&point, &out, BIRDS_EYE_CLIP_NONE);
        return out;
    }
    COLORREF At(MapPoint point) const {
        const POINT p = Screen(point);
        return m_Canvas.At(p.x, p.y);
    }

    // The level-4 code of the mesh holding a map point.
    std::uint32_t CityMesh(std::int32_t x, std::int32_t y) const {
        std::uint32_t code = 0;
        m_Common.GetMeshCode(x, y, CITY_MAP_MESH_LEVEL, &code, nullptr, nullptr);
        return code;
    }

    // The frame's label grids, laid as the engine facade does before the layers draw.
    void InitLabels() {
        const MapRect& area = m_View.m_MapRect;
        m_Sheet->InitLabelGrids(CRect(area.left, area.top, area.right, area.bottom), m_View.m_dScale);
    }

    // One frame of the engine facade with the layers given (either may be null): the city map stands in for
    // the base map when every mesh of its view is in its file or it is the record's first layer; otherwise
    // the base map is drawn and the city map is left out of passes P, L and p and drawn four times in pass l.
    // Answers the city map's PrepareDraw (-1 without it).
    int DrawFrame(CCityMap* city, CBaseMap* base, int fillFlag = 1) {
        InitLabels();
        const int cityResult = city != nullptr ? city->PrepareDraw(&m_View, m_Sheet.get()) : -1;
        const bool cityFirst = m_Sheet->GetLayerId(0) == LAYER_CITY_MAP;
        const bool cityStandsIn = city != nullptr && (cityResult == 0 || cityFirst);
        const bool drawBase = base != nullptr && !cityStandsIn;
        if (drawBase) {
            base->PrepareDraw(&m_View, m_Sheet.get(), LAYER_BASE_MAP);
        }
        const int mode = m_View.GetMode();
        for (const char pass : std::string_view("PLplMmCc")) {
            for (int pos = 0; pos < m_Sheet->GetLayerCount(); ++pos) {
                const int id = m_Sheet->GetLayerId(pos);
                if (id == LAYER_BASE_MAP && drawBase) {
                    base->DrawMap(&m_Dc, &m_View, m_Sheet.get(), mode, 0, pass, fillFlag);
                } else if (id == LAYER_CITY_MAP && city != nullptr) {
                    if (cityStandsIn || std::string_view("MmCc").find(pass) != std::string_view::npos) {
                        city->DrawMap(&m_Dc, &m_View, m_Sheet.get(), mode, 0, pass);
                    } else if (pass == 'l') {
                        for (const char late : std::string_view("PLpl")) {
                            city->DrawMap(&m_Dc, &m_View, m_Sheet.get(), mode, 0, late);
                        }
                    }
                }
            }
        }
        if (drawBase) {
            base->EndDraw();
        }
        if (city != nullptr) {
            city->EndDraw();
        }
        return cityResult;
    }

    void Clear() { m_Canvas.Fill(kWhite); }

    // Pixels of text drawn in a dark colour, its smoothed edges included.
    int CountDark() const {
        int count = 0;
        for (int y = 0; y < m_Canvas.Height(); ++y) {
            for (int x = 0; x < m_Canvas.Width(); ++x) {
                const COLORREF c = m_Canvas.At(x, y);
                count += GetRValue(c) < 0x80 && GetGValue(c) < 0x80 && GetBValue(c) < 0x80;
            }
        }
        return count;
    }

    CTempDevice m_Device;
    CNaviCommon m_Common;
    CMapViewport m_View{&m_Common};
    TestCanvas m_Canvas;
    CDC m_Dc;
    std::unique_ptr<CLayerInfo> m_Sheet;
};
