// The sample world's road network and the road attribute files laid on it: lanes, turn codes and direction
// signs (place names, the numbers of the main roads, the interchange's name boxed on the national roads
// towards it, and the crossing's shape for the drawn schematic) at the main-road crossings of the city and at
// every interchange, the pictures of the expressway's entrances, exits and of the national road passing under
// it, and speed cameras along the expressway and a national road of the city. Every record names nodes of the
// generated network, found from its meshes, so the files stay consistent with it.
#pragma once

#include "tools/writers/device_files.h"
#include "tools/writers/direction_file_writer.h"
#include "tools/writers/junction_image_writer.h"
#include "tools/writers/lane_file_writer.h"
#include "tools/writers/road_network_generator.h"
#include "tools/writers/speed_camera_writer.h"
#include "tools/writers/turn_code_writer.h"

#include <string>
#include <vector>

class CNaviCommon;

// Where the start-up hands the road network to the engine.
inline constexpr const char16_t* SAMPLE_WORLD_ROAD_DATA_PATH = u"\\Storage Card\\ROAD\\ROADDATA.DAT";
inline constexpr const char16_t* SAMPLE_WORLD_ROAD_NAME_PATH = u"\\Storage Card\\ROAD\\ROADNAME.DAT";

RoadNetworkDesc SampleWorldRoadDesc();

struct SampleWorldRoadAttributes {
    std::vector<LaneJunction> lanes;
    std::vector<TurnCodeJunction> turnCodes;
    std::vector<DirectionJunction> directions;
    std::vector<EnterImageJunction> entrances;
    std::vector<BranchImageJunction> branches;
    std::vector<GradeImageJunction> grades;
    std::vector<SpeedCameraLink> cameras;
    // For people: one line per approach with lanes and per camera, with mesh, nodes and map units.
    std::vector<std::string> listing;
};

SampleWorldRoadAttributes SampleWorldRoadAttributesOf(const CNaviCommon& common);

// The road network, its attribute files at the start-up's paths (turn codes and speed cameras, which the
// start-up does not name, at the engine's defaults "road_data\road.trn" and "road_data\road.obs"), the
// junction pictures ("ROAD\E\QXIMG.DAT", "B\", "G\"), the corridor file of the trips between the
// region's first-level meshes ("ROAD\ROADROUTE.DAT"), an empty road revision file ("ROAD\ROADREV.DAT")
// and the listing ("ROAD\attributes.txt").
void WriteSampleWorldRoads(const CDeviceFiles& device, const CNaviCommon& common);
