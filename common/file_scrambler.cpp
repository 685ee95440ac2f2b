#include "common/file_scrambler.h"

#include "common/safe_file_save.h"
#include "platform/files/cfile.h"

#include <memory>
#include <new>

int CFileScrambler::CopyScrambled(const CString& source, const CString& destination) {
    if (source == destination)
        return 0;
    CFileStatus status;
    if (!CFile::GetStatus(source, status) || (status.m_attribute & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    // The settings file is small; anything that does not fit one read is no settings file.
    if (status.m_size > 0x7FFFFFFF)
        return 0;
    const std::size_t size = static_cast<std::size_t>(status.m_size);

    // The whole file is read before the destination is touched: a short read leaves it as it was.
    std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[size == 0 ? 1 : size]);
    if (!bytes)
        return 0;
    {
        CFile file;
        if (!file.Open(source, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary))
            return 0;
        try {
            if (file.Read(bytes.get(), static_cast<UINT>(size)) != size)
                return 0;
        } catch (CFileException& e) {
            e.Delete();
            return 0;
        }
        // Closing a file that was only read loses nothing: its errors do not matter.
        file.Abort();
    }
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] ^= kSettingsScrambleByte;
    return SaveBytesThroughTemporaryFile(destination, bytes.get(), size) ? 1 : 0;
}
