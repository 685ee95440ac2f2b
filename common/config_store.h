// The key/value pairs of a settings store and their typed access, shared by the binary settings file
// (common/config_file.h) and its text twin (common/config_text_file.h); those add loading and saving.
//
// The pairs keep their file order; new keys are appended. A comment entry (a key that began with "#" when
// it was loaded, or a text line without "=") has no value and is skipped by every lookup by key. A lookup
// takes the first entry with a value whose key equals the given one exactly (case-sensitive); later
// duplicates are kept and saved but cannot be reached by key.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

#include <vector>

struct ConfigPair {
    CString key;
    CString value;
    bool hasValue = true; // false for a comment entry
};

class CConfigStore {
public:
    CConfigStore(const CConfigStore&) = delete;
    CConfigStore& operator=(const CConfigStore&) = delete;

    // Drops every entry and forgets the path; the unsaved-changes mark stays as it is.
    void Clear();

    // The file the store was loaded from and is saved to; empty when the load failed.
    const CString& GetPath() const { return m_Path; }
    // Whether the store holds changes that were not saved.
    bool IsDirty() const { return m_Dirty != 0; }

    int GetCount() const { return static_cast<int>(m_Pairs.size()); }
    // Key of entry i; empty out of range.
    CString GetKey(int index) const;
    // 1 when entry i has a value (is no comment); 0 when it has none or i is out of range.
    int HasValue(int index) const;
    // Value of entry i; empty out of range or for a comment.
    CString GetValue(int index) const;

    // Empty when the key is absent.
    CString GetString(const CString& key) const;
    // The value read as a decimal number (leading blanks skipped, stops at the first character that cannot
    // continue it); 0 when the key is absent or its value starts with no number.
    int GetInt(const CString& key) const;
    // The same as a floating-point number; 0.0 when absent or not a number.
    double GetDouble(const CString& key) const;
    // The value of a key given in the ANSI code page, converted to that code page with its NUL, into a buffer
    // of bufferSize bytes. Answers the bytes written, NUL included. An absent key gives the empty text; a
    // value that does not fit gives the empty text (when the buffer has room for the NUL) and the answer 0.
    int GetStringA(const char* key, char* buffer, int bufferSize) const;

    // Replaces the value of the key, or appends a new entry; marks the store changed in both cases, also when
    // the value is the same.
    void SetString(const CString& key, const CString& value);
    // As SetString with the number as decimal text ("%d"), or with six decimals ("%f").
    void SetInt(const CString& key, int value);
    void SetDouble(const CString& key, double value);

    // Removes entry i, keeping the order of the others; 1 when i was in range, else 0 and nothing changes.
    int RemoveAt(int index);
    // Removes the first entry with a value and this key; 1 also when there is none.
    int RemoveKey(const CString& key);

    // Writes the whole store to path in the file form of the store, safely; 1 when the new file stands
    // under path, else 0 (the old file is kept, see SaveThroughTemporaryFile). Leaves the unsaved-changes
    // mark alone.
    virtual int Write(const CString& path) const = 0;
    // Writes the store to its own path. A success clears the unsaved-changes mark; a failure keeps it, so
    // that the destructor tries once more. A store without path (its load failed) is not saved: 0.
    int Save();

protected:
    CConfigStore() = default;
    ~CConfigStore() = default;

    // For the destructors of the file forms: writes unsaved changes back, then drops the entries.
    void SaveChangesAndClear();

    // Loading: Clear, append the entries read, then EndLoad with the path they came from.
    void AppendLoaded(CString key, CString value, bool hasValue);
    void EndLoad(const CString& path);

    // The entry that a lookup by key finds, or null.
    ConfigPair* Find(const CString& key);
    const ConfigPair* Find(const CString& key) const;

    CString m_Path;
    std::vector<ConfigPair> m_Pairs;
    int m_Dirty = 0;
};
