// The storage card watch: the program folder stands for the storage card that holds the program, and
// when it disappears while the program runs (the card was pulled) every window gets WM_DEVICECHANGE with
// DBT_DEVICEREMOVECOMPLETE, as on the device; when it comes back, DBT_DEVICEARRIVAL. The windows then look
// at the folder themselves (the view and the screens end the process when it is gone).
//
// A watcher thread learns of the folder's removal from inotify at once, and looks at the folder every
// poll period besides (a folder above it renamed or unmounted, a card put back). It only posts a message
// without a window; the user-interface thread sends WM_DEVICECHANGE to every live window when it
// dispatches that message, in whatever message loop runs.
#pragma once

#include "platform/base/wintypes.h"

constexpr DWORD kStorageCardPollMs = 1000;

// Starts the watcher on the program folder (GetProgramFolder, read again at every look); FALSE when it
// cannot be started. Installing twice is one installation.
bool InstallStorageCardWatch(DWORD pollMs = kStorageCardPollMs);
// Stops the watcher.
void UninstallStorageCardWatch();
