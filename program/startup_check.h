// What the program cannot start without: the map's style sheet, the skin and the voice prompts. A program folder that lacks
// either is said plainly, before the first screen tries to draw from it.
#pragma once

class CNaviCommon;

// TRUE when the program folder holds the style sheet, the skin archive and the voice archive; otherwise the missing file is
// named in a message box (and on standard error, for a launcher without a screen) and the answer is FALSE.
bool CheckProgramFolder(CNaviCommon& common);
