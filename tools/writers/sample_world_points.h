// The sample world's points of interest, travel guide, telephone numbers and addresses: stations on the
// railway, shops, restaurants and a hospital in each of the city and the towns, named after them, sights of
// the coast, the river, the lake and the hills, and the addresses of the city's districts and of each town.
#pragma once

#include "tools/writers/device_files.h"

class CNaviCommon;

// The POI file and its indexes, the travel guide with its indexes and photos, the telephone file, the
// address file and the address names, all of the places of the directory
// (tools/writers/sample_world_directory.h).
void WriteSampleWorldPoints(const CDeviceFiles& device, const CNaviCommon& common);
