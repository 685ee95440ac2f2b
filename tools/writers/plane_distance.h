// Distances in the plane of map units, between a point and the lines and rings the writers lay out.
#pragma once

#include "tools/writers/vector_map_writer.h"

#include <vector>

double SegmentDistance(double px, double py, const LongXY& a, const LongXY& b);
// The distance to the nearest segment of a line (infinity for a line of fewer than two points).
double LineDistance(double px, double py, const std::vector<LongXY>& line);
// 0 inside the ring, else the distance to its edge.
double RingDistance(double px, double py, const std::vector<LongXY>& ring);
