// CMapCode: conversion between a position (degrees on the Tokyo datum) and a map code: a zone number, two
// three-digit parts and an optional pair of fine digits.
//
// The zones come from the zone table "MC_Zone.tbl": exactly MAP_CODE_ZONE_COUNT records of 16 bytes, each
// the f64 latitude of the zone's south edge and the f64 longitude of its west edge (little-endian); a longer
// file is read only that far. Zones are numbered in file order. Every zone is a square of 0.25 degrees
// (900 x 900 seconds) from its south-west corner, its south and west edges included and its north and east
// edges left to the zones beyond, so that a position lies in one zone only.
//
// A code inside its zone, seconds counted from the zone's south-west corner:
//   part 1 = (latitude seconds / 30) x 30 + (longitude seconds / 30)   the 30-second cell, 0..899
//   part 2 = (latitude seconds % 30) x 30 + (longitude seconds % 30)   the 1-second cell in it, 0..899
//   digit 1, digit 2: the 1/3-second cell in the 1-second cell and the 1/9-second cell in that, each as
//   the digit of its cell index (latitude third x 3 + longitude third) in digit table A; -1 = no digit.
#pragma once

#include "platform/base/cstring.h"

#include <array>
#include <cstdint>
#include <vector>

class CNaviCommon;

constexpr int MAP_CODE_ZONE_COUNT = 1204;
constexpr std::size_t MAP_CODE_ZONE_RECORD_SIZE = 16;
constexpr double MAP_CODE_ZONE_SIZE_DEGREES = 0.25;

// The south-west corner of one zone, degrees on the Tokyo datum.
struct MapCodeZone {
    double south;
    double west;
};

class CMapCode {
public:
    // Builds the digit tables and loads the zone table; throws CUserException when the table cannot be
    // loaded.
    CMapCode(CNaviCommon* common, CString tablePath);
    virtual ~CMapCode();
    CMapCode(const CMapCode&) = delete;
    CMapCode& operator=(const CMapCode&) = delete;

    // 0 loaded; -1 the file will not open; -2 no memory for the table; -3 the file holds fewer than
    // MAP_CODE_ZONE_COUNT complete records (no table is kept then).
    int LoadZoneTable(CString path);

    // The code of a position: 0, or -1 when no zone holds it (outputs unchanged). The digits are computed
    // only when both digit pointers are given.
    int LatLonToCode(double latitude, double longitude, int* zone, int* part1, int* part2, int* digit1,
                     int* digit2) const;
    // The position of a code: the south-west corner of its 1-second cell, or, when both digits are 0 or
    // more, a point inside its 1/9-second cell. 0, or the first field out of range: -1 zone, -2 part 1,
    // -3 part 2, -4 digit 1 (-1..8), -5 digit 2 (-1..8); nothing is written on an error.
    int CodeToLatLon(int zone, int part1, int part2, int digit1, int digit2, double* latitude,
                     double* longitude) const;

    // "7 012 345"; zone 0 is written without its number: "012 345".
    void FormatCode(CString& text, int zone, int part1, int part2) const;
    // "7 012 345 * 30"; zone 0: "012 345 * 30".
    void FormatCodeWithDigits(CString& text, int zone, int part1, int part2, int digit1, int digit2) const;

private:
    // The common services the engine hands every reader; the conversions need none of them.
    [[maybe_unused]] CNaviCommon* m_pCommon;
    std::vector<MapCodeZone> m_Zones;
    std::array<int, 9> m_DigitOfCell; // table A: cell index -> digit
    std::array<int, 9> m_CellOfDigit; // table B: digit -> cell index
};
