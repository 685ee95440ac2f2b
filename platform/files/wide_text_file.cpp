/*
 * Encodes wide text to bytes and writes them to a device file in one call, removing the file if a
 * step after its creation fails.
 */
#include "platform/files/wide_text_file.h"

#include "platform/base/last_error.h"
#include "platform/base/utf8.h"
#include "platform/files/file_handles.h"
#include "platform/files/file_system.h"

std::string EncodeText(const CString& text, TextFileEncoding encoding) {
    if (encoding == TextFileEncoding::Utf8)
        return ToUtf8(text);
    std::string bytes = "\xFF\xFE";
    bytes.reserve(2 + 2 * static_cast<std::size_t>(text.GetLength()));
    // The low byte goes first: U+3042 becomes 42 30.
    for (const char16_t unit : text.View()) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

BOOL WriteTextFile(const CString& devicePath, const CString& text, TextFileEncoding encoding) {
    // Encoded before the open, since CREATE_ALWAYS empties an existing file.
    const std::string bytes = EncodeText(text, encoding);
    HANDLE file =
        CreateFileW(devicePath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD written = 0;
    BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size() && FlushFileBuffers(file);
    // Saved now because CloseHandle and DeleteFileW may change the last error.
    const DWORD writeError = ok ? ERROR_SUCCESS : GetLastError();
    // CloseHandle stands first so that it runs even after a failed write.
    ok = CloseHandle(file) && ok;
    if (!ok) {
        const DWORD error = writeError != ERROR_SUCCESS ? writeError : GetLastError();
        DeleteFileW(devicePath);
        SetLastError(error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}
