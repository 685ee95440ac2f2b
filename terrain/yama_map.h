// CYamaMap: the raster mountain map. It draws the pre-rendered tiles of terrain/yama_tile_format.h over a
// view: it finds the tiles that cover the view, loads them through a tile cache, shades the tiles of the
// modes 102 to 104 from the 50-unit elevation grid when relief shading is on, and stretches every tile onto
// its place; a place without a tile is drawn grey with a notice. It also holds the display settings.
//
// The engine facade owns one CYamaMap, created with the tile folder on its first raster-map operation. It
// forwards the settings and the existence tests, resets the cache, and draws the map with Draw, passing
// its CSeaLevel50 (or none) for the shading.
//
// The cache has 16 slots, and grows for a frame whose view needs more tiles, so that a tile of the view
// is loaded once and stays while it is shown; beyond YAMA_MAX_TILE_SLOTS the frame is drawn in parts, each
// loaded and drawn before the next. A tile whose header, tables or data cannot be trusted is refused and
// drawn as missing.
//
// Not thread-safe: the thread that draws the map uses it.
#pragma once

#include "common/bounded_file.h"
#include "common/map_point.h"
#include "platform/base/cstring.h"
#include "platform/draw/cdc.h"
#include "terrain/elevation_grid_layer.h"
#include "terrain/yama_tile_format.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class CNaviCommon;
class CSeaLevel50;

// Results of a tile load and of its header readers and decoders.
constexpr int YAMA_LOAD_OK = 0;
constexpr int YAMA_LOAD_NO_FILE = -2;     // the tile file does not open
constexpr int YAMA_LOAD_NO_MEMORY = 1;    // the pixel buffer cannot be had
constexpr int YAMA_LOAD_REFUSED = 2;      // a header field, a table entry or the data is out of its range
constexpr int YAMA_LOAD_NO_SCRATCH = 801; // a scratch buffer cannot grow
// Any other result is zlib's error for a stream that does not inflate to the image.

// The slots a cache starts with, and the most it grows to for one frame.
constexpr std::size_t YAMA_CACHE_SLOTS = 16;
constexpr std::size_t YAMA_MAX_TILE_SLOTS = 128;

// The largest tile drawn, in pixels either way; a view at a larger scale is not drawn.
constexpr double YAMA_MAX_TILE_PIXELS = 1 << 20;

// The age of a tile just loaded or drawn again; every draw lowers it by 1 down to 0.
constexpr std::int32_t YAMA_FRESH_AGE = 10;

// One decoded tile: a 24-bit bottom-up bitmap.
struct TileCacheSlot {
    std::uint64_t code = 0; // 0: empty
    std::int32_t age = 0;
    BITMAPFILEHEADER fileHeader{};
    BITMAPINFOHEADER infoHeader{};
    std::vector<std::uint8_t> pixels; // rows of the stride in the file header's size, blue, green, red
    std::int32_t mode = 0;
    std::int32_t factor = 0;
    // Holds a tile of the part of the frame being drawn, which no other tile of it may take.
    bool inFrame = false;
};

// How the relief shading divides a tile of a compressed level: the height block (int16 metres) that
// covers it, taken from that many samples of the 50-unit grid each way, and the cells of the image between
// block corners. The light factor grid is one smaller than the block each way.
struct YamaShadeLayout {
    int mode;
    int blockRows;
    int blockColumns;
    int cellRows;
    int cellColumns;
};

constexpr YamaShadeLayout YAMA_SHADE_LAYOUTS[] = {
    {YAMA_MODE_GM1, 12, 12, 10, 10},
    {YAMA_MODE_GM2, 22, 22, 20, 20},
    {YAMA_MODE_GM3, 25, 30, 23, 28},
};

// The layout of a compressed level, or null.
const YamaShadeLayout* FindShadeLayout(int mode);

// The rest of a map point inside its tile, and the tile's code: the digits of the first-level mesh (row,
// column), the middle pair and the tile's row and column inside its file.
struct YamaTileDigits {
    std::int64_t y1 = 0;
    std::int64_t x1 = 0;
    std::int64_t y2 = 0;
    std::int64_t x2 = 0;
    std::int64_t yt = 0;
    std::int64_t xt = 0;
};

class CYamaMap {
public:
    // The colour table is built here; CMemoryException when it cannot be had.
    CYamaMap(CNaviCommon* common, CString folder);
    ~CYamaMap();
    CYamaMap(const CYamaMap&) = delete;
    CYamaMap& operator=(const CYamaMap&) = delete;

    // ---- Display settings. Each empties the tile cache, even when the value does not change.
    // Relief shading, and the second switch of the brown palette colour: on when the low byte is 1.
    void SetShading(int on);
    void SetFlag2(int on);
    void SetLightAzimuth(std::int16_t degrees);
    void SetLightAltitude(std::int16_t degrees);
    int GetShading() const { return m_Shading; }
    int GetFlag2() const { return m_Flag2; }

    // ---- Tile codes and files
    // The tile of map units (x, y) at the mode's level, and the rest of the point inside it (written only
    // when both are given). 0, or 1 for a mode outside 102 to 105 (nothing written).
    static int GetTileCode(int x, int y, int mode, std::uint64_t* code, std::int32_t* remainderX,
                           std::int32_t* remainderY);
    // Tile columns east and rows north from one tile to another of the level: 0, or 1 for another mode.
    static int GetTileDelta(std::uint64_t codeFrom, std::uint64_t codeTo, int mode, std::int32_t* dx,
                            std::int32_t* dy);
    // The tile dx columns east and dy rows north of a tile; 0 for another mode.
    static std::uint64_t OffsetTileCode(std::uint64_t code, int dx, int dy, int mode);
    static YamaTileDigits SplitTileCode(std::uint64_t code, int mode);
    // The path of the file that holds the tile; empty for another mode.
    CString GetTileFileName(std::uint64_t code, int mode) const;
    // Whether the file holding the tile of the position exists as a file (whether it holds data for that
    // tile is not looked at); false for a mode outside 102 to 105.
    bool TileExists(int x, int y, int mode) const;
    bool TileExistsAtLatLon(double latitude, double longitude, int mode) const;

    // ---- Decoding into a slot's bitmap
    // The header of a compressed file (read from its start): checks every field, sizes the pixel buffer to
    // (width + 1) x 3 x height bytes and fills the bitmap headers. YAMA_LOAD_OK, YAMA_LOAD_NO_MEMORY or
    // YAMA_LOAD_REFUSED.
    int ReadTileHeader(int mode, CBoundedFile& file, BITMAPFILEHEADER* fileHeader,
                       BITMAPINFOHEADER* infoHeader, std::vector<std::uint8_t>& pixels);
    // Decodes the tile of the column and row of the file into the pixel buffer sized by ReadTileHeader, the
    // brown palette colour switched by shading and the second switch. YAMA_LOAD_OK, YAMA_LOAD_REFUSED,
    // YAMA_LOAD_NO_SCRATCH or zlib's error.
    int DecodeSubTile(int mode, int shading, int secondSwitch, std::vector<std::uint8_t>& pixels,
                      CBoundedFile& file, int column, int row);
    // The same for a ".GM4" file reduced by an integer factor of at least 1: every factor-th row and column.
    int ReadGm4Header(int factor, CBoundedFile& file, BITMAPFILEHEADER* fileHeader,
                      BITMAPINFOHEADER* infoHeader, std::vector<std::uint8_t>& pixels);
    int DecodeGm4Bitmap(int factor, std::vector<std::uint8_t>& pixels, CBoundedFile& file);

    // ---- Relief shading of decoded tiles of the modes 102 to 104
    // Fills entry index of the colour table (the colour of that many metres) for the scale: 0, -1 for an
    // index outside 0 to 7999, -2 for a scale outside 5 to 120 (nothing written).
    int BuildColourEntry(int index, int scale);
    // Fills the mode's height block for the tile at (column, row) of the second-level mesh (modes 102 and
    // 103: its position in the mesh's tiles; 104: its position in the first-level mesh's tiles) from the
    // grid, which may be absent. Samples the grid cannot give are sea level (0 m).
    void GatherHeights(int mode, CSeaLevel50* heights, std::uint32_t mesh, int column, int row);
    // The light factor of a cell, between -1 and 1: the cosine of the angle between the light and the
    // surface through h0 and its neighbours h1 (east) and h2 (south), in metres 50 units apart.
    static double ComputeShadeFactor(std::int16_t h0, std::int16_t h1, std::int16_t h2, int azimuthArgument,
                                     int altitude);
    // Shades the decoded tile of the mode's last header from its height block; white pixels first take the
    // colour of the height. Result 0.
    int ShadeTile(int mode, std::vector<std::uint8_t>& pixels, int azimuth, int altitude, int offset);
    // A grid sample in whole metres; 0 for no data.
    static std::int16_t HeightToMetres(std::uint16_t sample);

    // ---- Drawing
    // Draws the tiles of the mode covering the view, the view's centre point at the middle of the rectangle
    // (which starts at 0, 0), at scale pixels per map unit east-west; factor reduces ".GM4" tiles. Nothing is
    // drawn for another mode, or at a scale at which a tile is under a pixel or beyond YAMA_MAX_TILE_PIXELS.
    void Draw(CDC* dc, MapPoint centre, const RECT& viewRect, double scale, int mode, int factor,
              CSeaLevel50* heights);

    // ---- The tile cache
    // Frees the tiles and the scratch buffers and starts again with 16 empty slots.
    void ResetCache();
    void InitCache();
    void FreeCachedTiles();
    void AgeCache();
    // The first slot holding the tile, or null.
    TileCacheSlot* FindCachedTile(std::uint64_t code, int mode);
    // The slot for a wanted tile: the one holding it, else the youngest of those of another mode or factor,
    // else the youngest; never one that holds another tile of the part of the frame being drawn.
    TileCacheSlot* SelectCacheSlot(std::uint64_t code, int mode, int factor);
    // Loads a tile into the slot (shaded when shading is on): the decoders' result, YAMA_LOAD_NO_FILE (the
    // slot unchanged) or YAMA_LOAD_OK. Any other failure leaves the slot empty.
    int LoadTile(std::uint64_t code, int mode, int factor, CSeaLevel50* heights, TileCacheSlot* slot);
    // Fills one-pixel strips along the inside of the rectangle, top, right, bottom and left, stopping at the
    // first that fails.
    BOOL DrawFrame(CDC* dc, const RECT& rect, CBrush* brush);

    // ---- For inspection
    const std::vector<TileCacheSlot>& GetCacheSlots() const { return m_TileCache; }
    const std::vector<ReliefColour>& GetColourTable() const { return m_ColourTable; }
    // The mode's height block, row-major from the south-west, as the last gathering left it.
    std::span<const std::int16_t> GetHeightBlock(int mode) const;

private:
    // The fields of a compressed file's header that decoding uses.
    struct TileHeader {
        int width = 0;
        int height = 0;
        std::array<std::array<std::uint8_t, 3>, YAMA_PALETTE_SIZE> palette{}; // red, green, blue
    };
    // The header in the mode's header buffer; false when a field is out of its range.
    bool ParseTileHeader(int mode, TileHeader* header) const;
    // Reads a compressed file's header from its start into the mode's header buffer and parses it.
    bool ReadHeaderBuffer(int mode, CBoundedFile& file, TileHeader* header);
    std::vector<std::uint8_t>& HeaderBuffer(int mode);
    std::vector<std::int16_t>& HeightBlock(int mode);
    // Grows a scratch buffer to at least the size; false when it cannot (it keeps what it held).
    static bool GrowScratch(std::vector<std::uint8_t>& buffer, std::size_t size);
    // Makes room for the frame's tiles (up to YAMA_MAX_TILE_SLOTS), and afterwards gives back the slots
    // beyond what the frame needed, the oldest first.
    void GrowCache(std::size_t tiles);
    void TrimCache(std::size_t tiles);
    // Draws one tile of the frame from the cache, or its place as missing.
    void DrawTile(CDC* dc, std::uint64_t code, int mode, const RECT& view, const RECT& place);

    CNaviCommon* m_Common;
    CString m_Folder;
    std::vector<TileCacheSlot> m_TileCache;
    int m_Shading = 0;
    int m_Flag2 = 1;
    std::int16_t m_LightAzimuth = 135;
    std::int16_t m_LightAltitude = 25;
    const std::int16_t m_ShadeOffset = -10;
    // Per compressed level (102, 103, 104): the height block, the light factors and the file header.
    std::array<std::vector<std::int16_t>, 3> m_HeightBlocks;
    std::array<std::vector<double>, 3> m_Factors;
    std::array<std::vector<std::uint8_t>, 3> m_HeaderBuffers;
    std::vector<std::uint16_t> m_MeshHeights; // one grid of the 50-unit elevation layer
    std::vector<ReliefColour> m_ColourTable;
    // The palette of the last ".GM4" decoded.
    std::array<std::uint8_t, 256> m_Gm4Red{};
    std::array<std::uint8_t, 256> m_Gm4Green{};
    std::array<std::uint8_t, 256> m_Gm4Blue{};
    // Scratch buffers: compressed tile data, and inflated data (or a ".GM4" file's rows).
    std::vector<std::uint8_t> m_Compressed;
    std::vector<std::uint8_t> m_Decompressed;
    CBrush m_FrameBrush{RGB(255, 255, 255)};
    CBrush m_MissingBrush{RGB(192, 192, 192)};
};
