// Placeholder until the image cache is available.
#include "map/layer_info.h"

void CLayerInfo::ReleaseImageMemory() {}

CBitmap* CLayerInfo::PatternBitmap(int) {
    return nullptr;
}
