/*
 * Reads and writes text files line by line in the ANSI code page, with optional scrambled lines
 * and comma-separated fields. Reading appends blocks to m_Buffer, where m_Start marks the first
 * byte not yet returned and m_Searched how far the line end has been looked for; ReadRawLine
 * leaves the line in m_Line, from which the public readers take it. WriteLine builds its output in
 * the same m_Line and hands it to the file in one piece. Open has to succeed first, and its mode
 * decides whether the readers or the writers work. SplitCsv and FileExists use none of this state.
 */
#include "common/text_file.h"

#include "platform/base/clock.h"
#include "platform/base/code_page.h"
#include "platform/files/find_file.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string_view>

namespace {

constexpr std::size_t kReadBlock = 4096;
constexpr char kScrambledLineMark = 0x01;
// Layout of the prefix: the mark, the key, the key XOR 0xFF, then the count of scrambled bytes,
// low byte first.
constexpr std::size_t kScrambledPrefix = 5;

bool IsShiftJisLeadByte(char byte) {
    const auto b = static_cast<unsigned char>(byte);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The first occurrence of the bytes at or after from. A match of a pattern whose first byte could be the
// second half of a double-byte character is passed over when the byte before it is a lead byte.
std::size_t FindSeparator(std::string_view text, std::string_view pattern, std::size_t from) {
    // Second halves start at 0x40, so a CR, a LF or a comma (0x2C) can never be one and its first
    // match stands.
    const bool canBeTrailByte = static_cast<unsigned char>(pattern.front()) >= 0x40;
    for (std::size_t at = text.find(pattern, from); at != std::string_view::npos;
         at = text.find(pattern, at + 1)) {
        if (!canBeTrailByte || at == 0 || !IsShiftJisLeadByte(text[at - 1]))
            return at;
    }
    return std::string_view::npos;
}

std::string_view LineEndOf(int style) {
    switch (style) {
    case CTextFile::kLineEndCr:
        return "\r";
    case CTextFile::kLineEndCrLf:
        return "\r\n";
    default:
        return "\n";
    }
}

// Strips spaces only, not tabs. The result is a view into the caller's bytes.
std::string_view TrimBlanks(std::string_view field) {
    const std::size_t first = field.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return field.substr(first, field.find_last_not_of(' ') - first + 1);
}

// The count of scrambled bytes in a line's prefix.
std::size_t ScrambledCount(std::string_view prefix) {
    // Both bytes pass through uint8_t because a signed char of 0x80 or more would extend its sign
    // into the count. Bytes 0x2C 0x01 give 44 + 256 = 300.
    return static_cast<std::uint8_t>(prefix[3]) |
           (static_cast<std::size_t>(static_cast<std::uint8_t>(prefix[4])) << 8);
}

std::uint32_t TimeOfDaySeed() {
    return static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

} // namespace

CTextFile::CTextFile() : m_Seed(GetTickCount()) {}

CTextFile::~CTextFile() {
    Close();
}

int CTextFile::Open(const CString& path, int mode, int lineEnd) {
    // The previous file is closed before the mode is checked, so a failed Open leaves no file
    // open.
    Close();
    UINT flags = 0;
    switch (mode) {
    case kRead:
        flags = CFile::modeRead | CFile::typeBinary;
        break;
    case kWrite:
        flags = CFile::modeCreate | CFile::modeWrite | CFile::typeBinary;
        break;
    case kAppend:
        // modeNoTruncate makes modeCreate keep the content of an existing file and create only a
        // missing one.
        flags = CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::typeBinary;
        break;
    default:
        return 0;
    }
    // Held locally until opening and seeking have succeeded, so the members never refer to a
    // half-opened file.
    auto file = std::make_unique<CFile>();
    if (!file->Open(path, flags))
        return 0;
    if (mode == kAppend) {
        try {
            file->SeekToEnd();
        } catch (CFileException& e) {
            e.Delete();
            return 0;
        }
    }
    m_File = std::move(file);
    m_Mode = mode;
    m_LineEnd = lineEnd;
    m_Seed ^= TimeOfDaySeed();
    return 1;
}

int CTextFile::Close() {
    int result = 1;
    if (m_File) {
        // Only here can buffered data be lost, so a failure of Flush or Close turns the result to
        // 0. The clean-up below runs either way.
        if (IsOpenForWriting()) {
            try {
                m_File->Flush();
                m_File->Close();
            } catch (CFileException& e) {
                e.Delete();
                result = 0;
            }
        }
        // Closing a file that was only read loses nothing, so its errors do not matter.
        m_File->Abort();
        m_File.reset();
    }
    m_Buffer = std::string();
    m_Line = std::string();
    m_Start = m_Searched = 0;
    m_InRestoredLine = false;
    return result;
}

int CTextFile::Flush() {
    if (!IsOpenForWriting())
        return 0;
    try {
        m_File->Flush();
    } catch (CFileException& e) {
        e.Delete();
        return 0;
    }
    return 1;
}

// Appends one block and answers false at the end of the file or on a read error. It shifts the
// buffer, so positions and views taken before the call no longer hold.
bool CTextFile::ReadMore() {
    // Bytes already returned go first, so the buffer holds at most one line and one block.
    if (m_Start > 0) {
        m_Buffer.erase(0, m_Start);
        // Both positions move with the bytes: m_Start 10 and m_Searched 25 become 0 and 15. The
        // min keeps the unsigned difference from wrapping.
        m_Searched -= std::min(m_Searched, m_Start);
        m_Start = 0;
    }
    const std::size_t held = m_Buffer.size();
    m_Buffer.resize(held + kReadBlock);
    UINT got = 0;
    try {
        got = m_File->Read(m_Buffer.data() + held, kReadBlock);
    } catch (CFileException& e) {
        // A read error ends the file here.
        e.Delete();
    }
    // Cuts the buffer back to what was really read; got is still 0 when Read threw.
    m_Buffer.resize(held + got);
    return got > 0;
}

CTextFile::ScrambledLine CTextFile::CheckScrambledLine() const {
    const std::string_view held = std::string_view(m_Buffer).substr(m_Start);
    if (held.empty() || held[0] != kScrambledLineMark)
        return ScrambledLine::None;
    if (held.size() < 3)
        return ScrambledLine::Incomplete;
    const auto key = static_cast<std::uint8_t>(held[1]);
    // An ordinary line that happens to begin with the mark is told apart by the pair: key 0x5A
    // must be followed by 0xA5. DrawLineKey never gives key 0.
    if (key == 0 || static_cast<std::uint8_t>(held[2]) != (key ^ 0xFF))
        return ScrambledLine::None;
    if (held.size() < kScrambledPrefix)
        return ScrambledLine::Incomplete;
    return held.size() < kScrambledPrefix + ScrambledCount(held) ? ScrambledLine::Incomplete
                                                                 : ScrambledLine::Complete;
}

// Call only after CheckScrambledLine has answered Complete. The bytes are restored in place before
// any line end is looked for, since a scrambled byte may equal one. m_InRestoredLine keeps the
// restored text, which may itself begin with the mark, from being checked again.
void CTextFile::RestoreScrambledLine() {
    const std::string_view held = std::string_view(m_Buffer).substr(m_Start);
    const auto key = static_cast<char>(held[1]);
    const std::size_t count = ScrambledCount(held);
    m_Start += kScrambledPrefix;
    for (std::size_t i = m_Start; i < m_Start + count; ++i)
        m_Buffer[i] = static_cast<char>(m_Buffer[i] ^ key);
    m_Searched = m_Start;
    m_InRestoredLine = true;
}

// Puts the next line into m_Line without its line end. A scrambled line that the file ends too
// early to complete is read as plain bytes.
bool CTextFile::ReadRawLine(bool descramble, bool keepCarriageReturns) {
    if (!IsOpenForReading())
        return false;
    const std::string_view lineEnd = LineEndOf(m_LineEnd);
    for (;;) {
        if (descramble && !m_InRestoredLine) {
            const ScrambledLine scrambled = CheckScrambledLine();
            if (scrambled == ScrambledLine::Complete)
                RestoreScrambledLine();
            else if (scrambled == ScrambledLine::Incomplete && ReadMore())
                continue; // the whole line is needed before it can be restored
        }
        // A CR LF split between two blocks is found when the search starts one byte back.
        const std::size_t from = std::max(m_Start, m_Searched > 0 ? m_Searched - 1 : 0);
        const std::size_t end = FindSeparator(m_Buffer, lineEnd, from);
        if (end != std::string_view::npos) {
            std::size_t last = end;
            // With LF as the line end, the CR of a CR LF file is dropped here, as are several in a
            // row.
            while (!keepCarriageReturns && last > m_Start && m_Buffer[last - 1] == '\r')
                --last;
            m_Line.assign(m_Buffer, m_Start, last - m_Start);
            m_Start = m_Searched = end + lineEnd.size();
            m_InRestoredLine = false;
            return true;
        }
        // Bytes already searched are not searched again after the next block, which keeps long
        // lines cheap.
        m_Searched = m_Buffer.size();
        if (!ReadMore()) {
            if (m_Start >= m_Buffer.size())
                return false;
            // The last line of a file may lack a line end; what remains is returned as it stands.
            m_Line.assign(m_Buffer, m_Start);
            m_Buffer.clear();
            m_Start = m_Searched = 0;
            m_InRestoredLine = false;
            return true;
        }
    }
}

int CTextFile::ReadLine(CString& line, int descramble) {
    if (!ReadRawLine(descramble != 0))
        return 0;
    line = AnsiToString(m_Line.data(), static_cast<int>(m_Line.size()));
    return 1;
}

// Gives the bytes as stored: no code page conversion, no descrambling, and carriage returns before
// a LF line end stay.
int CTextFile::ReadLineBytes(std::string& line) {
    if (!ReadRawLine(false, true))
        return 0;
    line = m_Line;
    return 1;
}

// Answers -2 when not open for reading, -1 at the end of the file, else the number of fields.
// Empty lines and those starting with # are skipped. Quotes have no meaning here and stay in the
// field. "a, b ,," gives four fields, the last two empty; fields beyond maxFields are dropped.
int CTextFile::ReadCsvLine(CString fields[], int maxFields, int descramble) {
    if (!IsOpenForReading())
        return -2;
    do {
        if (!ReadRawLine(descramble != 0))
            return -1;
    } while (m_Line.empty() || m_Line.front() == '#');

    const std::string_view line = m_Line;
    int count = 0;
    for (std::size_t start = 0; count < maxFields;) {
        const std::size_t comma = FindSeparator(line, ",", start);
        const std::string_view field =
            TrimBlanks(line.substr(start, comma == std::string_view::npos ? line.npos : comma - start));
        fields[count++] = AnsiToString(field.data(), static_cast<int>(field.size()));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return count;
}

bool CTextFile::WriteRaw(const char* data, std::size_t count) {
    try {
        m_File->Write(data, static_cast<UINT>(count));
    } catch (CFileException& e) {
        e.Delete();
        return false;
    }
    return true;
}

int CTextFile::WriteBytes(const char* data, int count) {
    if (!IsOpenForWriting() || !data)
        return 0;
    // A negative count takes data as zero-terminated text.
    return WriteRaw(data, count < 0 ? std::strlen(data) : static_cast<std::size_t>(count)) ? 1 : 0;
}

int CTextFile::WriteString(const CString& text) {
    if (!IsOpenForWriting())
        return 0;
    const std::string bytes = StringToAnsi(text);
    return WriteRaw(bytes.data(), bytes.size()) ? 1 : 0;
}

std::uint8_t CTextFile::DrawLineKey() {
    m_Seed = (m_Seed ^ GetTickCount()) * 1103515245u + 12345u;
    // The remainder plus 1 lies in 1 to 255, as key 0 would change nothing and be refused on
    // reading. The higher bits are used because the low bits of such a generator repeat after few
    // steps.
    return static_cast<std::uint8_t>(1 + (m_Seed >> 16) % 255);
}

int CTextFile::WriteLine(const CString& line, int scramble) {
    if (!IsOpenForWriting())
        return 0;
    const std::string_view lineEnd = LineEndOf(m_LineEnd);
    std::u16string text;
    text.reserve(line.View().size() + lineEnd.size());
    text.append(line.View());
    text.append(lineEnd.begin(), lineEnd.end());

    const int length = static_cast<int>(text.size());
    // The line end is part of the text, so even an empty line gives at least one byte and 0 means
    // a failed conversion.
    const int count = WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (count <= 0)
        return 0;
    const std::size_t prefix = scramble ? kScrambledPrefix : 0;
    m_Line.resize(prefix + static_cast<std::size_t>(count));
    WideCharToMultiByte(CP_ACP, 0, text.data(), length, m_Line.data() + prefix, count, nullptr, nullptr);
    if (scramble) {
        // The last byte, the end of the line end, stays plain. "AB" with CR LF is 4 bytes: 3 are
        // scrambled, and with the prefix 9 are written.
        const std::size_t scrambled = static_cast<std::size_t>(count) - 1;
        // The prefix has two bytes for the count; a longer line is refused before anything is
        // written.
        if (scrambled > 0xFFFF)
            return 0;
        const std::uint8_t key = DrawLineKey();
        m_Line[0] = kScrambledLineMark;
        m_Line[1] = static_cast<char>(key);
        m_Line[2] = static_cast<char>(key ^ 0xFF);
        m_Line[3] = static_cast<char>(scrambled & 0xFF);
        m_Line[4] = static_cast<char>(scrambled >> 8);
        for (std::size_t i = 0; i < scrambled; ++i)
            m_Line[prefix + i] = static_cast<char>(m_Line[prefix + i] ^ key);
    }
    return WriteRaw(m_Line.data(), m_Line.size()) ? 1 : 0;
}

// Fields are joined unchanged, so a comma inside one survives SplitCsv only when quote is a double
// quote, and ReadCsvLine splits there regardless.
int CTextFile::WriteCsvLine(const CString fields[], int count, int scramble, const CString& quote) {
    if (!IsOpenForWriting())
        return 0;
    CString line;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            line += u',';
        line += quote;
        line += fields[i];
        line += quote;
    }
    return WriteLine(line, scramble);
}

// Takes line by value because removing escapes changes it. Answers the number of fields filled;
// entries after them are left alone.
int CTextFile::SplitCsv(CString line, CString fields[], int maxFields) {
    int count = 0;
    int pos = 0;
    // Going up to and including the length makes a trailing comma yield a last empty field: "a,"
    // gives two fields, and an empty line gives one.
    while (pos <= line.GetLength() && count < maxFields) {
        while (pos < line.GetLength() && line[pos] == u' ')
            ++pos;
        if (pos < line.GetLength() && line[pos] == u'"') {
            const int start = pos + 1;
            int close = line.Find(u'"', start);
            while (close > start && line[close - 1] == u'\\') {
                // Deleting the backslash moves the escaped quote to close - 1, so the search from
                // close goes on just behind it. Quoted a\"b becomes a"b.
                line.Delete(close - 1);
                close = line.Find(u'"', close);
            }
            if (close < 0) {
                // Without a closing quote the field takes the rest of the line.
                fields[count] = line.Mid(start);
                pos = line.GetLength();
            } else {
                fields[count] = line.Mid(start, close - start);
                // Whatever stands between the closing quote and the next comma is dropped.
                const int comma = line.Find(u',', close + 1);
                pos = comma < 0 ? line.GetLength() : comma;
            }
        } else {
            const int comma = line.Find(u',', pos);
            const int end = comma < 0 ? line.GetLength() : comma;
            fields[count] = line.Mid(pos, end - pos);
            fields[count].TrimRight();
            pos = end;
        }
        ++count;
        // Steps over the comma, or past the length after the last field, which ends the loop.
        ++pos;
    }
    return count;
}

// A folder of that name counts too, since the attributes found are not looked at.
int CTextFile::FileExists(const CString& path) {
    WIN32_FIND_DATAW data;
    const HANDLE search = FindFirstFileW(path, &data);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    FindClose(search);
    return 1;
}
