// CConfigTextFile: the text twin of the settings store CConfigFile, with the same operations and results
// and the same safe save through path + "_tmp"; its file is text in the ANSI code page with one entry per
// LF-ended line, no header:
//   "#..."         a comment: the whole line is the key, no value
//   "key=value"    split at the first "="; the value may hold more "=" and may be empty
//   anything else  (an empty line too) the whole line is the key, no value
// Keys and values are not trimmed and have no length limit. A value that holds a line break is written as
// two lines and comes back as two entries.
#pragma once

#include "common/config_store.h"

class CConfigTextFile : public CConfigStore {
public:
    // Loads the file (a missing file gives an empty store with an empty path); the store starts unchanged.
    explicit CConfigTextFile(const CString& path);
    // Saves when the store holds unsaved changes.
    ~CConfigTextFile();

    // As CConfigFile::Load, for the text form.
    int Load(const CString& path);
    // Writes the text file (see CConfigStore::Write; Save is the store's).
    int Write(const CString& path) const override;
};
