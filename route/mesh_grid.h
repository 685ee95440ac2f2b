// The map units that mesh codes can address.
#pragma once

#include "common/map_point.h"

// Whether the point lies in a first-level mesh whose row and column have two digits each, counted from the
// origin of the mesh grid. A point outside (a damaged or hand-edited file can hold any) lies in no mesh of
// any data, and the mesh arithmetic of the areas around it would leave the 32-bit range.
bool IsInMeshGrid(const MapPoint& point);
