// The program folder's data files as the start-up hands them over: the image archives it registers, the
// travel guide, the voice archive and click sound, and the data files given to the engine in their order,
// the datum table among them. The start-up and the tests that read a whole program folder share this one
// table, so that both open the same files.
#pragma once

#include "platform/base/cstring.h"

#include <vector>

class CNaviCommon;
class CNaviEngine;

// What receives a data file.
enum class ProgramDataReceiver {
    BaseMap,
    MiddleMap,
    TopMap,
    Road, // the data file, then the name file
    RouteTable,
    RoadRevision,
    Poi,
    DatumTable,
    BuildMap, // the folder, then the file-name pattern
    Lane,
    Direction,
    HighwayEntrance,
    Branch,
    Grade,
    Address,
    Telephone,
    LayerInfo,
};

struct ProgramDataFile {
    ProgramDataReceiver receiver;
    CString path;   // full device path
    CString second; // the road name file, or the build map's file-name pattern; empty otherwise
};

struct ProgramDataPaths {
    // In the order of registration: the skin's pictures, the road pictures (B, E, G) and the travel
    // guide's photos (S, H, O).
    std::vector<CString> imageArchives;
    CString travelPath;
    CString voiceArchive; // language slot 0
    CString clickSound;
    // The data files in the order the start-up hands them to the engine.
    std::vector<ProgramDataFile> dataFiles;
};

// Every path of the program folder (with a trailing backslash). The first six data files are expanded by the
// common object against an empty base (that is, against its application folder); the others are joined
// with the program folder.
ProgramDataPaths GetProgramDataPaths(CNaviCommon& common, const CString& programFolder);

// Registers the image archives with the common object's image cache (an archive missing from the folder
// leaves its pictures out) and gives the engine the travel guide.
void RegisterProgramArchives(CNaviCommon& common, CNaviEngine& engine, const ProgramDataPaths& paths);

// Hands every data file to its receiver, in the table's order.
void HandProgramDataFiles(CNaviCommon& common, CNaviEngine& engine, const ProgramDataPaths& paths);
