// Objects that exist once for the whole run, outside every other object (see static_objects.cpp for the
// order in which they are built and destroyed). The kana tables are declared in common/kana_tables.h.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/sync.h"

// Name and second text of the point chosen as destination; used by the main map screen on the user-interface
// thread only.
extern CString g_GoalName;
extern CString g_GoalText;

// Guards the shared table of rotated vehicle-mark polygons: it is built, replaced, read and freed only while
// this lock is held.
extern CCriticalSection g_VehicleMarkLock;
