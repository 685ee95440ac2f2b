// The names of the pictures that the image caches were asked for and could not give: no archive of the
// name's folder, or no such member in it. Off until switched on: the screens' tests switch it on, so that a
// screen asking for a picture that the skin lacks (a name built wrongly, a picture never drawn) fails its
// test instead of leaving a blank control. Safe to note from any thread.
#pragma once

#include "platform/base/cstring.h"

#include <vector>

class CImageMissLog {
public:
    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    // Keeps the name while the log is on; nothing otherwise.
    static void Note(const CString& name);
    // The names noted since the last call, each once, in the order first noted; the log starts empty again.
    static std::vector<CString> Take();
};
