/*
 * Builds one table of file paths and passes its entries to the objects that use them.
 * GetProgramDataPaths composes the paths, and the other two functions walk the result: one
 * registers the image archives and sets the travel guide, the other dispatches each data file by
 * its receiver. The voice archive and click sound are filled in but passed on by neither, so they
 * are left to the caller.
 */
#include "engine/program_data_paths.h"

#include "common/navi_common.h"
#include "engine/navi_engine.h"

ProgramDataPaths GetProgramDataPaths(CNaviCommon& common, const CString& programFolder) {
    const auto expanded = [&common](const char16_t* relative) {
        return common.ExpandPath(relative, CString());
    };
    // Plain concatenation, so the folder must end in a backslash: "C:\NAVI\" gives
    // "C:\NAVI\POI\QXPOI.DAT", while "C:\NAVI" would give "C:\NAVIPOI\QXPOI.DAT".
    const auto joined = [&programFolder](const char16_t* relative) { return programFolder + relative; };

    ProgramDataPaths paths;
    // No separator is inserted before the file name, so each folder listed here needs its own
    // trailing backslash. The list order becomes the registration order.
    for (const char16_t* archive : {u"SYSTEM\\BITMAP\\", u"ROAD\\B\\", u"ROAD\\E\\", u"ROAD\\G\\",
                                    u"GUIDEBOOK\\S\\", u"GUIDEBOOK\\H\\", u"GUIDEBOOK\\O\\"})
        paths.imageArchives.push_back(programFolder + archive + u"QXIMG.DAT");
    paths.travelPath = joined(u"GUIDEBOOK\\GUIDEBOOK.DAT");
    paths.voiceArchive = joined(u"SYSTEM\\VOICE\\JP\\QXVOICE.DAT");
    paths.clickSound = joined(u"SYSTEM\\VOICE\\click.wav");

    using R = ProgramDataReceiver;
    // Each row is receiver, path and second path. Row order is the order of handing over, so
    // moving a row changes when its receiver gets the file. The build map row holds a folder
    // without a trailing backslash and a pattern whose %s is still unfilled; both are passed on as
    // they stand.
    paths.dataFiles = {
        {R::BaseMap, expanded(u"MAP\\MAPDATA.DAT"), {}},
        {R::MiddleMap, expanded(u"MAP\\MAPDATAM.DAT"), {}},
        {R::TopMap, expanded(u"MAP\\MAPDATAT.DAT"), {}},
        {R::Road, expanded(u"ROAD\\ROADDATA.DAT"), expanded(u"ROAD\\ROADNAME.DAT")},
        {R::RouteTable, expanded(u"ROAD\\ROADROUTE.DAT"), {}},
        {R::RoadRevision, expanded(u"ROAD\\ROADREV.DAT"), {}},
        {R::Poi, joined(u"POI\\QXPOI.DAT"), {}},
        {R::DatumTable, joined(u"MAP\\TKYJGD.DAT"), {}},
        {R::BuildMap, joined(u"MAP\\BUILD"), u"D%s.MAP"},
        {R::Lane, joined(u"ROAD\\LANEDATA.DAT"), {}},
        {R::Direction, joined(u"ROAD\\DIRECTDATA.DAT"), {}},
        {R::HighwayEntrance, joined(u"ROAD\\ENTERDATA.DAT"), {}},
        {R::Branch, joined(u"ROAD\\BRANCHDATA.DAT"), {}},
        {R::Grade, joined(u"ROAD\\GRADEDATA.DAT"), {}},
        {R::Address, joined(u"DATA\\ADDRESS\\ADDRDATA.DAT"), {}},
        {R::Telephone, joined(u"DATA\\TEL\\TELDATA.DAT"), {}},
        {R::LayerInfo, joined(u"ROAD\\LAYER\\QXLINF.DAT"), {}},
    };
    return paths;
}

void RegisterProgramArchives(CNaviCommon& common, CNaviEngine& engine, const ProgramDataPaths& paths) {
    for (const CString& archive : paths.imageArchives) {
        // Only archives that exist are added, whereas the travel guide's path below is set without
        // such a check.
        if (common.FileExists(archive))
            common.m_ImageCache.AddArchive(archive);
    }
    engine.SetTravelPath(paths.travelPath);
}

void HandProgramDataFiles(CNaviCommon& common, CNaviEngine& engine, const ProgramDataPaths& paths) {
    using R = ProgramDataReceiver;
    // Paths are handed on without testing that the files exist. The switch has no default, so a
    // new receiver needs its own case here or its row is passed over without any sign.
    for (const ProgramDataFile& file : paths.dataFiles) {
        switch (file.receiver) {
        case R::BaseMap:
            engine.SetBaseMapPath(file.path);
            break;
        case R::MiddleMap:
            engine.SetMiddleMapPath(file.path);
            break;
        case R::TopMap:
            engine.SetTopMapPath(file.path);
            break;
        case R::Road:
            // One of the two receivers that take both strings; the build map is the other.
            engine.SetRoadPaths(file.path, file.second);
            break;
        case R::RouteTable:
            engine.SetRouteTablePath(file.path);
            break;
        case R::RoadRevision:
            engine.SetRoadRevisionPath(file.path);
            break;
        case R::Poi:
            engine.SetPoiPath(file.path);
            break;
        case R::DatumTable:
            // The datum table goes to the common object, unlike the other rows, which go to the
            // engine.
            common.LoadDatumTable(file.path);
            break;
        case R::BuildMap:
            engine.SetBuildMapPaths(file.path, file.second);
            break;
        case R::Lane:
            engine.SetLanePath(file.path);
            break;
        case R::Direction:
            engine.SetDirectionPath(file.path);
            break;
        case R::HighwayEntrance:
            engine.SetHighwayEntrancePath(file.path);
            break;
        case R::Branch:
            engine.SetBranchPath(file.path);
            break;
        case R::Grade:
            engine.SetGradePath(file.path);
            break;
        case R::Address:
            engine.SetAddressPath(file.path);
            break;
        case R::Telephone:
            engine.SetTelPath(file.path);
            break;
        case R::LayerInfo:
            engine.SetLayerInfoPath(file.path);
            break;
        }
    }
}
