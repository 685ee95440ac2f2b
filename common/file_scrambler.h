// CFileScrambler: the stored copy of a settings file. Between runs the settings live only in a scrambled
// copy next to the working file, "SYS" + its name ("SYSCONFIG.DAT"): the same length, every byte combined
// with one fixed byte by exclusive or. The same operation makes the copy from the working file and the
// working file from the copy.
#pragma once

#include "platform/base/cstring.h"

#include <cstdint>
#include <vector>

// The byte every byte of a stored copy is combined with. Stored copies written with one value can only be
// read with the same value, so it never changes.
inline constexpr std::uint8_t kSettingsScrambleByte = 0xA5;

// The prefix of a stored copy's file name.
inline constexpr const char16_t* kStoredCopyPrefix = u"SYS";

class CFileScrambler {
public:
    virtual ~CFileScrambler() = default;

    // Writes destination as source with every byte combined with kSettingsScrambleByte. The destination is
    // replaced safely (common/safe_file_save.h): it changes only when the source was read whole and the new
    // file was written completely. Answers 1 when the destination holds the result; 0 when source and
    // destination are the same text, the source is missing or cannot be read whole, or the destination
    // cannot be written (the destination is then kept as it was, or, when only the final rename failed, the
    // result waits under destination + "_tmp").
    int CopyScrambled(const CString& source, const CString& destination);
    // Reads the whole source and answers its bytes combined with kSettingsScrambleByte (the settings that
    // a stored copy holds); false when the source is missing or cannot be read whole.
    bool ReadScrambled(const CString& source, std::vector<std::uint8_t>& bytes);
};
