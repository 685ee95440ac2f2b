// How a screen ends: every modal screen returns one of these codes from DoModal, and the screen that opened
// it switches on the code to decide what happens next. A screen whose DoModal fails yields -1, which is
// none of them.
#pragma once

// Show the chosen point on the map; the opener then reads the point and its two texts.
constexpr int SEARCH_END_SHOW_POINT = 1;
// Back to the map at the current position.
constexpr int SEARCH_END_CURRENT_POSITION = 2;
// Back one level: the opener stays open.
constexpr int SEARCH_END_BACK = 3;
// Quit the program.
constexpr int SEARCH_END_QUIT = 4;
// Reset the settings and working folders and start the main map again.
constexpr int SEARCH_END_FACTORY_RESET = 5;
// As SEARCH_END_SHOW_POINT, for a stored point or an end of the route.
constexpr int SEARCH_END_SHOW_ROUTE_POINT = 6;
// As SEARCH_END_SHOW_ROUTE_POINT, and show the route.
constexpr int SEARCH_END_SHOW_ROUTE = 7;
