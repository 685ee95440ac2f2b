// The hand-off to the updater program on an update medium: the file "navipath" beside the updater names
// the running program file and the plain working copy of the factory settings, then the updater is started
// and the program ends. The updater's path comes from a setting, so it is started only through the
// platform's safe spawn (an executable regular file inside the device's folders, no shell), and the
// hand-off counts as done only when every byte of "navipath" was written and the updater really started.
#pragma once

#include "platform/base/cstring.h"

class CNaviCommon;

// "navipath" in the folder of the updater (the bare name when the path has no folder).
CString GetHandOffFilePath(CNaviCommon& common, const CString& updaterPath);
// The two lines of "navipath": the program file's path, and the program folder's INIT\CONFIG.DAT.
CString MakeHandOffText(CNaviCommon& common);
// The plain working copy of the factory settings that the updater is handed.
CString GetHandedOverConfigPath(CNaviCommon& common);

// Writes "navipath" and starts the updater. TRUE when the updater runs; FALSE when it is not a program
// inside the device's folders, "navipath" cannot be written whole, or the updater cannot be started (no
// "navipath" is left behind then). After a hand-off the factory settings' working copy is marked as
// handed over.
BOOL HandOverToUpdater(CNaviCommon& common, const CString& updaterPath);

// Whether the file has been handed to a running updater: the shut-down that follows the hand-off must not
// delete it, because the updater reads it after the program has ended.
bool IsHandedOverToUpdater(const CString& path);
// Forgets the hand-offs (a new run of the start-up loop, and tests).
void ForgetUpdaterHandOffs();
