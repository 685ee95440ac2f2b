// CElevationGridLayer: the relief frame. BeginDraw merges the grids of the view's meshes into one grid;
// Draw maps every pixel of the view back to a point of that grid and gives it the hypsometric colour of the
// height there, darkened by hill shading; EndDraw ends the frame.
//
// Per-pixel arithmetic is single precision; the shaded colour of a sample is computed once a frame and
// cached, so that the pixels of one sample cell share it.
#include "common/navi_common.h"
#include "map/layer_info.h"
#include "map/map_viewport.h"
#include "terrain/elevation_grid_layer.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <stdexcept>

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;

void PutColour(std::uint8_t* at, const ReliefColour& colour) {
    at[0] = colour.blue;
    at[1] = colour.green;
    at[2] = colour.red;
}

} // namespace

int CElevationGridLayer::BeginDraw(CMapViewport* view, CLayerInfo* sheet) {
    DeleteSurface(); // what a frame that was not ended left
    m_bFrameReady = false;
    if (PrepareFrame(view, sheet, m_Form.layerId, m_Form.meshLevel, m_Form.meshSize) == 2) {
        return 1;
    }

    // Missing data takes the primary brush colour of the layer's item 0; white when there is none.
    const COLORREF missing = sheet->GetBrushColor(m_nLayerPosition, sheet->FindItem(m_nLayerPosition, 0));
    m_MissingColour = ReliefColour{GetRValue(missing), GetGValue(missing), GetBValue(missing)};

    // The inverse of the flat view transform: screen offsets from the centre's screen point to map units.
    const double theta = -view->m_dRotation * kDegreesToRadians;
    const double k = 1.0 / view->m_dScale;
    m_fA = static_cast<float>(k * std::cos(theta));
    m_fB = static_cast<float>(k * std::cos(theta));
    m_fC = static_cast<float>(k * std::sin(theta));
    m_fD = static_cast<float>(k * std::sin(theta));
    m_fAspect = static_cast<float>(m_pCommon->GetMeshAspect(static_cast<int>(MAP_ORIGIN_MESH2)));

    // The merged grid's sample 0, 0 is the south-west corner of the frame's south-western mesh.
    m_nGridWestOffset = std::int64_t{m_nCenterOffsetX} - std::int64_t{m_nFirstColumn} * m_Form.meshSize;
    m_nGridSouthOffset = std::int64_t{m_nCenterOffsetY} - std::int64_t{m_nFirstRow} * m_Form.meshSize;

    const CRect& screen = view->m_ScreenRect;
    m_bFrameReady = m_nDrawRecordCount > 0 && view->m_dScale > 0.0 && std::isfinite(k) && BuildMergedGrid() &&
                    CreateSurface(screen.right - screen.left, screen.bottom - screen.top);
    return 0;
}

bool CElevationGridLayer::BuildMergedGrid() {
    m_nGridWidth = 0;
    m_nGridHeight = 0;
    const int n = m_Form.Intervals();
    const std::int64_t columns = std::int64_t{m_nLastColumn} - m_nFirstColumn + 1;
    const std::int64_t rows = std::int64_t{m_nLastRow} - m_nFirstRow + 1;
    const std::int64_t width = columns * n + 1;
    const std::int64_t height = rows * n + 1;
    if (columns * rows != m_nDrawRecordCount || width > INT32_MAX || height > INT32_MAX) {
        return false;
    }
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    try {
        m_MergedGrid.assign(count, ELEVATION_VOID_SAMPLE);
        m_ShadeCache.assign(count, -1.0f);
        m_ColourCache.assign(count * 3, 0);
    } catch (std::bad_alloc&) {
        return false;
    } catch (std::length_error&) {
        return false;
    }
    m_nGridWidth = static_cast<std::int32_t>(width);
    m_nGridHeight = static_cast<std::int32_t>(height);

    // Records run south to north, west to east within a row. A mesh written later overwrites the edge it
    // shares with one written before it; a mesh that cannot be had is void.
    MeshDrawRecord* records = DrawRecords();
    for (std::int32_t k = 0; k < m_nDrawRecordCount; ++k) {
        const MeshCacheEntry* entry = RecordEntry(records[k]);
        const std::size_t firstColumn = static_cast<std::size_t>(k % columns) * static_cast<std::size_t>(n);
        const std::size_t firstRow = static_cast<std::size_t>(k / columns) * static_cast<std::size_t>(n);
        for (int r = 0; r <= n; ++r) {
            std::uint16_t* out =
                &m_MergedGrid[(firstRow + static_cast<std::size_t>(r)) * m_nGridWidth + firstColumn];
            for (int c = 0; c <= n; ++c) {
                out[c] = entry != nullptr ? BlockSample(*entry, r, c) : ELEVATION_VOID_SAMPLE;
            }
        }
    }
    return true;
}

bool CElevationGridLayer::CreateSurface(int width, int height) {
    const std::int64_t stride = (3 * std::int64_t{width} + 3) & ~std::int64_t{3};
    if (width <= 0 || height <= 0 || stride * height > INT32_MAX) {
        return false;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height; // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(stride * height);
    info.bmiHeader.biXPelsPerMeter = 1000;
    info.bmiHeader.biYPelsPerMeter = 1000;
    void* bits = nullptr;
    HBITMAP section = nullptr;
    try {
        section = CreateDIBSection(m_MemoryDC.GetSafeHdc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    } catch (std::bad_alloc&) {
        return false;
    }
    if (section == nullptr) {
        return false;
    }
    m_hSurface = section;
    m_hOldBitmap = SelectObject(m_MemoryDC.GetSafeHdc(), section);
    m_pSurfaceBits = static_cast<std::uint8_t*>(bits);
    m_nImageWidth = width;
    m_nImageHeight = height;
    m_nStride = static_cast<int>(stride);
    return true;
}

void CElevationGridLayer::DeleteSurface() {
    if (m_hSurface != nullptr) {
        SelectObject(m_MemoryDC.GetSafeHdc(), m_hOldBitmap);
        DeleteObject(m_hSurface);
    }
    m_hSurface = nullptr;
    m_hOldBitmap = nullptr;
    m_pSurfaceBits = nullptr;
}

int CElevationGridLayer::Draw(CDC* dc, CMapViewport* view, CLayerInfo* /*sheet*/, int viewMode) {
    if (!m_bFrameReady || m_pSurfaceBits == nullptr) {
        return 1;
    }
    const CRect& screen = view->m_ScreenRect;
    const CPoint centre = view->m_CenterScreen;
    const bool birdsEye = viewMode == MAP_VIEW_BIRDS_EYE;
    // Colours are blended between samples where a sample cell covers more than one pixel.
    const bool blend = view->m_dScale > 1.0 / m_Form.spacing;
    const auto spacing = static_cast<float>(m_Form.spacing);
    const auto westOffset = static_cast<float>(m_nGridWestOffset);
    const auto southOffset = static_cast<float>(m_nGridSouthOffset);
    const auto lastColumn = static_cast<float>(m_nGridWidth - 1);
    const auto lastRow = static_cast<float>(m_nGridHeight - 1);

    for (int py = 0; py < m_nImageHeight; ++py) {
        std::uint8_t* row = m_pSurfaceBits + static_cast<std::ptrdiff_t>(py) * m_nStride;
        const int screenY = screen.top + (m_nImageHeight - 1 - py); // row 0 of the image is its bottom
        for (int px = 0; px < m_nImageWidth; ++px) {
            std::uint8_t* pixel = row + 3 * px;
            int x = screen.left + px;
            int y = screenY;
            if (birdsEye && view->RemoveBirdsEye(x, y) == 0) {
                PutColour(pixel, m_MissingColour); // above the horizon
                continue;
            }
            const auto dx = static_cast<float>(x - centre.x);
            const auto dy = static_cast<float>(y - centre.y); // y grows downwards
            const float gx = (westOffset + (dx * m_fA + dy * m_fD)) / spacing;
            const float gy = (southOffset - (dy * m_fB - dx * m_fC) / m_fAspect) / spacing;
            // The grid covers the view's map rectangle; what lies beyond it by more than a sample (the far
            // ground of the bird's-eye view) has no data in this frame.
            if (!(gx >= -1.0f && gx <= lastColumn + 1.0f && gy >= -1.0f && gy <= lastRow + 1.0f)) {
                PutColour(pixel, m_MissingColour);
                continue;
            }
            PointColour(gx, gy, blend, pixel);
        }
    }
    dc->BitBlt(screen.left, screen.top, m_nImageWidth, m_nImageHeight, &m_MemoryDC, 0, 0, SRCCOPY);
    return 1;
}

void CElevationGridLayer::PointColour(float gx, float gy, bool blend, std::uint8_t out[3]) {
    // Single-precision arithmetic can stray by a fraction of a sample at the view's edges: the point is
    // held inside the grid.
    gx = std::clamp(gx, 0.0f, static_cast<float>(m_nGridWidth - 1));
    gy = std::clamp(gy, 0.0f, static_cast<float>(m_nGridHeight - 1));
    const int ix = static_cast<int>(gx);
    const int iy = static_cast<int>(gy);
    float shade = 0.0f;
    if (!blend) {
        GetCellColor(ix, iy, &shade, out);
        return;
    }
    const int ix1 = std::min(ix + 1, m_nGridWidth - 1);
    const int iy1 = std::min(iy + 1, m_nGridHeight - 1);
    std::uint8_t c00[3];
    std::uint8_t c01[3];
    std::uint8_t c10[3];
    std::uint8_t c11[3];
    GetCellColor(ix, iy, &shade, c00);
    GetCellColor(ix, iy1, &shade, c01);
    GetCellColor(ix1, iy, &shade, c10);
    GetCellColor(ix1, iy1, &shade, c11);
    const float tx = gx - static_cast<float>(ix);
    const float ty = gy - static_cast<float>(iy);
    for (int channel = 0; channel < 3; ++channel) {
        const float v00 = c00[channel];
        const float v01 = c01[channel];
        const float v10 = c10[channel];
        const float v11 = c11[channel];
        const float value = v00 + (v10 - v00) * tx + (v01 - v00) * ty + ((v11 - v01) - (v10 - v00)) * tx * ty;
        out[channel] = static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
    }
}

void CElevationGridLayer::GetCellColor(int column, int row, float* shade, std::uint8_t colour[3]) {
    if (column < 0 || row < 0 || column >= m_nGridWidth || row >= m_nGridHeight) {
        PutColour(colour, m_MissingColour); // no sample of this frame
        return;
    }
    const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(m_nGridWidth) +
                          static_cast<std::size_t>(column);
    std::uint8_t* cached = &m_ColourCache[3 * i];
    if (m_ShadeCache[i] != -1.0f) {
        *shade = m_ShadeCache[i];
        std::copy(cached, cached + 3, colour);
        return;
    }
    const std::uint16_t sample = m_MergedGrid[i];
    const std::uint16_t east = column < m_nGridWidth - 1 ? m_MergedGrid[i + 1] : sample;
    const std::uint16_t north =
        row < m_nGridHeight - 1 ? m_MergedGrid[i + static_cast<std::size_t>(m_nGridWidth)] : sample;
    if (sample == ELEVATION_VOID_SAMPLE || east == ELEVATION_VOID_SAMPLE || north == ELEVATION_VOID_SAMPLE) {
        PutColour(colour, m_MissingColour);
        return;
    }
    const auto metres = [](std::uint16_t v) {
        return (static_cast<float>(v) - ELEVATION_SEA_LEVEL_SAMPLE) / ELEVATION_SAMPLES_PER_METRE;
    };
    const float h = metres(sample);
    // Heights above the top of the table are shaded as level ground at 0.0 m.
    const auto forShading = [](float height) {
        return height > static_cast<float>(ELEVATION_HIGHEST_METRES) ? 0.0f : height;
    };
    float lit = 0.0f;
    CalcShade(forShading(h), forShading(metres(east)), forShading(metres(north)), m_fLightAzimuth,
              m_fLightAltitude, &lit);
    lit = std::clamp(lit, 0.0f, 1.0f);
    *shade = lit;
    m_ShadeCache[i] = lit;

    std::size_t index = 0;
    if (h > static_cast<float>(ELEVATION_HIGHEST_METRES)) {
        index = m_ColorTable.size() - 1;
    } else if (h >= 0.0f) {
        index = static_cast<std::size_t>(m_Form.tenthsColourIndex ? h * 10.0f : h);
    }
    const ReliefColour& base = m_ColorTable[index];
    const auto darken = [lit](std::uint8_t channel) {
        return static_cast<std::uint8_t>(std::min(255.0f, static_cast<float>(channel) * lit));
    };
    const ReliefColour shaded{darken(base.red), darken(base.green), darken(base.blue)};
    PutColour(colour, shaded);
    PutColour(cached, shaded);
}

void CElevationGridLayer::CalcShade(float h, float hE, float hN, float azimuth, float altitude,
                                    float* shade) const {
    const double s = m_Form.spacing;
    const double a = static_cast<double>(hE) - h;
    const double b = static_cast<double>(hN) - h;
    // The surface normal: the cross product of the steps to the east and north neighbours.
    const double nx = -a * s;
    const double ny = -b * s;
    const double nz = s * s;
    const double phi = (90.0 - azimuth) * std::numbers::pi / 180.0;
    const double psi = altitude * std::numbers::pi / 180.0;
    const double lx = s * std::cos(phi);
    const double ly = s * std::sin(phi);
    const double lz = s * std::sin(psi);
    const double cx = ny * lz - nz * ly;
    const double cy = nz * lx - nx * lz;
    const double cz = nx * ly - ny * lx;
    const double dot = nx * lx + ny * ly + nz * lz;
    *shade = static_cast<float>(std::cos(std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), dot)));
}

int CElevationGridLayer::EndDraw() {
    DeleteSurface();
    m_bFrameReady = false;
    return EndFrame();
}
