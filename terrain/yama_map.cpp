// CYamaMap: construction, the display settings, the tile cache, tile loads and drawing a view.
#include "terrain/yama_map.h"

#include "common/navi_common.h"
#include "platform/base/exceptions.h"
#include "terrain/sea_level.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <utility>

namespace {

constexpr int kColourScale = 15;
constexpr int kColourCount = 8000;
constexpr const char16_t* kMissingNotice = u"地図がありません";
// A missing place shows its notice only where it has room for it.
constexpr int kNoticeMinWidth = 100;
constexpr int kNoticeMinHeight = 30;

std::int32_t ClampToInt32(double value) {
    return static_cast<std::int32_t>(
        std::clamp(value, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                   static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

} // namespace

CYamaMap::CYamaMap(CNaviCommon* common, CString folder) : m_Common(common), m_Folder(std::move(folder)) {
    for (const YamaShadeLayout& layout : YAMA_SHADE_LAYOUTS) {
        const auto at = static_cast<std::size_t>(layout.mode - YAMA_MODE_GM1);
        m_HeightBlocks[at].assign(static_cast<std::size_t>(layout.blockRows * layout.blockColumns), 0);
        m_Factors[at].assign(static_cast<std::size_t>((layout.blockRows - 1) * (layout.blockColumns - 1)),
                             0.0);
        m_HeaderBuffers[at].assign(FindYamaLevel(layout.mode)->headerSize, 0);
    }
    m_MeshHeights.assign(SEA_LEVEL_50_FORM.SampleCount(), 0);
    InitCache();
    try {
        m_ColourTable.assign(kColourCount, ReliefColour{0, 0, 0});
    } catch (std::bad_alloc&) {
        AfxThrowMemoryException();
    }
    for (int i = 0; i < kColourCount; ++i) {
        BuildColourEntry(i, kColourScale);
    }
}

CYamaMap::~CYamaMap() {
    FreeCachedTiles();
}

// ---- Display settings

void CYamaMap::SetShading(int on) {
    m_Shading = (on & 0xff) == 1 ? 1 : 0;
    ResetCache();
}

void CYamaMap::SetFlag2(int on) {
    m_Flag2 = (on & 0xff) == 1 ? 1 : 0;
    ResetCache();
}

void CYamaMap::SetLightAzimuth(std::int16_t degrees) {
    m_LightAzimuth = degrees;
    ResetCache();
}

void CYamaMap::SetLightAltitude(std::int16_t degrees) {
    m_LightAltitude = degrees;
    ResetCache();
}

// ---- The tile cache

void CYamaMap::ResetCache() {
    FreeCachedTiles();
    InitCache();
}

void CYamaMap::InitCache() {
    m_TileCache.clear();
    m_TileCache.resize(YAMA_CACHE_SLOTS);
}

void CYamaMap::FreeCachedTiles() {
    for (TileCacheSlot& slot : m_TileCache) {
        std::vector<std::uint8_t>().swap(slot.pixels);
    }
    std::vector<std::uint8_t>().swap(m_Compressed);
    std::vector<std::uint8_t>().swap(m_Decompressed);
}

void CYamaMap::AgeCache() {
    for (TileCacheSlot& slot : m_TileCache) {
        if (slot.age > 0) {
            --slot.age;
        }
    }
}

TileCacheSlot* CYamaMap::FindCachedTile(std::uint64_t code, int mode) {
    for (TileCacheSlot& slot : m_TileCache) {
        if (slot.code == code && slot.mode == mode) {
            return &slot;
        }
    }
    return nullptr;
}

TileCacheSlot* CYamaMap::SelectCacheSlot(std::uint64_t code, int mode, int factor) {
    if (TileCacheSlot* held = FindCachedTile(code, mode)) {
        return held; // reloaded when its factor differs
    }
    // The youngest slot of those the test admits, the first of equal ages.
    const auto youngest = [this](const auto& admits) {
        TileCacheSlot* best = nullptr;
        for (TileCacheSlot& slot : m_TileCache) {
            if (!slot.inFrame && admits(slot) && (best == nullptr || slot.age < best->age)) {
                best = &slot;
            }
        }
        return best;
    };
    // Slots of another mode or factor go before any tile of the current one.
    if (TileCacheSlot* other = youngest([mode, factor](const TileCacheSlot& slot) {
            return slot.mode != mode || slot.factor != factor;
        })) {
        return other;
    }
    return youngest([](const TileCacheSlot&) { return true; });
}

void CYamaMap::GrowCache(std::size_t tiles) {
    const std::size_t wanted = std::min(tiles, YAMA_MAX_TILE_SLOTS);
    if (m_TileCache.size() < wanted) {
        m_TileCache.resize(wanted);
    }
}

void CYamaMap::TrimCache(std::size_t tiles) {
    const std::size_t keep = std::max(YAMA_CACHE_SLOTS, std::min(tiles, YAMA_MAX_TILE_SLOTS));
    while (m_TileCache.size() > keep) {
        // The oldest goes first; the last of equal ages, so that the cache's order stays stable.
        auto oldest = m_TileCache.begin();
        for (auto slot = m_TileCache.begin(); slot != m_TileCache.end(); ++slot) {
            if (slot->age <= oldest->age) {
                oldest = slot;
            }
        }
        m_TileCache.erase(oldest);
    }
}

// ---- Loading a tile

int CYamaMap::LoadTile(std::uint64_t code, int mode, int factor, CSeaLevel50* heights, TileCacheSlot* slot) {
    const CString name = GetTileFileName(code, mode);
    const YamaTileDigits d = SplitTileCode(code, mode);
    const bool compressed = IsCompressedYamaMode(mode);
    // The tile's column and row in its file, and for the shading the second-level mesh that holds it with
    // the tile's position there.
    const auto column = static_cast<int>(d.xt);
    const auto row = static_cast<int>(d.yt);
    const std::uint32_t mesh1 = static_cast<std::uint32_t>(d.y1 * 100 + d.x1);
    if (compressed && m_Shading != 0) {
        switch (mode) {
        case YAMA_MODE_GM1:
            GatherHeights(mode, heights, static_cast<std::uint32_t>(code / 10000), column, row);
            break;
        case YAMA_MODE_GM2: {
            const int east = column >= 10 ? 1 : 0;
            const int north = row >= 10 ? 1 : 0;
            const auto mesh =
                mesh1 * 100 + static_cast<std::uint32_t>((2 * d.y2 + north) * 10 + 2 * d.x2 + east);
            GatherHeights(mode, heights, mesh, column - 10 * east, row - 10 * north);
            break;
        }
        default:
            GatherHeights(mode, heights,
                          mesh1 * 100 + static_cast<std::uint32_t>((row / 2) * 10 + column / 2), column, row);
            break;
        }
    }

    CBoundedFile file;
    if (name.IsEmpty() || !file.Open(name)) {
        return YAMA_LOAD_NO_FILE;
    }
    int result = YAMA_LOAD_OK;
    if (compressed) {
        result = ReadTileHeader(mode, file, &slot->fileHeader, &slot->infoHeader, slot->pixels);
        if (result == YAMA_LOAD_OK) {
            result = DecodeSubTile(mode, m_Shading, m_Flag2, slot->pixels, file, column, row);
        }
    } else {
        result = ReadGm4Header(factor, file, &slot->fileHeader, &slot->infoHeader, slot->pixels);
        if (result == YAMA_LOAD_OK) {
            result = DecodeGm4Bitmap(factor, slot->pixels, file);
        }
    }
    file.Close();
    if (compressed && m_Shading != 0 && result == YAMA_LOAD_OK) {
        ShadeTile(mode, slot->pixels, m_LightAzimuth, m_LightAltitude, m_ShadeOffset);
    }

    if (result == YAMA_LOAD_OK) {
        slot->code = code;
        slot->mode = mode;
        slot->factor = factor;
        slot->age = YAMA_FRESH_AGE;
    } else {
        // Its bitmap may be half overwritten.
        slot->code = 0;
        slot->mode = 0;
        slot->factor = 0;
        slot->age = 0;
    }
    return result;
}

// ---- Drawing

BOOL CYamaMap::DrawFrame(CDC* dc, const RECT& rect, CBrush* brush) {
    const HDC hdc = dc->GetSafeHdc();
    const auto handle = static_cast<HBRUSH>(brush->GetSafeHandle());
    const RECT strips[] = {
        {rect.left, rect.top, rect.right, rect.top + 1},
        {rect.right - 1, rect.top, rect.right, rect.bottom},
        {rect.left, rect.bottom - 1, rect.right, rect.bottom},
        {rect.left, rect.top, rect.left + 1, rect.bottom},
    };
    for (const RECT& strip : strips) {
        if (!::FillRect(hdc, &strip, handle)) {
            return FALSE;
        }
    }
    return TRUE;
}

void CYamaMap::DrawTile(CDC* dc, std::uint64_t code, int mode, const RECT& view, const RECT& place) {
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    if (const TileCacheSlot* slot = FindCachedTile(code, mode)) {
        BITMAPINFO info{};
        info.bmiHeader = slot->infoHeader;
        ::StretchDIBits(dc->GetSafeHdc(), place.left, place.top, width, height, 0, 0,
                        slot->infoHeader.biWidth, slot->infoHeader.biHeight, slot->pixels.data(), &info,
                        DIB_RGB_COLORS, SRCCOPY);
        return;
    }
    // Grey with a white line along the top and right edges, and the notice where there is room for it.
    const RECT inner{place.left, place.top + 1, place.right - 1, place.bottom};
    DrawFrame(dc, place, &m_FrameBrush);
    dc->FillRect(&inner, &m_MissingBrush);
    RECT visible{};
    if (::IntersectRect(&visible, &inner, &view) && visible.right - visible.left > kNoticeMinWidth &&
        visible.bottom - visible.top > kNoticeMinHeight) {
        dc->SetTextColor(RGB(0, 0, 0));
        dc->DrawText(kMissingNotice, -1, &visible, DT_CENTER | DT_VCENTER | DT_WORDBREAK);
    }
}

void CYamaMap::Draw(CDC* dc, MapPoint centre, const RECT& viewRect, double scale, int mode, int factor,
                    CSeaLevel50* heights) {
    const YamaTileLevel* level = FindYamaLevel(mode);
    std::uint64_t centreCode = 0;
    std::int32_t rx = 0;
    std::int32_t ry = 0;
    if (level == nullptr || GetTileCode(centre.x, centre.y, mode, &centreCode, &rx, &ry) != 0) {
        return;
    }
    const double xs = scale;
    const double ys = scale * m_Common->GetMeshAspect(static_cast<int>(MAP_ORIGIN_MESH2));
    // A tile under a pixel cannot be seen (and would ask for a tile per pixel or more); one beyond the
    // largest size would not fit the drawing's coordinates.
    const double tileWidth = level->tileEdge * xs;
    const double tileHeight = level->tileEdge * ys;
    if (!(tileWidth >= 1.0 && tileHeight >= 1.0 && tileWidth <= YAMA_MAX_TILE_PIXELS &&
          tileHeight <= YAMA_MAX_TILE_PIXELS)) {
        return;
    }
    const auto tw = static_cast<std::int64_t>(tileWidth);
    const auto th = static_cast<std::int64_t>(tileHeight);

    // The view's centre is drawn at (hw, hh).
    const std::int64_t hw = (std::int64_t{viewRect.right} - viewRect.left + 1) / 2;
    const std::int64_t hh = (std::int64_t{viewRect.bottom} - viewRect.top + 1) / 2;
    const std::int32_t west = ClampToInt32(centre.x - static_cast<double>(hw) / xs);
    const std::int32_t east = ClampToInt32(centre.x + static_cast<double>(hw) / xs);
    const std::int32_t north = ClampToInt32(centre.y + static_cast<double>(hh) / ys);
    const std::int32_t south = ClampToInt32(centre.y - static_cast<double>(hh) / ys);
    std::uint64_t corner = 0;
    std::int32_t dxMin = 0;
    std::int32_t dyMin = 0;
    std::int32_t dxMax = 0;
    std::int32_t dyMax = 0;
    GetTileCode(west, south, mode, &corner, nullptr, nullptr);
    GetTileDelta(centreCode, corner, mode, &dxMin, &dyMin);
    GetTileCode(east, north, mode, &corner, nullptr, nullptr);
    GetTileDelta(centreCode, corner, mode, &dxMax, &dyMax);
    const std::int64_t columns = std::int64_t{dxMax} - dxMin + 1;
    const std::int64_t rows = std::int64_t{dyMax} - dyMin + 1;
    if (columns < 1 || rows < 1) {
        return;
    }
    const auto tiles = static_cast<std::uint64_t>(columns * rows);

    // Tile t of the frame, rows from the south, west to east in a row: its offset in tiles from the centre's
    // tile, its code and its place on the view.
    const auto offsetOf = [&](std::uint64_t t) {
        const auto perRow = static_cast<std::uint64_t>(columns);
        return std::pair{dxMin + static_cast<std::int64_t>(t % perRow),
                         dyMin + static_cast<std::int64_t>(t / perRow)};
    };
    const auto codeOf = [&](std::uint64_t t) {
        const auto [dx, dy] = offsetOf(t);
        return OffsetTileCode(centreCode, static_cast<int>(dx), static_cast<int>(dy), mode);
    };
    const auto placeOf = [&](std::uint64_t t) {
        const auto [dx, dy] = offsetOf(t);
        const std::int64_t left = hw + (tw * dx - static_cast<std::int64_t>(rx * xs));
        const std::int64_t bottom = hh - (th * dy - static_cast<std::int64_t>(ry * ys));
        return RECT{static_cast<LONG>(left), static_cast<LONG>(bottom - th), static_cast<LONG>(left + tw),
                    static_cast<LONG>(bottom)};
    };

    // The whole frame's tiles are held at once when the cache can grow to them; a larger frame goes in parts
    // of the cache's size, each part's tiles loaded, then drawn.
    GrowCache(tiles);
    const std::uint64_t part = m_TileCache.size();
    for (std::uint64_t first = 0; first < tiles; first += part) {
        const std::uint64_t last = std::min(tiles, first + part);
        for (std::uint64_t t = first; t < last; ++t) {
            const std::uint64_t code = codeOf(t);
            TileCacheSlot* slot = SelectCacheSlot(code, mode, factor);
            if (slot == nullptr) {
                continue; // cannot happen: a part never holds more tiles than the cache has slots
            }
            if (slot->code == code && slot->mode == mode && slot->factor == factor) {
                slot->age = YAMA_FRESH_AGE;
            } else {
                LoadTile(code, mode, factor, heights, slot);
            }
            slot->inFrame = slot->code == code && slot->mode == mode;
        }
        for (std::uint64_t t = first; t < last; ++t) {
            DrawTile(dc, codeOf(t), mode, viewRect, placeOf(t));
        }
        for (TileCacheSlot& slot : m_TileCache) {
            slot.inFrame = false;
        }
    }
    AgeCache();
    TrimCache(tiles);
}
