// The factory folder of the sample world's program folder ("INIT\"): the stored factory settings and the
// factory point files that a first start (or a factory reset) copies into the working folder. The point
// files hold a home point ("自宅") and a few registered points in the sample city, no destination and no
// start, and one way point.
#pragma once

#include "tools/writers/device_files.h"
#include "tools/writers/point_file_writer.h"

#include <string>
#include <utility>
#include <vector>

class CNaviCommon;

inline constexpr const char16_t* SAMPLE_WORLD_FACTORY_FOLDER = u"\\Storage Card\\INIT\\";
inline constexpr const char16_t* SAMPLE_WORLD_FACTORY_SETTINGS = u"\\Storage Card\\INIT\\SYSCONFIG.DAT";

// Each factory point file by name: "POINTPIN.DAT", "POINTGOAL.DAT", "POINTSTART.DAT", "POINTWAY.DAT".
std::vector<std::pair<std::u16string, PointFileDesc>> SampleWorldFactoryPoints(const CNaviCommon& common);

// Writes the stored factory settings and the four point files into the factory folder.
void WriteSampleWorldFactoryFiles(const CDeviceFiles& device, const CNaviCommon& common);
