// The four elevation grids, one elevation file each (terrain/elevation_grid.h), by layer id, mesh level,
// mesh side and sample spacing in map units, and what GetHeight makes of samples without data:
// - CSeaLevel5: 24, level 5 (eight-digit codes), 1000, 4 (251 samples per side); copied from across the cell.
// - CSeaLevel50: 22, level 2 (six digits), 10000, 50 (201 samples); 0.0 m.
// - CSeaLevel500: 21, level 1 (four digits), 80000, 500 (161 samples); 0.0 m.
// - CSeaLevel2000: 20, level 1, 80000, 2000 (41 samples); 0.0 m.
//
// Each constructor opens the file and reads its index; a file that cannot be opened or whose index cannot
// be read throws CUserException, and nothing is left behind.
#pragma once

#include "terrain/elevation_grid_layer.h"

class CSeaLevel5 final : public CElevationGridLayer {
public:
    CSeaLevel5(CNaviCommon* common, CString path);
};

class CSeaLevel50 final : public CElevationGridLayer {
public:
    CSeaLevel50(CNaviCommon* common, CString path);
    // The whole grid of a mesh, 201 x 201 samples in file order, into the caller's buffer: 1, or 0 when the
    // mesh cannot be had (the buffer is left unchanged). Takes the lock.
    using CElevationGridLayer::CopyMeshHeights;
};

class CSeaLevel500 final : public CElevationGridLayer {
public:
    CSeaLevel500(CNaviCommon* common, CString path);
};

class CSeaLevel2000 final : public CElevationGridLayer {
public:
    CSeaLevel2000(CNaviCommon* common, CString path);
};
