// CElevationGridLayer: one elevation file (terrain/elevation_grid.h) as a mesh-cached layer. It answers the
// height at a map position, copies the whole grid of one mesh, and draws a shaded relief image of the view.
// The four grids CSeaLevel5, CSeaLevel50, CSeaLevel500 and CSeaLevel2000 (terrain/sea_level.h) are this
// layer with their own form.
//
// The file stays open and its index in memory for the layer's whole life; a mesh load is one positioning
// and one read of a fixed-size grid block, kept as it lies in the file (little-endian samples).
//
// A drawing frame: BeginDraw takes the lock for the frame, requests the meshes of the view and copies their
// grids into one merged grid; Draw computes every pixel of a 24-bit image of the view through the inverse
// of the view transform and copies it over the view; EndDraw gives the image and the lock back and releases
// the meshes the frame did not request. GetHeight and CopyMeshHeights take the lock themselves, so they are
// not called between BeginDraw and EndDraw.
#pragma once

#include "common/bounded_file.h"
#include "common/map_point.h"
#include "map/framed_mesh_layer.h"
#include "map/map_viewport.h"
#include "platform/base/cstring.h"
#include "platform/draw/cdc.h"
#include "terrain/elevation_grid.h"

#include <array>
#include <cstdint>
#include <vector>

class CLayerInfo;

// One index entry, decoded.
struct ElevationIndexEntry {
    std::uint32_t meshCode;
    std::uint32_t offset; // of the grid block from the start of the file
};

// A colour of the relief colour table.
struct ReliefColour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;

    friend bool operator==(const ReliefColour&, const ReliefColour&) = default;
};

class CElevationGridLayer : public CFramedMeshLayer {
public:
    ~CElevationGridLayer() override;

    // ---- The file
    // Opens the file and reads its index into the layer. The open file, or null (the file closed and the
    // index freed) when it cannot be opened, its count cannot be read, or the index does not lie whole in
    // the file.
    CBoundedFile* OpenFile(const CString& path);
    // Closes the file when there is one and frees the index.
    void CloseFile(CBoundedFile* file);
    // Loads a mesh's grid block into the entry: MESH_LOADED, MESH_NOT_IN_FILE, MESH_READ_ERROR (the block
    // does not lie whole in the file), MESH_OUT_OF_MEMORY or MESH_WRONG_TOKEN.
    int LoadMeshData(std::uint32_t meshCode, MeshCacheEntry* entry, std::uint32_t token) override;
    // The index position of the mesh, or -1.
    std::int32_t FindMesh(std::uint32_t meshCode) const;
    std::uint32_t GetIndexCount() const { return static_cast<std::uint32_t>(m_Index.size()); }
    const ElevationGridForm& GetForm() const { return m_Form; }

    // ---- Heights
    // Height in metres at the point, bilinear between the four samples around it; ELEVATION_NO_HEIGHT when
    // the mesh cannot be had or all four samples are void. Void samples (above 3999.0 m) never enter the
    // interpolation: the form's rule replaces them. Takes the lock.
    double GetHeight(MapPoint point);

    // ---- Relief drawing
    // Takes the lock for the frame (also when the result is 1) and prepares it: 0 prepared, 1 the current
    // style record does not list the layer. A frame that cannot have its buffers or image is prepared with
    // nothing to draw.
    int BeginDraw(CMapViewport* view, CLayerInfo* sheet);
    // Draws the relief of the prepared frame over the view's screen rectangle; in bird's-eye view mode
    // through the view's perspective. The sheet is not read. Result 1.
    int Draw(CDC* dc, CMapViewport* view, CLayerInfo* sheet, int viewMode = MAP_VIEW_FLAT);
    // Deletes the frame's image, releases the meshes the frame did not request and gives the lock back.
    // Result 0.
    int EndDraw();

    // Fills the relief colour table of the form.
    void InitColorTable();
    const std::vector<ReliefColour>& GetColorTable() const { return m_ColorTable; }
    // The shaded colour of a sample of the merged grid (blue, green, red), and its shade; a sample whose own,
    // east or north sample is void, or that lies outside the grid, gets the colour for missing data and
    // leaves the shade as it was.
    void GetCellColor(int column, int row, float* shade, std::uint8_t colour[3]);
    // The shade factor of a sample of height h with its east and north neighbours' heights hE and hN
    // (metres), lit from the azimuth and altitude (degrees): the cosine of the angle between the surface
    // normal and the light.
    void CalcShade(float h, float hE, float hN, float azimuth, float altitude, float* shade) const;

    // The merged grid of the frame: its size in samples and its samples, row 0 in the south.
    std::int32_t GetGridWidth() const { return m_nGridWidth; }
    std::int32_t GetGridHeight() const { return m_nGridHeight; }
    const std::vector<std::uint16_t>& GetMergedGrid() const { return m_MergedGrid; }
    ReliefColour GetMissingColour() const { return m_MissingColour; }

protected:
    // Opens the file; throws CUserException when OpenFile fails (nothing is left behind).
    CElevationGridLayer(CNaviCommon* common, const CString& path, const ElevationGridForm& form);

    // Copies the mesh's whole grid (samples in file order) into the buffer, which must hold SampleCount()
    // samples: 1, or 0 when the mesh cannot be had (the buffer is left unchanged). Takes the lock.
    int CopyMeshHeights(std::uint32_t meshCode, std::uint16_t* buffer);

private:
    // A mesh of the view that the index lacks makes the frame's preparation answer 1.
    bool IsMeshMissing(std::uint32_t meshCode) const override { return FindMesh(meshCode) < 0; }

    // Replaces the void corners of a cell by the form's rule; false when all four are void.
    bool FillVoidCorners(double& h00, double& h01, double& h10, double& h11) const;
    // Sizes the merged grid and the caches and copies the grids of the frame's meshes into it; false when
    // memory is short.
    bool BuildMergedGrid();
    // Makes the frame's 24-bit image of W x H pixels and selects it into the memory DC; false when it
    // cannot be had.
    bool CreateSurface(int width, int height);
    void DeleteSurface();
    // The colour of a point of the merged grid in sample units (gx east, gy north from sample 0, 0), blended
    // from the cell's four samples or taken from the sample south-west of it.
    void PointColour(float gx, float gy, bool blend, std::uint8_t out[3]);
    // Sample (row, column) of a loaded grid block.
    std::uint16_t BlockSample(const MeshCacheEntry& entry, int row, int column) const;

    ElevationGridForm m_Form;
    CBoundedFile m_File; // grid blocks are checked against its length before they are read
    std::vector<ElevationIndexEntry> m_Index;

    // The frame.
    bool m_bFrameReady = false; // the merged grid, the caches and the image are there
    std::int32_t m_nGridWidth = 0;
    std::int32_t m_nGridHeight = 0;
    std::vector<std::uint16_t> m_MergedGrid;
    std::vector<float> m_ShadeCache;         // -1.0 until computed in this frame
    std::vector<std::uint8_t> m_ColourCache; // blue, green, red
    std::int64_t m_nGridWestOffset = 0;      // view centre x minus the merged grid's west edge
    std::int64_t m_nGridSouthOffset = 0;     // view centre y minus its south edge
    // The frame's image: a DIB section selected into the memory DC in place of the bitmap it held before.
    std::uint8_t* m_pSurfaceBits = nullptr;
    HBITMAP m_hSurface = nullptr;
    CDC m_MemoryDC;
    HGDIOBJ m_hOldBitmap = nullptr;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    int m_nStride = 0;

    float m_fLightAzimuth = 315.0f;
    float m_fLightAltitude = 60.0f;
    std::vector<ReliefColour> m_ColorTable;
    // The inverse view transform: k cos, k cos, k sin, k sin with k = 1 / scale; and the y/x aspect.
    float m_fA = 0.0f;
    float m_fB = 0.0f;
    float m_fC = 0.0f;
    float m_fD = 0.0f;
    float m_fAspect = 0.8f;
    ReliefColour m_MissingColour{255, 255, 255};
};
