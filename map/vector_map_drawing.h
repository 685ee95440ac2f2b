// Drawing of the feature records of the vector map layers: the screen transform of a mesh's records, areas
// with their outlined edges and lines in the 16-bit forms (city and base maps) and the 32-bit forms (middle
// and top maps), arrow marks and the fill of a mesh's square.
//
// The caller selects the pen and brush; these functions only draw, into the layer's point buffer.
#pragma once

#include "map/map_viewport.h"
#include "map/vector_map_records.h"
#include "platform/draw/cdc.h"

#include <cstdint>

// Where one mesh's records land on the screen. Records hold offsets from the mesh's south-west corner in
// map units (unitShift 0) or in eighths of a map unit (unitShift 3); the origin is that corner relative to
// the map centre. The view's centre screen point is read at every call, so a shadow offset made on the
// view applies at once.
class CMeshPlacement {
public:
    CMeshPlacement(const CMapViewport& view, std::int32_t originX, std::int32_t originY, int unitShift)
        : m_View(view), m_nOriginX(originX), m_nOriginY(originY), m_nDivisor(1 << unitShift) {}

    // A record value in whole map units, truncated toward zero.
    std::int32_t Whole(std::int32_t value) const { return value / m_nDivisor; }
    // Screen point of a place given in whole map units from the mesh's corner, in single precision as the
    // view's own flat transform.
    POINT FlatOffset(std::int32_t mapX, std::int32_t mapY) const;
    // Screen point of a record point in whole units.
    POINT Flat(std::int32_t x, std::int32_t y) const { return FlatOffset(Whole(x), Whole(y)); }
    // Screen point of a record point keeping its fraction of a map unit, in double precision.
    POINT Fine(std::int32_t x, std::int32_t y) const;
    // Absolute map point of a record point in whole units.
    MapPoint Absolute(std::int32_t x, std::int32_t y) const;

private:
    const CMapViewport& m_View;
    std::int32_t m_nOriginX;
    std::int32_t m_nOriginY;
    std::int32_t m_nDivisor;
};

// Which transform the vertices of areas and lines take.
enum class VertexPrecision { Flat, Fine };

// Draws an area into the buffer (room for 2 x its vertices). Without edge flags, or without a pen, the
// selected pen and brush draw the polygon. With flags the area is filled without outline and the flagged
// edges are drawn with the pen; in bird's-eye view each flagged edge is cut at the near line on its own,
// so the flags stay with their edges whatever the cut does to the outline.
void DrawAreaRecord(CDC& dc, const CMapViewport& view, const CMeshPlacement& place, VertexPrecision precision,
                    const ShortArea& area, CPen* pen, POINT* buffer);

// The same for a 32-bit area, whose points are whole map units (flat transform).
void DrawAreaRecord(CDC& dc, const CMapViewport& view, const CMeshPlacement& place, const LongArea& area,
                    CPen* pen, POINT* buffer);

// Transforms a line's points into the buffer (room for 2 x its points) and, in bird's-eye view, cuts it at
// the near line. Answers the number of points to draw.
int PlaceLineRecord(const CMapViewport& view, const CMeshPlacement& place, VertexPrecision precision,
                    const ShortLine& line, POINT* buffer);
int PlaceLineRecord(const CMapViewport& view, const CMeshPlacement& place, const LongLine& line,
                    POINT* buffer);

// The arrow of a mark whose heading is in whole degrees, at a flat screen point, turned with the view: the
// vehicle-mark polygon of (heading - rounded view rotation) modulo 360. The points go into the buffer,
// which must have room for 2 x capacity points (the bird's-eye cut may double them); nothing is drawn when
// the table is not built or its mark does not fit.
void DrawArrowMark(CDC& dc, const CMapViewport& view, POINT flat, int heading, POINT* buffer, int capacity);
// The vehicle-mark heading index of an arrow, in 0..359 for any heading and rotation.
int ArrowMarkIndex(int heading, double viewRotation);

// Fills a mesh's whole square of the given side in map units with the selected pen and brush; the buffer
// needs room for 8 points.
void FillMeshSquare(CDC& dc, const CMapViewport& view, const CMeshPlacement& place, std::int32_t side,
                    POINT* buffer);

// A point of the screen, in bird's-eye view warped with clip mode 1 (above the horizon: off the screen).
POINT WarpForLabel(const CMapViewport& view, POINT flat);
