// What the POI layer tests share: a temporary device holding a POI data file, its index files and a style
// sheet written from descriptions, the layer opened on them, and a view over a canvas to draw on.
#pragma once

#include "engine/poi_layer.h"
#include "map/layer_info.h"
#include "map/map_viewport.h"
#include "tests/engine/point_data_scene.h"
#include "tests/platform/draw/gdi_test_canvas.h"
#include "tools/writers/bmp_writer.h"
#include "tools/writers/poi_data_writer.h"
#include "tools/writers/poi_index_writer.h"
#include "tools/writers/style_sheet_writer.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>

// The layer with what the tests look at.
class CPoiProbe : public CPoi {
public:
    using CPoi::CPoi;
    int EntryCount() const { return m_nEntryCount; }
    bool HoldsFrameToken() const { return HoldsToken(m_dwFrameToken); }
};

class PoiScene : public PointDataScene {
protected:
    static constexpr const char16_t* kDataPath = u"\\Storage Card\\POI\\QXPOI.DAT";
    static constexpr const char16_t* kReadingPath = u"\\Storage Card\\POI\\QXPOI.IDX";
    static constexpr const char16_t* kGenrePath = u"\\Storage Card\\POI\\POICATE.IDX";
    static constexpr const char16_t* kAreaPath = u"\\Storage Card\\POI\\POIADDR.IDX";
    static constexpr const char16_t* kDetailedGenrePath = u"\\Storage Card\\POI\\POIGENRE.IDX";
    static constexpr const char16_t* kSheetPath = u"\\Storage Card\\ROAD\\LAYER\\QXLINF.DAT";
    static constexpr const char16_t* kMissingPath = u"\\Storage Card\\POI\\MISSING.IDX";
    static constexpr COLORREF kWhite = RGB(255, 255, 255);

    explicit PoiScene(int width = 400, int height = 240) : m_Canvas(width, height) {}

public:
    // A point of kind 0 at a map position, filed in the mesh that holds it.
    PoiPoint Point(MapPoint at, std::u16string name, std::uint8_t genre = POI_GENRE_RESTAURANT) const {
        PoiPoint point;
        point.mesh = MeshOf(at);
        point.position = at;
        point.genre = genre;
        point.name = std::move(name);
        return point;
    }

protected:
    // Writes the data file and opens the layer on it.
    void Open(const CPoiDataWriter& data) {
        WriteBytes(kDataPath, data.Bytes());
        m_Layer.reset();
        m_Layer = std::make_unique<CPoiProbe>(&m_Common, CString(kDataPath));
    }
    // Writes the data file and every index built from its points, and opens the layer.
    void OpenWithIndexes(const CPoiDataWriter& data, PoiListOrder order = PoiListOrder::Ascending) {
        WriteBytes(kReadingPath, PoiReadingIndexBytes(PoiReadingListsOf(data), order));
        WriteBytes(kGenrePath, PoiGenreIndexBytes(PoiGenreListsOf(data), order));
        WriteBytes(kAreaPath, PoiAreaIndexBytes(PoiAreaListsOf(data), order));
        WriteBytes(kDetailedGenrePath, PoiDetailedGenreIndexBytes(PoiDetailedGenreListsOf(data), order));
        Open(data);
    }

    void LoadSheet(std::string_view text, const StyleBlobs& blobs = {}) {
        WriteStyleSheet(m_Device, kSheetPath, text, blobs);
        m_Sheet = std::make_unique<CLayerInfo>(&m_Common, CString(kSheetPath));
        ASSERT_EQ(m_Sheet->SelectLayerSet(0, 0), 0);
    }
    // The map centre drawn at the middle of the canvas.
    void Show(MapPoint centre, double scale, int mode = MAP_VIEW_FLAT) {
        const CRect screen(0, 0, m_Canvas.Width(), m_Canvas.Height());
        const CPoint middle(m_Canvas.Width() / 2, m_Canvas.Height() / 2);
        m_View.SetViewport(&screen, &middle, &centre, scale, 0.0);
        m_View.SetMode(mode);
    }
    // One frame of the layer, the label grids laid over the view first as the engine does; the passes
    // given (all of "PLplMmCc" by default).
    int DrawFrame(std::string_view passes = STYLE_PASS_LETTERS) {
        m_Canvas.Fill(kWhite);
        const MapRect& area = m_View.m_MapRect;
        m_Sheet->InitLabelGrids(CRect(area.left, area.top, area.right, area.bottom), m_View.m_dScale);
        const int prepared = m_Layer->PrepareDraw(&m_View, m_Sheet.get());
        for (const char pass : passes) {
            m_Layer->Draw(CDC::FromHandle(m_Canvas.dc), &m_View, m_Sheet.get(), m_View.GetMode(), 0, pass);
        }
        EXPECT_EQ(m_Layer->EndDraw(), 0);
        return prepared;
    }

    CMapViewport m_View{&m_Common};
    TestCanvas m_Canvas;
    std::unique_ptr<CLayerInfo> m_Sheet;
    std::unique_ptr<CPoiProbe> m_Layer;
};

// A square picture of one colour for a sheet's symbol, its hot spot in the middle.
inline StyleBlobs SquareSymbolBlobs(COLORREF colour, int side = 5) {
    const std::string bmp = WriteBmp(side, side, 24, [colour](int, int) { return colour; });
    return StyleBlobs{{"square", std::vector<std::uint8_t>(bmp.begin(), bmp.end())}};
}
