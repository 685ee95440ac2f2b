// The world of the raster mountain map tests: the tile folder on the temporary device, a CYamaMap over it,
// the canvas it draws into, and the elevation grids of TerrainScene for the shading.
#pragma once

#include "terrain/yama_map.h"
#include "tests/terrain/terrain_scene.h"
#include "tools/writers/yama_bitmap_writer.h"
#include "tools/writers/yama_tile_writer.h"

#include <filesystem>
#include <string>

// A decoded tile: its bitmap headers and pixels, and what the header reader and decoder answered.
struct DecodedTile {
    int result = 0; // the header reader's result when it failed, else the decoder's
    BITMAPFILEHEADER fileHeader{};
    BITMAPINFOHEADER infoHeader{};
    std::vector<std::uint8_t> pixels;

    int Stride() const { return (infoHeader.biWidth * 3 + 3) / 4 * 4; }
    // Pixel (x, y), y = 0 the bottom row.
    COLORREF At(int x, int y) const {
        const std::uint8_t* p = &pixels.at(static_cast<std::size_t>(y * Stride() + 3 * x));
        return RGB(p[2], p[1], p[0]);
    }
};

inline COLORREF PaletteColour(const YamaPaletteEntry& entry) {
    return RGB(entry.red, entry.green, entry.blue);
}

class YamaScene : public TerrainScene {
protected:
    static constexpr const char16_t* kTileFolder = u"\\Storage Card\\map_data\\yamamap\\";
    static constexpr COLORREF kMissingGrey = RGB(192, 192, 192);

    explicit YamaScene(int width = 200, int height = 160) : TerrainScene(width, height) {}

    void WriteTiles(const CYamaTileFileWriter& writer) const { writer.Write(m_Device, kTileFolder); }
    void WriteBitmap(const BmpFileDesc& bitmap, MapPoint inside) const {
        m_Device.WriteFile(std::u16string(kTileFolder) + YamaBitmapRelativePath(inside), bitmap.Bytes());
    }
    // The host file of a tile file below the tile folder.
    std::filesystem::path HostTilePath(const std::u16string& relative) const {
        std::filesystem::path path = m_Device.Card() / "map_data" / "yamamap";
        std::u16string part;
        for (const char16_t ch : relative + u"\\") {
            if (ch == u'\\') {
                path /= std::filesystem::path(part);
                part.clear();
            } else {
                part += ch;
            }
        }
        return path;
    }

    // Draws the map over the whole canvas.
    void DrawYama(MapPoint centre, double scale, int mode, int factor = 1, CSeaLevel50* heights = nullptr) {
        const RECT view{0, 0, m_Canvas.Width(), m_Canvas.Height()};
        m_Yama.Draw(&m_Dc, centre, view, scale, mode, factor, heights);
    }

    // Reads the tile of a compressed file (header, then decoder) as a load does.
    DecodedTile Decode(const std::vector<std::uint8_t>& bytes, int mode, int column, int row) {
        m_Device.WriteFile(u"\\Storage Card\\tile.bin", std::string(bytes.begin(), bytes.end()));
        DecodedTile tile;
        CBoundedFile file;
        EXPECT_TRUE(file.Open(CString(u"\\Storage Card\\tile.bin")));
        tile.result = m_Yama.ReadTileHeader(mode, file, &tile.fileHeader, &tile.infoHeader, tile.pixels);
        if (tile.result == YAMA_LOAD_OK) {
            tile.result = m_Yama.DecodeSubTile(mode, m_Yama.GetShading(), m_Yama.GetFlag2(), tile.pixels,
                                               file, column, row);
        }
        return tile;
    }
    DecodedTile DecodeBitmap(const std::string& bytes, int factor) {
        m_Device.WriteFile(u"\\Storage Card\\tile.bmp", bytes);
        DecodedTile tile;
        CBoundedFile file;
        EXPECT_TRUE(file.Open(CString(u"\\Storage Card\\tile.bmp")));
        tile.result = m_Yama.ReadGm4Header(factor, file, &tile.fileHeader, &tile.infoHeader, tile.pixels);
        if (tile.result == YAMA_LOAD_OK) {
            tile.result = m_Yama.DecodeGm4Bitmap(factor, tile.pixels, file);
        }
        return tile;
    }

    std::vector<COLORREF> CanvasPixels() const {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < m_Canvas.Height(); ++y) {
            for (int x = 0; x < m_Canvas.Width(); ++x) {
                pixels.push_back(m_Canvas.At(x, y));
            }
        }
        return pixels;
    }

    // Pixels of the canvas that are neither the background nor grey: text and lines drawn dark.
    int CountDarkIn(const RECT& area) const {
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                const COLORREF c = m_Canvas.At(x, y);
                count += GetRValue(c) < 0x80 && GetGValue(c) < 0x80 && GetBValue(c) < 0x80;
            }
        }
        return count;
    }

    CYamaMap m_Yama{&m_Common, CString(kTileFolder)};
};
