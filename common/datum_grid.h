// CDatumGrid: conversion between the Tokyo datum of the map data and JGD2000 of the GPS receiver and the
// screens, through a table of shifts per second-level mesh with a geocentric three-parameter shift where the
// table has nothing near the point; the text mesh names ("w533946") with their arithmetic; the two
// ellipsoids and the transverse Mercator projection that measures the shape of a mesh on the ground.
#pragma once

#include "platform/base/cstring.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One record of the datum table file and of the table in memory (12 bytes, little-endian in the file).
// Record 0 of a file is its header: the word at offset 8 is the number of records, the header included.
struct DatumShiftRecord {
    std::int32_t key;      // second-level mesh code YYXXyx
    std::int32_t latShift; // micro-arc-seconds, Tokyo to JGD2000
    std::int32_t lonShift; // micro-arc-seconds, Tokyo to JGD2000
};
static_assert(sizeof(DatumShiftRecord) == 12);

constexpr std::size_t DATUM_RECORD_SIZE = 12;

// Geodetic constants of one ellipsoid. a and c in kilometres; arcA..arcI are the coefficients of the
// meridian-arc series in powers of e2.
struct EllipsoidParameters {
    double a;
    double b;
    double inverseFlattening;
    double e2;
    double secondE2;
    double aOneMinusE2;
    double c;
    double arcA, arcB, arcC, arcD, arcE, arcF, arcG, arcH, arcI;
};

// Sizes of the text mesh-name buffers: a second-level name "w533946" and a third-level name "w53394699",
// each with its terminating NUL.
constexpr std::size_t MESH_NAME_SIZE = 8;
constexpr std::size_t MESH_NAME_EX_SIZE = 10;
// Name of the second-level mesh whose south-west corner is the origin of map units.
inline constexpr char ORIGIN_MESH_NAME[] = "w533946";

class CDatumGrid {
public:
    CDatumGrid();
    // The path names no table to load; tables come through Load.
    explicit CDatumGrid(CString path);
    CDatumGrid(const CDatumGrid&) = delete;
    CDatumGrid& operator=(const CDatumGrid&) = delete;

    // ---- Datum table and conversion

    // Replaces the table with the one read from the file (a device path). A file that cannot be opened, a
    // header that is cut short or counts no records, records missing from the file or no memory for them
    // leave no table.
    void Load(CString path);
    // Number of records held, the header record included; 0 when no table is loaded.
    int GetCount() const { return static_cast<int>(m_Table.size()); }

    // Convert degrees between the datums. Result 1 when a table record supplied the shift, 0 when the
    // geocentric shift did (no table, or nothing in the 3 x 3 meshes around the point).
    int TokyoToJgd(double latitude, double longitude, double* outLatitude, double* outLongitude) const;
    int JgdToTokyo(double latitude, double longitude, double* outLatitude, double* outLongitude) const;

    // Binary search of the table for a mesh key; writes the shifts (arc-seconds) of the record where the
    // search ends, and answers 1 only when its key is the one asked for. Nothing is written without a table.
    int Lookup(std::int32_t key, double* latShift, double* lonShift) const;
    // Mesh key of a position and the seconds north and east inside its third-level cell. Result 0.
    int GetMeshKey(double latitude, double longitude, std::uint32_t* key, double* secondsNorth,
                   double* secondsEast) const;
    // The key moved by whole second-level meshes, carrying into the first-level digits. Result 0.
    int GetNeighbourKey(int columns, int rows, std::int32_t key, std::int32_t* outKey) const;

    // ---- Mesh names

    // Map units of a position (degrees, Tokyo datum). Result 0.
    int LatLonToPoint(double latitude, double longitude, std::int32_t* x, std::int32_t* y) const;
    // Second-level name ("W" and six digits) of a position and its place inside the mesh, 0..10000 each way.
    // name holds at least MESH_NAME_SIZE bytes. Result 0.
    int LatLonToMeshName(double latitude, double longitude, char* name, std::int16_t* localX,
                         std::int16_t* localY) const;
    // Second-level meshes from one name to another. Result 0; 1 when the from-name, 2 when the to-name is
    // not 7 characters long (the outputs are computed all the same).
    int GetMeshNameOffset(const char* fromName, const char* toName, std::int16_t* columns,
                          std::int16_t* rows) const;
    // South-west corner of the named second-level mesh. Result 0; 1 when the name is not 7 characters.
    int MeshNameToLatLon(const char* name, double* latitude, double* longitude) const;
    // Position of map units (x, y) counted from the south-west corner of the named mesh.
    int PointToLatLon(const char* name, int x, int y, double* latitude, double* longitude) const;
    // Offset between names of level 1 (w YYXX), 2 (w YYXXyx), 3 (w YYXXyxVU) or 10 (second-level mesh in
    // 5 x 5 cells, w YYXXyx and two digits 0..4). Result 0; 1 for another level, outputs untouched.
    int GetMeshNameOffsetEx(const char* fromName, const char* toName, int level, std::int32_t* columns,
                            std::int32_t* rows) const;
    // The name moved by whole cells of the level; outName holds at least MESH_NAME_EX_SIZE bytes.
    // Result 0; 1 for another level (outName then empty).
    int MoveMeshName(const char* name, int columns, int rows, int level, char* outName) const;

    // ---- Ellipsoids and projection

    void InitEllipsoids();
    const EllipsoidParameters& GetGrs80() const { return m_Grs80; }
    const EllipsoidParameters& GetBessel() const { return m_Bessel; }

    // Transverse Mercator on GRS80 with the UTM scale 0.9996 and false easting of 500 km; northing from
    // the equator. Metres. Result 0.
    int LatLonToUtm(double latitude, double longitude, std::int16_t centralMeridian, double* easting,
                    double* northing) const;
    // Central meridian of the 6-degree zone that starts at a multiple of 6 degrees. Result 0.
    int GetUtmCentralMeridian(double longitude, std::int16_t* centralMeridian) const;
    // North-south extent over east-west extent of a second-level mesh on the ground. Result 0; 1 when the
    // name is not 7 characters (aspect 0.0).
    int GetMeshAspect(const char* name, double* aspect) const;

private:
    bool ReadTableFile(const CString& path);
    bool FindShift(double latitude, double longitude, double* latShift, double* lonShift) const;
    // Moves the point by the shift of its mesh in the table, forwards (direction 1: Tokyo datum to JGD2000)
    // or back (-1); false where the table covers no mesh at or around it.
    bool ShiftByTable(double latitude, double longitude, double direction, double* outLatitude,
                      double* outLongitude) const;
    void TokyoToJgdByShift(double latitude, double longitude, double* outLatitude,
                           double* outLongitude) const;
    void JgdToTokyoByShift(double latitude, double longitude, double* outLatitude,
                           double* outLongitude) const;

    std::vector<DatumShiftRecord> m_Table;
    EllipsoidParameters m_Grs80{};
    EllipsoidParameters m_Bessel{};
};
