#include "common/file_scrambler.h"

#include "common/safe_file_save.h"

int CFileScrambler::CopyScrambled(const CString& source, const CString& destination) {
    if (source == destination)
        return 0;
    // The whole file is read before the destination is touched: a short read leaves it as it was.
    std::vector<std::uint8_t> bytes;
    if (!ReadScrambled(source, bytes))
        return 0;
    return SaveBytesThroughTemporaryFile(destination, bytes.data(), bytes.size()) ? 1 : 0;
}

bool CFileScrambler::ReadScrambled(const CString& source, std::vector<std::uint8_t>& bytes) {
    if (!ReadWholeFile(source, bytes))
        return false;
    for (std::uint8_t& byte : bytes)
        byte ^= kSettingsScrambleByte;
    return true;
}
