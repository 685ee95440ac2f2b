/*
 * Answers version queries for the program's own module from a block built in memory, and refuses
 * other file names. A caller asks for the size, has the block copied into its own buffer, then
 * looks up strings in that copy with VerQueryValueW. Writer and reader share one layout, so
 * AppendEntry and the loop in VerQueryValueW must change together. The module's block is built
 * once and then stays constant, so the size reported first still fits the later copy.
 */
#include "platform/files/version_info.h"

#include "platform/base/last_error.h"
#include "platform/files/device_paths.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// The figures come from the build (the project's version).
#if !defined(MAPLARK_VERSION_MAJOR) || !defined(MAPLARK_VERSION_MINOR) || !defined(MAPLARK_VERSION_PATCH) || \
    !defined(MAPLARK_VERSION_TWEAK)
#error "the build must define the four version figures MAPLARK_VERSION_MAJOR, _MINOR, _PATCH and _TWEAK"
#endif

namespace {

// The block: a DWORD with its size in bytes, then one entry per value: a WORD with the key's length, a WORD
// with the value's length with its NUL (both in characters), the key's characters and the value's. Every
// part is a whole number of UTF-16 characters, so the values stay aligned for reading in place.
using Block = std::vector<BYTE>;

void AppendBytes(Block& block, const void* data, std::size_t count) {
    const auto* bytes = static_cast<const BYTE*>(data);
    block.insert(block.end(), bytes, bytes + count);
}

// The key is stored without a NUL, the value with one that its length counts. A key of 36
// characters and a value of 7 give the lengths 36 and 8 and take 4 + 72 + 16 = 92 bytes.
void AppendEntry(Block& block, std::u16string_view key, std::u16string_view value) {
    const WORD keyLength = static_cast<WORD>(key.size());
    const WORD valueLength = static_cast<WORD>(value.size() + 1);
    const char16_t nul = 0;
    AppendBytes(block, &keyLength, sizeof keyLength);
    AppendBytes(block, &valueLength, sizeof valueLength);
    AppendBytes(block, key.data(), key.size() * sizeof(char16_t));
    AppendBytes(block, value.data(), value.size() * sizeof(char16_t));
    AppendBytes(block, &nul, sizeof nul);
}

// Widens char by char, which is right for ASCII only; the version figures and separators are
// ASCII.
std::u16string AsciiToUtf16(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

Block BuildModuleBlock() {
    const std::u16string version = AsciiToUtf16(
        std::to_string(MAPLARK_VERSION_MAJOR) + ", " + std::to_string(MAPLARK_VERSION_MINOR) + ", " +
        std::to_string(MAPLARK_VERSION_PATCH) + ", " + std::to_string(MAPLARK_VERSION_TWEAK));
    // Reserves room for the size, which is known and filled in only after the last entry. The size
    // counts these bytes too.
    Block block(sizeof(DWORD));
    AppendEntry(block, u"\\StringFileInfo\\041104b0\\ProductName", u"Maplark");
    AppendEntry(block, u"\\StringFileInfo\\041104b0\\ProductVersion", version);
    AppendEntry(block, u"\\StringFileInfo\\041104b0\\FileVersion", version);
    const DWORD size = static_cast<DWORD>(block.size());
    std::memcpy(block.data(), &size, sizeof size);
    return block;
}

const Block& ModuleBlock() {
    static const Block block = BuildModuleBlock();
    return block;
}

// Folds A to Z only, so other letters must match exactly.
char16_t FoldAscii(char16_t ch) {
    return ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch - u'A' + u'a') : ch;
}

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    }
    return true;
}

bool IsModuleFile(LPCWSTR fileName) {
    WCHAR module[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, module, MAX_PATH);
    // The null test must come first, because a string view cannot be built from a null pointer.
    return fileName && EqualNoCase(fileName, std::u16string_view(module, length));
}

// The block of the file, or null with the last error set.
const Block* VersionBlockOf(LPCWSTR fileName) {
    // The name is compared as text, ignoring ASCII case; another spelling of the module's path
    // does not match.
    if (IsModuleFile(fileName))
        return &ModuleBlock();
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

} // namespace

DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, DWORD* handle) {
    if (handle)
        *handle = 0;
    const Block* block = VersionBlockOf(fileName);
    return block ? static_cast<DWORD>(block->size()) : 0;
}

BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD /*handle*/, DWORD size, LPVOID data) {
    // The file is checked before the buffer, so a file without a block reports that error even
    // when data is null.
    const Block* block = VersionBlockOf(fileName);
    if (!block)
        return FALSE;
    if (!data || size < block->size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(data, block->data(), block->size());
    return TRUE;
}

BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* value, PUINT length) {
    // The outputs are cleared before the other checks, so each FALSE leaves a null value and a
    // length of 0.
    if (value)
        *value = nullptr;
    if (length)
        *length = 0;
    if (!block || !subBlock || !value || !length)
        return FALSE;
    const auto* bytes = static_cast<const BYTE*>(block);
    DWORD size = 0;
    std::memcpy(&size, bytes, sizeof size);
    const std::u16string_view wanted(subBlock);
    // Goes on only while both length words fit in the recorded size. In the block built here the
    // first entry has at = 4, its key at 8, its value at 80 and the next entry at 96.
    for (std::size_t at = sizeof size; at + 2 * sizeof(WORD) <= size;) {
        WORD keyLength = 0;
        WORD valueLength = 0;
        std::memcpy(&keyLength, bytes + at, sizeof keyLength);
        std::memcpy(&valueLength, bytes + at + sizeof keyLength, sizeof valueLength);
        const std::size_t keyAt = at + 2 * sizeof(WORD);
        const std::size_t valueAt = keyAt + keyLength * sizeof(char16_t);
        const std::size_t next = valueAt + valueLength * sizeof(char16_t);
        // An entry that would run past the recorded size ends the search before its key is read.
        if (next > size)
            break;
        const auto* key = reinterpret_cast<const char16_t*>(bytes + keyAt);
        if (EqualNoCase(std::u16string_view(key, keyLength), wanted)) {
            *value = const_cast<BYTE*>(bytes + valueAt);
            *length = valueLength;
            return TRUE;
        }
        at = next;
    }
    return FALSE;
}
