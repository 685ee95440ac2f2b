// The junction panels draw a junction's direction boards with the board operations of the direction-board
// files (guidance/direction_board*.cpp). These weak definitions let the library link while those files are
// not part of it: they draw nothing, and the board images keep their background bitmaps. The boards' own
// definitions replace them at link time without a change here; delete this file once they are in.
#include "mainmap/dlg_main_map.h"

__attribute__((weak)) void CDlgMainMap::ShowDirectionBoards(CSkinImage*, CSkinImage*, GuideItem,
                                                            const LaneInfo&, const DirectionInfo&, int, int,
                                                            int, int, int, int) {}

__attribute__((weak)) void CDlgMainMap::ShowTripleBoardsA(CSkinImage*, CSkinImage*, CSkinImage*, GuideItem&,
                                                          const LaneInfo&, const DirectionInfo&) {}

__attribute__((weak)) void CDlgMainMap::ShowTripleBoardsB(CSkinImage*, CSkinImage*, CSkinImage*, GuideItem&,
                                                          const LaneInfo&, const DirectionInfo&) {}
