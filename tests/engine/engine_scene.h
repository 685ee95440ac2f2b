// What the engine facade tests share: a temporary device that is the program folder, the common services,
// and an engine built on them whose default data-file paths lie on that device; a canvas to draw on.
#pragma once

#include "common/navi_common.h"
#include "engine/navi_engine.h"
#include "map/map_viewport.h"
#include "tests/fixtures/temp_device.h"
#include "tests/platform/draw/gdi_test_canvas.h"
#include "tools/writers/style_sheet_writer.h"

#include <gtest/gtest.h>
#include <memory>
#include <string_view>

class EngineScene : public testing::Test {
protected:
    // The engine's default paths, below the program folder.
    static constexpr const char16_t* kSheetPath = u"\\Storage Card\\layer\\layer.dat";
    static constexpr const char16_t* kBasePath = u"\\Storage Card\\map_data\\japanall.map";
    static constexpr const char16_t* kCityPath = u"\\Storage Card\\map_data\\city.map";
    static constexpr const char16_t* kPoiPath = u"\\Storage Card\\poi_data\\poi.dat";
    static constexpr COLORREF kWhite = RGB(255, 255, 255);

    explicit EngineScene(int width = 400, int height = 240) : m_Canvas(width, height) {
        m_Dc.Attach(m_Canvas.dc);
    }
    ~EngineScene() override {
        m_Engine.reset();
        m_Dc.Detach();
    }

    // Writes the style sheet at the engine's default path and builds the engine.
    void Start(std::string_view sheet, const StyleBlobs& blobs = {}) {
        WriteStyleSheet(m_Device, kSheetPath, sheet, blobs);
        m_Engine = std::make_unique<CNaviEngine>(&m_Common);
    }
    // The map centre drawn at the middle of the canvas.
    void Show(MapPoint centre, double scale, int mode = MAP_VIEW_FLAT, double heading = 0.0) {
        const CRect screen(0, 0, m_Canvas.Width(), m_Canvas.Height());
        const CPoint middle(m_Canvas.Width() / 2, m_Canvas.Height() / 2);
        m_Engine->SetViewMode(mode);
        m_Engine->SetView(&screen, &middle, &centre, scale, heading);
    }
    int Draw() { return m_Engine->DrawMap(&m_Dc, 0); }

    CTempDevice m_Device;
    CNaviCommon m_Common;
    TestCanvas m_Canvas;
    CDC m_Dc;
    std::unique_ptr<CNaviEngine> m_Engine;
};
