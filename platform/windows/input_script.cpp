/*
 * Turns a text script into steps for the headless front end and runs the program with them.
 * ParseInputScript cuts the text into lines and ParseLine makes a ScriptStep of each or describes
 * the problem; QueueInputScript then queues the steps, and RunHeadlessScript joins all this with
 * AfxWinMain and picks the exit code. The whole script is parsed before the program starts, so a
 * malformed line stops it from starting at all, while a shot that cannot be written shows up only
 * during the run.
 */
#include "platform/windows/input_script.h"

#include "platform/devices/power_status.h"
#include "platform/windows/win_app.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// In milliseconds: 24 x 60 x 60 x 1000, one day. It fits a DWORD, so the cast of an accepted wait
// loses nothing.
constexpr long long kLongestWait = 86400000;

// The carriage return is in the set so that lines ending in CR LF parse like the others. The
// result is a view into the caller's text, not a copy.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Splits off the next word; answers it and leaves the rest in `s`.
std::string_view NextWord(std::string_view& s) {
    s = Trim(s);
    // For "tap 10 20" the word is "tap" and s keeps " 10 20", whose leading blank the next call
    // trims. When no blank is left, end is npos: the word is all of s, and s becomes empty. An
    // empty s gives an empty word.
    const auto end = s.find_first_of(" \t");
    const auto word = s.substr(0, end);
    s = end == std::string_view::npos ? std::string_view{} : s.substr(end);
    return word;
}

bool ReadNumber(std::string_view word, long long& value) {
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The number must fill the whole word: "-5" passes, "12px" stops at the p and is refused, and
    // so is "+5", as from_chars takes no plus sign. A value too large for long long sets ec.
    return !word.empty() && ec == std::errc() && end == word.data() + word.size();
}

bool ReadPoint(std::string_view rest, ScriptStep& step, std::string& problem) {
    long long x = 0, y = 0;
    if (!ReadNumber(NextWord(rest), x) || !ReadNumber(NextWord(rest), y) || !Trim(rest).empty()) {
        problem = "expected two whole numbers x y";
        return false;
    }
    // The range of a signed 16-bit number, which is what each half of a mouse message's lParam
    // holds. It is tested before the values are narrowed to int.
    if (x < -32768 || x > 32767 || y < -32768 || y > 32767) {
        problem = "coordinates lie outside -32768 .. 32767";
        return false;
    }
    step.x = static_cast<int>(x);
    step.y = static_cast<int>(y);
    return true;
}

// Stores the line status in the step's x and the percentage in its y, where QueueInputScript picks
// them up. "power battery 40" gives AC_LINE_OFFLINE and 40; the states "on" and "unknown" take no
// number and keep BATTERY_PERCENTAGE_UNKNOWN, so "power on 40" fails the check for leftover text.
bool ReadPower(std::string_view rest, ScriptStep& step, std::string& problem) {
    step.kind = ScriptStep::Kind::Power;
    const auto state = NextWord(rest);
    long long percent = BATTERY_PERCENTAGE_UNKNOWN;
    if (state == "on") {
        step.x = AC_LINE_ONLINE;
    } else if (state == "unknown") {
        step.x = AC_LINE_UNKNOWN;
    } else if (state == "battery" && ReadNumber(NextWord(rest), percent) && percent >= 0 && percent <= 100) {
        step.x = AC_LINE_OFFLINE;
    } else {
        problem = "expected power on, power battery 0 to 100, or power unknown";
        return false;
    }
    if (!Trim(rest).empty()) {
        problem = "expected nothing after the power status";
        return false;
    }
    step.y = static_cast<int>(percent);
    return true;
}

bool ParseLine(std::string_view line, ScriptStep& step, std::string& problem) {
    const auto command = NextWord(line);
    using Kind = ScriptStep::Kind;
    if (command == "tap" || command == "press" || command == "move" || command == "release") {
        step.kind = command == "tap"     ? Kind::Tap
                    : command == "press" ? Kind::Press
                    : command == "move"  ? Kind::Move
                                         : Kind::Release;
        return ReadPoint(line, step, problem);
    }
    if (command == "wait") {
        long long ms = 0;
        // The sign is tested while the value is still signed; as a DWORD, -1 would turn into a
        // huge wait.
        if (!ReadNumber(NextWord(line), ms) || !Trim(line).empty() || ms < 0 || ms > kLongestWait) {
            problem = "expected a wait of 0 to 86400000 ms";
            return false;
        }
        step.kind = Kind::Wait;
        step.ms = static_cast<DWORD>(ms);
        return true;
    }
    if (command == "shot") {
        // The name is the whole rest of the line, so it may contain blanks.
        const auto file = Trim(line);
        if (file.empty()) {
            problem = "expected a file name";
            return false;
        }
        step.kind = Kind::Shot;
        step.file = std::string(file);
        return true;
    }
    if (command == "power")
        return ReadPower(line, step, problem);
    problem = "unknown command '" + std::string(command) + "'";
    return false;
}

// Why a shot could not be written, with its line.
std::string ShotFailure(const std::string& file, int line) {
    // Made absolute first, because a bare name such as "a.png" has an empty parent path; this way
    // the current folder is the one tested.
    const std::filesystem::path folder = std::filesystem::absolute(file).parent_path();
    std::error_code error;
    const std::string why = std::filesystem::is_directory(folder, error)
                                ? "it cannot be written there"
                                : "the folder " + folder.string() + " does not exist";
    return "line " + std::to_string(line) + ": shot " + file + ": " + why;
}

} // namespace

bool ParseInputScript(std::string_view text, std::vector<ScriptStep>& steps, std::string& error) {
    // After a failure, steps holds the lines parsed before the bad one.
    steps.clear();
    int lineNumber = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const auto line = Trim(text.substr(0, end));
        // The last line is handled apart: npos + 1 wraps to 0, and the loop would read the same
        // text again without end.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Blank lines and comments count as well, so that the number in a message matches the line
        // in the file.
        ++lineNumber;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        ScriptStep step;
        step.line = lineNumber;
        std::string problem;
        if (!ParseLine(line, step, problem)) {
            error = "line " + std::to_string(lineNumber) + ": " + problem;
            return false;
        }
        steps.push_back(std::move(step));
    }
    return true;
}

bool LoadInputScript(const std::string& path, std::vector<ScriptStep>& steps, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    // An empty file makes this set the fail bit of text, but str() still answers an empty string,
    // which parses as a script without steps.
    text << in.rdbuf();
    return ParseInputScript(text.str(), steps, error);
}

void QueueInputScript(CHeadlessFrontEnd& frontEnd, const std::vector<ScriptStep>& steps,
                      std::string& failure) {
    for (const auto& step : steps) {
        switch (step.kind) {
        case ScriptStep::Kind::Tap:
            frontEnd.Tap(step.x, step.y);
            break;
        case ScriptStep::Kind::Press:
            frontEnd.Press(step.x, step.y);
            break;
        case ScriptStep::Kind::Move:
            frontEnd.Move(step.x, step.y);
            break;
        case ScriptStep::Kind::Release:
            frontEnd.Release(step.x, step.y);
            break;
        case ScriptStep::Kind::Wait:
            frontEnd.Wait(step.ms);
            break;
        case ScriptStep::Kind::Shot:
            // Goes through Then because the front end's own Shot step ignores whether the picture
            // was written. The file and line are copied, but frontEnd and failure are held by
            // reference and must live until the steps have run. Dropping the steps leaves the
            // queue empty, so a front end set to close when done then closes the program.
            frontEnd.Then([&frontEnd, &failure, file = step.file, line = step.line] {
                if (!frontEnd.SaveScreenPng(file)) {
                    failure = ShotFailure(file, line);
                    frontEnd.DropSteps();
                }
            });
            break;
        case ScriptStep::Kind::Power:
            frontEnd.Power(static_cast<BYTE>(step.x), static_cast<BYTE>(step.y));
            break;
        }
    }
}

int RunHeadlessScript(const std::string& path) {
    std::vector<ScriptStep> steps;
    std::string error;
    if (!LoadInputScript(path, steps, error)) {
        std::fprintf(stderr, "maplark: %s\n", error.c_str());
        return 1;
    }
    // Declared before the front end, and so destroyed after it, because queued steps refer to it.
    std::string failure;
    CHeadlessFrontEnd frontEnd;
    QueueInputScript(frontEnd, steps, failure);
    // Without this the loop would wait for a post from another thread once the steps ran out.
    frontEnd.SetCloseWhenDone(true);
    const int code = AfxWinMain();
    // A failed shot decides the exit code, even when the program itself ended with 0.
    if (!failure.empty()) {
        std::fprintf(stderr, "maplark: %s; the lines after it were not run\n", failure.c_str());
        return 1;
    }
    return code;
}
