// Scripts that drive a headless run: one command a line,
//
//   tap x y        press and release at a screen point
//   press x y      put the finger down
//   move x y       move it
//   release x y    lift it
//   wait ms        let the time pass (timers fire on the way)
//   shot file      write the screen to a PNG file
//   power on       external power (as at the start)
//   power battery p  on battery with p percent (0 to 100) left
//   power unknown  a power status the device cannot tell
//
// Blank lines and lines that start with '#' are skipped. Coordinates are integers (outside the screen
// they reach no window); a wait is 0 to 86400000 ms; the file name is the rest of the line.
#pragma once

#include "platform/windows/headless_front_end.h"

#include <string>
#include <string_view>
#include <vector>

struct ScriptStep {
    enum class Kind { Tap, Press, Move, Release, Wait, Shot, Power };
    Kind kind = Kind::Tap;
    // A point, or for Power the AC-line status and the battery percentage.
    int x = 0;
    int y = 0;
    DWORD ms = 0;
    std::string file;
    // The line of the script it came from, from 1.
    int line = 0;
};

// Answers false, with the line number and what is wrong in `error`, for a script that is not well formed.
bool ParseInputScript(std::string_view text, std::vector<ScriptStep>& steps, std::string& error);
bool LoadInputScript(const std::string& path, std::vector<ScriptStep>& steps, std::string& error);
// Queues the steps on the front end. A step that cannot be done (a shot that cannot be written) drops the
// steps after it and leaves the reason, with its line, in `failure`, which must outlive the run.
void QueueInputScript(CHeadlessFrontEnd& frontEnd, const std::vector<ScriptStep>& steps,
                      std::string& failure);

// Runs the application object (AfxWinMain) on a headless front end driven by the script; when the script
// has run out, or a line could not be done, the main frame is closed. Answers the program's exit code, or
// 1 with the reason on standard error when the script cannot be read or a line could not be done.
int RunHeadlessScript(const std::string& path);
