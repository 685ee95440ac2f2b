/*
 * Converts text between UTF-16 and either code page 932 or UTF-8, as Windows-style calls with size
 * queries and last-error results, and as helpers that return or extend strings. The Windows-style
 * calls check their arguments, then pass UTF-8 to the UTF-8 helpers and Shift-JIS to a decode or
 * encode loop. Both loops look characters up in one shared table object, built from iconv on first
 * use and constant afterwards, and hand each result to a callback. The callback fills either a
 * BoundedOutput, which counts units and notes overflow, or a growing string.
 */
#include "platform/base/code_page.h"

#include "platform/base/last_error.h"
#include "platform/base/utf8.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <vector>

namespace {

constexpr char16_t kUndefined = 0xFFFF;       // no character: never produced by code page 932
constexpr char16_t kDecodeDefault = 0x30FB;   // what an undefined byte sequence of code page 932 becomes
constexpr std::uint16_t kUnmappable = 0xFFFF; // no Shift-JIS code has the lead byte 0xFF

// The code page 932 mapping in both directions, read once from iconv's "CP932" converter, so the conversions
// themselves need no converter state and run on any thread.
class Cp932Tables {
public:
    // The defaults must be in place before the two readers run, because they store only what the
    // converter accepts. ASCII is set here and both readers start at 0x80, so ASCII still converts
    // when iconv cannot open the code page.
    Cp932Tables() {
        m_single.fill(kUndefined);
        m_encode.assign(0x10000, kUnmappable);
        for (char16_t c = 0; c < 0x80; ++c) {
            m_single[c] = c;
            m_encode[c] = c;
        }
        ReadDecoding();
        ReadEncoding();
    }

    bool IsLead(unsigned char b) const { return m_leadIndex[b] != 0; }
    char16_t Single(unsigned char b) const { return m_single[b]; }
    // Needs a lead byte: the row is the stored index less one, so index 0 would point outside the
    // table. With lead index 2 and trail 0x41 the entry is 1 * 256 + 65 = 321.
    char16_t Double(unsigned char lead, unsigned char trail) const {
        return m_double[(m_leadIndex[lead] - 1) * 256u + trail];
    }
    // One byte (< 0x100), two bytes (lead << 8 | trail) or kUnmappable.
    std::uint16_t Encode(char16_t c) const { return m_encode[c]; }

private:
    class Converter {
    public:
        Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
        ~Converter() {
            if (Valid())
                iconv_close(m_cd);
        }
        Converter(const Converter&) = delete;
        Converter& operator=(const Converter&) = delete;
        // iconv_open reports failure as (iconv_t)-1, not as null; such a descriptor must not reach
        // iconv or iconv_close.
        bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

        // Converts all of in; answers the bytes produced, or -1 with errno set.
        int Convert(const char* in, std::size_t inSize, char* out, std::size_t outSize) {
            // Returns the descriptor to its initial state, so that a conversion that failed before
            // has no effect on this one.
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            char* inPtr = const_cast<char*>(in);
            char* outPtr = out;
            std::size_t outLeft = outSize;
            // Other return values count irreversible conversions, not bytes, so the size is taken
            // from the space left in out.
            if (iconv(m_cd, &inPtr, &inSize, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
                return -1;
            return static_cast<int>(outSize - outLeft);
        }

    private:
        iconv_t m_cd;
    };

    static char16_t Utf16Le(const char* p) {
        // The casts stop a signed char from spreading its sign bit over the high byte. The bytes
        // FB 30 give 0x30FB.
        return static_cast<char16_t>(static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1])
                                                                            << 8);
    }

    // Works in two passes: the first sorts the bytes from 0x80 up into single characters and lead
    // bytes and numbers the leads, the second fills one row of 256 trails per lead. The row count
    // has to be known before m_double gets its size. If the converter does not open, no byte is a
    // lead byte and Double is not reached by the decoder.
    void ReadDecoding() {
        Converter decoder("UTF-16LE", "CP932");
        if (!decoder.Valid())
            return;
        char out[8];
        int leads = 0;
        for (int b = 0x80; b < 0x100; ++b) {
            const char in = static_cast<char>(b);
            const int n = decoder.Convert(&in, 1, out, sizeof out);
            // Two output bytes are one UTF-16 unit. EINVAL means that the input ended inside a
            // character, which is what marks a lead byte; a byte that fails otherwise stays
            // undefined. At most 128 leads can occur, so the row number fits 8 bits.
            if (n == 2)
                m_single[b] = Utf16Le(out);
            else if (n < 0 && errno == EINVAL)
                m_leadIndex[b] = static_cast<std::uint8_t>(++leads);
        }
        m_double.assign(static_cast<std::size_t>(leads) * 256, kUndefined);
        for (int lead = 0x80; lead < 0x100; ++lead) {
            if (!IsLead(static_cast<unsigned char>(lead)))
                continue;
            for (int trail = 0; trail < 0x100; ++trail) {
                const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                // A pair that is rejected, or that does not give exactly one UTF-16 unit, keeps
                // kUndefined.
                if (decoder.Convert(in, 2, out, sizeof out) == 2)
                    m_double[(m_leadIndex[lead] - 1) * 256u + static_cast<unsigned>(trail)] = Utf16Le(out);
            }
        }
    }

    // Asks the converter for each character instead of inverting m_double: code page 932 has
    // several codes for some characters, and the converter settles which one is written.
    void ReadEncoding() {
        Converter encoder("CP932", "UTF-16LE");
        if (!encoder.Valid())
            return;
        char out[8];
        for (unsigned c = 0x80; c < 0x10000; ++c) {
            // Half of a surrogate pair is no character by itself. Both halves stay unmappable, so
            // a character beyond U+FFFF is encoded as two default characters.
            if (c >= 0xD800 && c < 0xE000)
                continue;
            const char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
            const int n = encoder.Convert(in, 2, out, sizeof out);
            if (n == 1)
                m_encode[c] = static_cast<unsigned char>(out[0]);
            else if (n == 2)
                m_encode[c] = static_cast<std::uint16_t>(static_cast<unsigned char>(out[0]) << 8 |
                                                         static_cast<unsigned char>(out[1]));
        }
    }

    std::array<char16_t, 256> m_single{};
    std::array<std::uint8_t, 256> m_leadIndex{}; // 0: not a lead byte, else 1 + row in m_double
    std::vector<char16_t> m_double;
    std::vector<std::uint16_t> m_encode;
};

const Cp932Tables& Tables() {
    // The language runs this initialisation once even if several threads arrive together; the
    // const tables can then be read without a lock.
    static const Cp932Tables tables;
    return tables;
}

bool IsShiftJis(UINT codePage) {
    return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP ||
           codePage == CP_SHIFT_JIS;
}

// Calls emit(char16_t) for each character of the Shift-JIS bytes.
template <class Emit>
void DecodeShiftJis(std::string_view bytes, Emit&& emit) {
    const Cp932Tables& tables = Tables();
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (!tables.IsLead(b)) {
            const char16_t c = tables.Single(b);
            emit(c == kUndefined ? kDecodeDefault : c);
            ++i;
            continue;
        }
        // A lead byte at the end of the input is looked up with trail 0. If that pair is
        // undefined, the branch below emits the default and steps by 1, which lands exactly on the
        // end.
        const auto trail = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        const char16_t c = tables.Double(b, trail);
        if (c != kUndefined) {
            emit(c);
            i += 2;
        } else {
            // A byte that cannot follow a lead byte (a NUL, a line end, ASCII below '@') starts the next
            // character; an undefined pair is one character.
            emit(kDecodeDefault);
            // For 81 0A the trail is out of range, so the step is 1 and the line feed is decoded
            // next instead of being swallowed.
            i += (trail >= 0x40 && trail != 0x7F && trail <= 0xFC) ? 2 : 1;
        }
    }
}

// Calls emit(const char* bytes, int count, bool isDefault) for each character of text.
template <class Emit>
void EncodeShiftJis(std::u16string_view text, std::string_view defaultBytes, Emit&& emit) {
    const Cp932Tables& tables = Tables();
    for (const char16_t c : text) {
        const std::uint16_t code = tables.Encode(c);
        if (code == kUnmappable) {
            emit(defaultBytes.data(), static_cast<int>(defaultBytes.size()), true);
        } else if (code < 0x100) {
            const char one = static_cast<char>(code);
            emit(&one, 1, false);
        } else {
            const char two[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
            emit(two, 2, false);
        }
    }
}

// Writes whole characters into a caller's buffer, or only counts them when the buffer size is 0.
template <class T>
class BoundedOutput {
public:
    // Expects size >= 0, and a non-null dst when size is above 0; with size 0 dst is not touched.
    BoundedOutput(T* dst, int size) : m_dst(dst), m_size(size) {}

    void Put(const T* units, int count) {
        if (m_size > 0 && !m_overflow) {
            // Compares with the space left, so a two-byte character is not split: with size 3 and
            // 2 bytes written, 2 > 1 sets the overflow. Later characters are then dropped even if
            // they would fit, which keeps the output a prefix of the full result.
            if (count > m_size - m_count) {
                m_overflow = true;
                return;
            }
            std::memcpy(m_dst + m_count, units, static_cast<std::size_t>(count) * sizeof(T));
        }
        m_count += count;
    }

    // The Windows result: the units written or needed, or 0 with the last error set.
    int Result() const {
        if (m_overflow) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        return m_count;
    }

private:
    T* m_dst;
    int m_size;
    int m_count = 0;
    bool m_overflow = false;
};

int InvalidParameter() {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

// The first character of a default-character text in Shift-JIS: one byte or a lead and a trail byte.
std::string_view DefaultBytes(const char* defaultChar) {
    if (!defaultChar || !*defaultChar)
        return "?";
    // A lead byte directly before the terminator counts as one byte, so the view does not take in
    // the NUL. The view points into the caller's text and owns nothing.
    const bool pair = Tables().IsLead(static_cast<unsigned char>(defaultChar[0])) && defaultChar[1];
    return {defaultChar, pair ? 2u : 1u};
}

} // namespace

int WideCharToMultiByte(UINT codePage, DWORD flags, const char16_t* src, int srcLen, char* dst, int dstSize,
                        const char* defaultChar, BOOL* usedDefault) {
    if (!src || srcLen == 0 || srcLen < -1 || dstSize < 0 || (dstSize > 0 && !dst))
        return InvalidParameter();
    // The + 1 takes the terminator along as a character. U+3042 with srcLen -1 gives 82 A0 00, so
    // 3 is returned; with srcLen 1 the result is 2 and no NUL is added.
    const std::u16string_view text(src, srcLen < 0 ? TextLength(src) + 1 : static_cast<std::size_t>(srcLen));
    BoundedOutput<char> out(dst, dstSize);
    if (codePage == CP_UTF8) {
        if (defaultChar || usedDefault)
            return InvalidParameter();
        const std::string bytes = ToUtf8(text);
        out.Put(bytes.data(), static_cast<int>(bytes.size()));
        return out.Result();
    }
    if (!IsShiftJis(codePage))
        return InvalidParameter();
    bool used = false;
    EncodeShiftJis(text, DefaultBytes(defaultChar), [&](const char* bytes, int count, bool isDefault) {
        used |= isDefault;
        out.Put(bytes, count);
    });
    // Stored even when the buffer was too small, since the loop goes through the whole text
    // regardless.
    if (usedDefault)
        *usedDefault = used ? TRUE : FALSE;
    return out.Result();
}

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* src, int srcLen, char16_t* dst, int dstSize) {
    if (!src || srcLen == 0 || srcLen < -1 || dstSize < 0 || (dstSize > 0 && !dst))
        return InvalidParameter();
    const std::string_view bytes(src, srcLen < 0 ? std::strlen(src) + 1 : static_cast<std::size_t>(srcLen));
    BoundedOutput<char16_t> out(dst, dstSize);
    if (codePage == CP_UTF8) {
        const CString text = FromUtf8(bytes);
        out.Put(text.GetString(), text.GetLength());
        return out.Result();
    }
    if (!IsShiftJis(codePage))
        return InvalidParameter();
    // Each decoded character is a single UTF-16 unit, so the count equals the number of
    // characters.
    DecodeShiftJis(bytes, [&](char16_t c) { out.Put(&c, 1); });
    return out.Result();
}

void AppendAnsiDecoded(std::u16string& out, std::string_view bytes) {
    // Each decoded unit uses up at least one byte, so the byte count is an upper bound for the
    // units added.
    out.reserve(out.size() + bytes.size());
    DecodeShiftJis(bytes, [&](char16_t c) { out += c; });
}

// A negative length stops before the NUL, unlike -1 in MultiByteToWideChar, which converts it too.
// A length given explicitly may span NULs, and they stay in the text.
CString AnsiToString(const char* bytes, int length) {
    if (!bytes)
        return CString();
    std::u16string text;
    AppendAnsiDecoded(
        text, std::string_view(bytes, length < 0 ? std::strlen(bytes) : static_cast<std::size_t>(length)));
    return CString(std::move(text));
}

std::string StringToAnsi(const CString& text) {
    std::string bytes;
    // A UTF-16 unit becomes at most two bytes, so appending does not reallocate.
    bytes.reserve(static_cast<std::size_t>(text.GetLength()) * 2);
    EncodeShiftJis(text.View(), "?", [&](const char* b, int count, bool) { bytes.append(b, b + count); });
    return bytes;
}

// Does not recurse: AnsiToString builds its result through the constructors without arguments or
// from std::u16string. A null pointer gives an empty text.
CString::CString(const char* ansi) : CString(AnsiToString(ansi)) {}
