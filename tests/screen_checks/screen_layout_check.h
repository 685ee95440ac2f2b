// The layout check of a screen state as the user sees it: over the visible controls of every canvas whose
// window is shown, it finds two pictures that overlap without one lying wholly inside the other, a control
// that covers the text of a control beneath it or the check box its picture carries (where the skin table
// puts it), two texts drawn over each other, and a text that runs out of its control (measured in the font
// the control draws it with). While a confirmation pop-up is up only
// the pop-up's controls count: the screen beneath is meant to be covered.
#pragma once

#include <set>
#include <string>
#include <vector>

// One fault: the two controls as ScreenControlLabel names them (upper empty for a text that runs out).
struct ScreenLayoutFault {
    std::string lower;
    std::string upper;
    std::string what;
};

// The faults of the screen as it is now, on the user-interface thread.
std::vector<ScreenLayoutFault> FindScreenLayoutFaults();

// A fault the screen's layout has on purpose, with the reason: the picture's file name (a trailing '*'
// matches any end) and a part of each control's label ("" for the lower one: any), and the test whose
// pictures show the overlap: while that test runs and passes, the allowance must excuse a fault, so that an
// allowance that no longer names a real overlap fails. That test must be one its test program registers.
struct ScreenLayoutAllowance {
    const char* picture;
    const char* lower;
    const char* upper; // "" for a text that runs out of its control
    const char* reason;
    const char* shownBy = ""; // "Suite.Test"
    const char* shownIn = ""; // the folder of shownBy's test program: "mainmap" for test_mainmap
};

const std::vector<ScreenLayoutAllowance>& ScreenLayoutAllowances();

// The allowances that name the fault in the picture of that file name.
std::vector<const ScreenLayoutAllowance*> AllowancesOf(const ScreenLayoutFault& fault,
                                                       const std::string& pictureName);

// Whether an allowance names the fault in the picture of that file name.
bool IsAllowed(const ScreenLayoutFault& fault, const std::string& pictureName);

// The allowances that name a test no test program registers, as the program of that folder tells them from
// the tests it registers: one shown in this program by a test it lacks, or one shown in a program that checks
// no screens (not among the programs given). Each as a message naming the allowance and the test. Another
// program's tests are that program's to tell.
std::vector<std::string> AllowancesShownByNoTest(const std::vector<ScreenLayoutAllowance>& allowances,
                                                 const std::string& program,
                                                 const std::set<std::string>& registeredTests,
                                                 const std::set<std::string>& screenCheckPrograms);
