// CNaviCommon: the shared services of the program (folders, files, strings, geometry and mesh codes,
// datum conversion, click sound, image and font caches). One instance lives for the whole run, as the base
// of the common-services object.
#pragma once

#include "platform/cstring.h"
#include "platform/wintypes.h"

class CNaviCommon {
public:
    // ---- Map units, mesh codes and positions

    // ---- Plane geometry

    // ---- Datum conversion

    // ---- Ellipsoid, projection and mesh cells

    // ---- Memory probes and the fatal error notice

    // ---- File and folder utilities

private:
};
