// The features that the main menu's dispatcher opens (CDlgMainMenu::OpenFeature), one screen each. The
// values 11 and 12 name no feature.
#pragma once

constexpr int SEARCH_KIND_ADDRESS = 1;
constexpr int SEARCH_KIND_TEL = 2;
constexpr int SEARCH_KIND_FACILITY = 3;
// The facility screen in its station, interchange and airport mode.
constexpr int SEARCH_KIND_STATION = 4;
constexpr int SEARCH_KIND_NEARBY = 5;
constexpr int SEARCH_KIND_REGIST_POINT = 6;
constexpr int SEARCH_KIND_HISTORY = 7;
constexpr int SEARCH_KIND_TRAVEL_GUIDE = 8;
constexpr int SEARCH_KIND_CAMPSITE = 9;
constexpr int SEARCH_KIND_SETTING = 10;
constexpr int SEARCH_KIND_GPS_INFO = 13;
constexpr int SEARCH_KIND_LATLON = 14;
constexpr int SEARCH_KIND_ROUTE_INFO = 15;
// Kinds run 0 .. SEARCH_KIND_LAST.
constexpr int SEARCH_KIND_LAST = SEARCH_KIND_ROUTE_INFO;
