#include "common/config_file.h"

#include "common/safe_file_save.h"
#include "platform/base/datetime.h"
#include "platform/base/number_parse.h"
#include "platform/files/stdio_file.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

struct StreamCloser {
    void operator()(FILE* stream) const { std::fclose(stream); }
};
using Stream = std::unique_ptr<FILE, StreamCloser>;

void PutLittleEndian(std::uint8_t* at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The first units of the text that fit the length byte, never half of a surrogate pair.
std::u16string_view Storable(const CString& text) {
    std::u16string_view units = text.View();
    if (units.size() > CConfigFile::kLongestText) {
        units = units.substr(0, CConfigFile::kLongestText);
        if (units.back() >= 0xD800 && units.back() <= 0xDBFF)
            units.remove_suffix(1);
    }
    return units;
}

// A key or value as the file holds it: UTF-16LE of `bytes` bytes that ends at its first NUL character, as
// the terminated string it is read into does; what follows the NUL is dropped.
CString StoredText(const std::uint8_t* data, std::size_t bytes) {
    std::size_t units = 0;
    while (2 * units + 1 < bytes && (data[2 * units] != 0 || data[2 * units + 1] != 0))
        ++units;
    return CString::FromUtf16Le(data, 2 * units);
}

void AppendUtf16Le(std::vector<std::uint8_t>& bytes, std::u16string_view text) {
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
}

} // namespace

std::array<std::uint8_t, SaveFileHeader::kSize> SaveFileHeader::Make(std::uint32_t count) {
    // The date as two decimal numbers: of "%04d%02d%02d" for the local date, the last six characters
    // (YYMMDD) and the four from the third on (YYMM).
    SYSTEMTIME now{};
    GetLocalTime(&now);
    CString date;
    date.Format(u"%04d%02d%02d", now.wYear, now.wMonth, now.wDay);
    std::array<std::uint8_t, kSize> header{};
    PutLittleEndian(header.data(), static_cast<std::uint32_t>(_wtoi(date.Right(6))), 4);
    PutLittleEndian(header.data() + 4, static_cast<std::uint32_t>(_wtoi(date.Mid(2, 4))), 2);
    PutLittleEndian(header.data() + kCountOffset, count, 4);
    return header;
}

std::uint32_t SaveFileHeader::ReadCount(const std::array<std::uint8_t, kSize>& header) {
    std::uint32_t count = 0;
    for (int i = 3; i >= 0; --i)
        count = (count << 8) | header[kCountOffset + i];
    return count;
}

CConfigFile::CConfigFile(const CString& path) {
    m_Path = path;
    Load(path);
    m_Dirty = 0;
}

CConfigFile::CConfigFile(const std::vector<std::uint8_t>& bytes, const CString& path) {
    // An empty block opens no stream; it holds no entries either way.
    Stream stream(bytes.empty() ? nullptr
                                : fmemopen(const_cast<std::uint8_t*>(bytes.data()), bytes.size(), "rb"));
    if (stream)
        ReadEntries(stream.get(), path);
    else
        EndLoad(path);
    m_Dirty = 0;
}

CConfigFile::~CConfigFile() {
    SaveChangesAndClear();
}

int CConfigFile::Load(const CString& path) {
    Clear();
    Stream stream(_wfopen(path, u"rb"));
    if (!stream)
        stream.reset(_wfopen(TemporaryPathOf(path), u"rb"));
    if (!stream)
        return 0;
    ReadEntries(stream.get(), path);
    return 1;
}

void CConfigFile::ReadEntries(FILE* stream, const CString& path) {
    std::array<std::uint8_t, SaveFileHeader::kSize> header{};
    const std::uint32_t count =
        ReadExactly(stream, header.data(), header.size()) ? SaveFileHeader::ReadCount(header) : 0;
    // The count comes from the file: a damaged one must not outrun the entries that are really there.
    std::array<std::uint8_t, 2 * CConfigFile::kLongestText + 1> key{};
    std::array<std::uint8_t, 2 * CConfigFile::kLongestText + 1> value{};
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t lengths[2];
        if (!ReadExactly(stream, lengths, 2) || !ReadExactly(stream, key.data(), lengths[0]) ||
            !ReadExactly(stream, value.data(), lengths[1]))
            break;
        CString keyText = StoredText(key.data(), lengths[0]);
        const bool comment = keyText.GetLength() > 0 && keyText[0] == u'#';
        AppendLoaded(std::move(keyText), comment ? CString() : StoredText(value.data(), lengths[1]),
                     !comment);
    }
    EndLoad(path);
}

std::vector<std::uint8_t> CConfigFile::Serialize() const {
    const auto header = SaveFileHeader::Make(static_cast<std::uint32_t>(m_Pairs.size()));
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    for (const ConfigPair& pair : m_Pairs) {
        const std::u16string_view key = Storable(pair.key);
        const std::u16string_view value = pair.hasValue ? Storable(pair.value) : std::u16string_view();
        bytes.push_back(static_cast<std::uint8_t>(2 * key.size()));
        bytes.push_back(static_cast<std::uint8_t>(2 * value.size()));
        AppendUtf16Le(bytes, key);
        AppendUtf16Le(bytes, value);
    }
    return bytes;
}

int CConfigFile::Write(const CString& path) const {
    const std::vector<std::uint8_t> bytes = Serialize();
    return SaveBytesThroughTemporaryFile(path, bytes.data(), bytes.size()) ? 1 : 0;
}
