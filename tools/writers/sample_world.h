// The sample world: a small made-up region around Tokyo written in the program's own formats as a complete
// program folder (the data files at the paths the start-up hands to the engine, engine/program_data_paths.h;
// the files it does not name at the engine's default paths; the factory settings and point files in
// "INIT\"), so that the program, its tests and its benchmarks have a complete map database without a
// download. Everything is drawn from fixed seeds: the same bytes on every run.
//
// Second-level meshes 12 columns east by 3 rows north from 533936 (about 120 x 30 km) and the shore west of
// them: the west coast with a bay, the river 緑川 from the eastern hills to the sea north of the city, a
// lake, forests, the city 青葉市 with dense streets, buildings and delivery maps in mesh 533946, four towns
// to the east, the expressway 青葉東浜自動車道 with an interchange in every mesh and the railway from the
// city to the far town; around it a made-up country for the wide scales (tools/writers/sample_world_places.h,
// sample_world_geography.h, sample_world_map.h, sample_world_roads.h).
#pragma once

#include "engine/program_data_paths.h"
#include "tools/writers/device_files.h"

#include <cstdint>
#include <string>

// The region.
inline constexpr std::uint32_t SAMPLE_WORLD_SOUTH_WEST = 533936;
inline constexpr int SAMPLE_WORLD_COLUMNS = 12;
inline constexpr int SAMPLE_WORLD_ROWS = 3;
// The mesh of the city and a place in its middle (on a house of a block), in map units.
inline constexpr std::uint32_t SAMPLE_WORLD_CITY_MESH = 533946;
inline constexpr std::int32_t SAMPLE_WORLD_CITY_X = 5250;
inline constexpr std::int32_t SAMPLE_WORLD_CITY_Y = 5750;

// The scales of the style sheet's columns, screen pixels per map unit, as the main map fills its table.
inline constexpr double SAMPLE_WORLD_SCALES[] = {5.0,  2.0,  1.0,   0.5,   0.2,   0.1, 0.05,
                                                 0.02, 0.01, 0.005, 0.002, 0.001, 0.5};
inline constexpr int SAMPLE_WORLD_SCALE_COUNT = 13;

// The elevation grids (the program has no default paths for them) and the mountain map's tile folder (its
// default).
inline constexpr const char16_t* SAMPLE_WORLD_SEA_LEVEL_2000_PATH =
    u"\\Storage Card\\map_data\\elevation2000.dat";
inline constexpr const char16_t* SAMPLE_WORLD_SEA_LEVEL_500_PATH =
    u"\\Storage Card\\map_data\\elevation500.dat";
inline constexpr const char16_t* SAMPLE_WORLD_SEA_LEVEL_50_PATH =
    u"\\Storage Card\\map_data\\elevation50.dat";
inline constexpr const char16_t* SAMPLE_WORLD_SEA_LEVEL_5_PATH = u"\\Storage Card\\map_data\\elevation5.dat";
inline constexpr const char16_t* SAMPLE_WORLD_MOUNTAIN_MAP_FOLDER = u"\\Storage Card\\map_data\\yamamap\\";

// The style sheet: three rows (0 day, 1 night, 2 relief), one column per scale. The relief row draws the
// elevation grids, which the engine opens once their paths are set.
std::string SampleWorldStyleSheet();

// The program's data paths, which the sample world's files follow (the files the start-up does not name lie
// at the engine's default paths), and the path of one receiver's data file or of the folder of the files
// beside it.
const ProgramDataPaths& SampleWorldProgramPaths();
std::u16string SampleWorldPath(ProgramDataReceiver receiver);
std::u16string SampleWorldFolder(ProgramDataReceiver receiver);

// Writes every file of the sample world below the device's card (the program folder): a complete program
// folder with its factory settings and point files.
void WriteSampleWorld(const CDeviceFiles& device);
