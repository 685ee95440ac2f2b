/*
 * Packs the operating system's version into one number, and reads the running program's product
 * version from its version resource, splitting that text at commas and joining its leading fields
 * with dots.
 */
#include "common/navi_common.h"
#include "platform/files/device_paths.h"
#include "platform/files/version_info.h"

#include <memory>
#include <new>
#include <string_view>

namespace {

// The ProductVersion text of the version block, looked up under the language and code page pairs that
// version resources are written with; empty when none holds it.
CString FindProductVersion(const BYTE* block) {
    static constexpr const char16_t* kKeys[] = {
        u"\\StringFileInfo\\041104e4\\ProductVersion",
        u"\\StringFileInfo\\041104b0\\ProductVersion",
        u"\\StringFileInfo\\041103a4\\ProductVersion",
    };
    for (const char16_t* key : kKeys) {
        LPVOID value = nullptr;
        UINT length = 0;
        // A key the block lacks leaves the length at 0, which sends the loop on to the next key.
        VerQueryValueW(block, key, &value, &length);
        if (length != 0) {
            const std::u16string_view text(static_cast<const char16_t*>(value), length);
            // The reported length takes in the terminating NUL, so the text ends before the first
            // one.
            return CString(text.substr(0, text.find(u'\0')));
        }
    }
    return CString();
}

} // namespace

// The minor version fills the low eight bits, so 5.1 gives 0x0501 (1281); values compare in
// version order while the minor stays below 256.
std::int32_t CNaviCommon::GetOsVersion() const {
    return static_cast<std::int32_t>((m_OsVersion.dwMajorVersion << 8) | m_OsVersion.dwMinorVersion);
}

CString CNaviCommon::GetProductVersion(std::int32_t count) {
    WCHAR module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(module, &handle);
    if (size == 0)
        return CString();
    const std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[size]());
    if (!block || !GetFileVersionInfoW(module, handle, size, block.get()))
        return CString();
    const CString text = FindProductVersion(block.get());

    CString result;
    // With "1, 2, 3, 4" and a count of 2 the result is "1.2"; a count below 1 gives an empty text.
    for (std::int32_t i = 1; i <= count; ++i) {
        CString field = GetField(text, u",", i);
        field.Trim();
        if (!result.IsEmpty())
            result += u'.';
        result += field;
    }
    return result;
}

// Fields count from 1, and a number below 1 also gives the first. For field 2 of "a,bc,d" the
// start moves to 2, the next comma is at 4, and Mid(2, 2) yields "bc". A field past the last is
// empty.
CString CNaviCommon::GetField(const CString& text, const CString& delimiter, std::int32_t field) const {
    if (delimiter.IsEmpty())
        return field <= 1 ? text : CString();
    int start = 0;
    for (std::int32_t k = 2; k <= field; ++k) {
        const int found = text.Find(delimiter, start);
        if (found < 0)
            return CString();
        start = found + delimiter.GetLength();
    }
    const int end = text.Find(delimiter, start);
    return text.Mid(start, (end < 0 ? text.GetLength() : end) - start);
}
