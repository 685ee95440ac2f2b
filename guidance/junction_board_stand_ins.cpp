// The junction panels draw a junction's direction boards with the board operations of the direction-board
// files (guidance/direction_board*.cpp, which bring guidance/direction_board_text.h). While those are not
// part of the library, these definitions let it link: they draw nothing, and the board images keep what
// they hold. With the direction boards in, this file compiles to nothing and can go.
#if !__has_include("guidance/direction_board_text.h")

#include "mainmap/dlg_main_map.h"

void CDlgMainMap::ShowDirectionBoards(CSkinImage*, CSkinImage*, const GuideItem&, const LaneInfo&,
                                      const DirectionInfo&, int, int, int, int, int, int) {}

void CDlgMainMap::ShowTripleBoardsA(CSkinImage*, CSkinImage*, CSkinImage*, GuideItem&, const LaneInfo&,
                                    const DirectionInfo&) {}

void CDlgMainMap::ShowTripleBoardsB(CSkinImage*, CSkinImage*, CSkinImage*, GuideItem&, const LaneInfo&,
                                    const DirectionInfo&) {}

#endif
