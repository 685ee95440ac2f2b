/*
 * Formats UTF-16 text by printf-style rules from a list of typed arguments. AppendFormattedText
 * copies the literal runs and hands each '%' to Convert, which reads flags, width, precision, size
 * and letter into a Conversion, takes arguments in order and passes them to the Put functions.
 * Text and integers end in PutField, which pads them, while PutDouble leaves padding to snprintf.
 * Values are read by the kind the argument carries, whatever the letter says, so a mismatch is
 * converted instead of misread. FormatIntoBuffer adds truncation for fixed buffers.
 */
#include "platform/base/text_format.h"

#include "platform/base/code_page.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <locale.h>

namespace {

// Widths and precisions beyond this are taken as this: no format of the program comes near it, and a stray
// value must not ask for gigabytes.
constexpr int kMaxField = 4096;

enum class Size { Default, Char8, Short, Int32, Wide };

// One parsed conversion. A precision of -1 means none was given, which differs from 0: the value 0
// prints as "0" under %d but as nothing under %.0d.
struct Conversion {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    int width = 0;
    int precision = -1;
    Size size = Size::Default;
    bool narrow = false; // h or hh: %hc and %hs take 8-bit characters
    char16_t type = 0;
};

class Arguments {
public:
    explicit Arguments(std::span<const FormatArg> args) : m_args(args) {}
    // Null once the arguments run out; Convert then prints nothing for that conversion, and a '*'
    // counts as 0.
    const FormatArg* Next() { return m_next < m_args.size() ? &m_args[m_next++] : nullptr; }

private:
    std::span<const FormatArg> m_args;
    std::size_t m_next = 0;
};

std::int64_t ToInt64(double d) {
    if (std::isnan(d))
        return 0;
    // This literal rounds to 2^63 as a double, the first value too large for int64, so >= is
    // needed. Casting a value out of range, or a NaN, would be undefined.
    if (d >= 9223372036854775807.0)
        return std::numeric_limits<std::int64_t>::max();
    if (d <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

// The argument's bits as an unsigned value at its promoted size: -1 passed as an int or a char reads
// 0xFFFFFFFF, as an int64 0xFFFFFFFFFFFFFFFF.
std::uint64_t RawBits(const FormatArg& arg) {
    switch (arg.GetKind()) {
    case FormatArg::Kind::Signed: {
        // Sizes below 4 count as 4, so a short -1 is masked to 32 bits. 64-bit values skip the
        // mask, since a shift by 64 is undefined.
        const int bits = std::max(arg.IntegerSize(), 4) * 8;
        const auto u = static_cast<std::uint64_t>(arg.Signed());
        return bits >= 64 ? u : u & ((std::uint64_t{1} << bits) - 1);
    }
    case FormatArg::Kind::Unsigned:
    case FormatArg::Kind::Char:
        return arg.Unsigned();
    case FormatArg::Kind::Double:
        return static_cast<std::uint64_t>(ToInt64(arg.Double()));
    default:
        return 0;
    }
}

// A size prefix drops the high bits: 0x12345 under %hx keeps 0x2345. Default and Wide leave the
// value as it is.
std::uint64_t CutUnsigned(std::uint64_t v, Size size) {
    switch (size) {
    case Size::Char8:
        return static_cast<std::uint8_t>(v);
    case Size::Short:
        return static_cast<std::uint16_t>(v);
    case Size::Int32:
        return static_cast<std::uint32_t>(v);
    default:
        return v;
    }
}

// The signed counterpart of CutUnsigned, which also takes the sign from the cut value: 65535 under
// %hd reads -1.
std::int64_t CutSigned(std::int64_t v, Size size) {
    switch (size) {
    case Size::Char8:
        return static_cast<std::int8_t>(v);
    case Size::Short:
        return static_cast<std::int16_t>(v);
    case Size::Int32:
        return static_cast<std::int32_t>(v);
    default:
        return v;
    }
}

// The argument as a signed value: an unsigned int or int64 is read at its own size, so 0xFFFFFFFF as a UINT
// reads -1; smaller ones keep their value, as C promotes them to int.
std::int64_t SignedValue(const FormatArg& arg) {
    switch (arg.GetKind()) {
    case FormatArg::Kind::Signed:
        return arg.Signed();
    case FormatArg::Kind::Unsigned:
        switch (arg.IntegerSize()) {
        case 1:
        case 2:
            return static_cast<std::int64_t>(arg.Unsigned());
        case 4:
            return static_cast<std::int32_t>(arg.Unsigned());
        default:
            return static_cast<std::int64_t>(arg.Unsigned());
        }
    case FormatArg::Kind::Char:
        return static_cast<std::int64_t>(arg.Unsigned());
    case FormatArg::Kind::Double:
        return ToInt64(arg.Double());
    default:
        return 0;
    }
}

// Lets an integer serve a floating-point conversion: 3 under %f prints "3.000000".
double DoubleValue(const FormatArg& arg) {
    switch (arg.GetKind()) {
    case FormatArg::Kind::Double:
        return arg.Double();
    case FormatArg::Kind::Signed:
        return static_cast<double>(arg.Signed());
    case FormatArg::Kind::Unsigned:
    case FormatArg::Kind::Char:
        return static_cast<double>(arg.Unsigned());
    default:
        return 0.0;
    }
}

bool IsText(const FormatArg& arg) {
    return arg.GetKind() == FormatArg::Kind::Text16 || arg.GetKind() == FormatArg::Kind::Text8;
}

void Pad(std::u16string& out, int count, char16_t ch) {
    if (count > 0)
        out.append(static_cast<std::size_t>(count), ch);
}

// Places a field of the given length, padded to the width; fill() writes the field's characters.
template <class Fill>
void PutField(std::u16string& out, const Conversion& conv, int length, Fill&& fill) {
    // Zero or less when the text fills the width, and Pad then adds nothing, so a field is not cut
    // to its width. Width 6 with 4 characters gives 2 of padding.
    const int padding = conv.width - length;
    if (!conv.left)
        Pad(out, padding, conv.zero ? u'0' : u' ');
    fill();
    if (conv.left)
        Pad(out, padding, u' ');
}

void PutText(std::u16string& out, const Conversion& conv, std::u16string_view text) {
    // The precision is the greatest length, counted in UTF-16 units: %.3s of "hello" prints "hel".
    if (conv.precision >= 0 && text.size() > static_cast<std::size_t>(conv.precision))
        text = text.substr(0, static_cast<std::size_t>(conv.precision));
    PutField(out, conv, static_cast<int>(text.size()), [&] { out.append(text); });
}

void PutInteger(std::u16string& out, Conversion conv, std::uint64_t magnitude, bool negative) {
    // The longest case is a 64-bit value in octal, 22 digits. Digits are stored lowest first and
    // written out backwards below; the value 0 stores none.
    char digits[24];
    int n = 0;
    const unsigned base = conv.type == u'o' ? 8 : (conv.type == u'x' || conv.type == u'X') ? 16 : 10;
    const char* symbols = conv.type == u'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    for (std::uint64_t v = magnitude; v != 0; v /= base)
        digits[n++] = symbols[v % base];
    // The precision is the least number of digits; a precision of 0 prints the value 0 as nothing.
    int zeros = std::max(conv.precision < 0 ? 1 : conv.precision, 0) - n;
    // The # flag gives octal one leading 0 unless the precision already supplies it: 8 under %#o
    // prints "010", and 0 under %#.0o prints "0".
    if (base == 8 && conv.alternate && zeros <= 0 && (n == 0 || digits[n - 1] != '0'))
        zeros = 1;
    std::u16string_view prefix;
    const bool isSigned = conv.type == u'd' || conv.type == u'i';
    if (isSigned && negative)
        prefix = u"-";
    else if (isSigned && conv.plus)
        prefix = u"+";
    else if (isSigned && conv.space)
        prefix = u" ";
    else if (base == 16 && conv.alternate && magnitude != 0)
        prefix = conv.type == u'X' ? u"0X" : u"0x";
    // Negative when the value already has more digits than the precision asks for.
    zeros = std::max(zeros, 0);
    // The 0 flag pads between the sign or prefix and the digits, and only when no precision is given.
    if (conv.zero && !conv.left && conv.precision < 0)
        zeros = std::max(zeros, conv.width - static_cast<int>(prefix.size()) - n);
    // Zero padding is already counted in zeros, so PutField must pad with spaces: 42 under %08.3d
    // prints five spaces and "042".
    conv.zero = false;
    const int length = static_cast<int>(prefix.size()) + zeros + n;
    PutField(out, conv, length, [&] {
        out.append(prefix);
        Pad(out, zeros, u'0');
        while (n > 0)
            out += static_cast<char16_t>(digits[--n]);
    });
}

void PutSignedDecimal(std::u16string& out, const Conversion& conv, std::int64_t v) {
    // Negated in the unsigned type, because the lowest int64 has no positive counterpart: it gives
    // 2^63 here, where a signed negation would overflow.
    const std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    PutInteger(out, conv, magnitude, v < 0);
}

// Floating-point conversions go through the C library in the "C" locale, so the decimal point is always '.'.
void PutDouble(std::u16string& out, const Conversion& conv, double value) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    // The conversion is rebuilt for snprintf: '%', up to five flags, "*.*", the letter and the
    // terminator take at most 11 of the 16 bytes.
    char format[16];
    char* f = format;
    *f++ = '%';
    if (conv.left)
        *f++ = '-';
    if (conv.plus)
        *f++ = '+';
    if (conv.space)
        *f++ = ' ';
    if (conv.alternate)
        *f++ = '#';
    if (conv.zero)
        *f++ = '0';
    *f++ = '*';
    *f++ = '.';
    *f++ = '*';
    *f++ = static_cast<char>(conv.type);
    *f = 0;
    const int precision = conv.precision < 0 ? 6 : conv.precision;

    // uselocale switches the calling thread alone, and the previous locale is put back once the
    // text is made.
    const locale_t previous = cLocale ? uselocale(cLocale) : locale_t{};
    char small[128];
    std::string large;
    const char* text = small;
    int length = std::snprintf(small, sizeof small, format, conv.width, precision, value);
    // snprintf answers the full length without the terminator, so 128 or more means the text was
    // cut and is made again at its exact size. 1e300 under %f takes 308 characters.
    if (length >= static_cast<int>(sizeof small)) {
        large.resize(static_cast<std::size_t>(length) + 1);
        length = std::snprintf(large.data(), large.size(), format, conv.width, precision, value);
        text = large.data();
    }
    if (previous)
        uselocale(previous);
    for (int i = 0; i < length; ++i)
        out += static_cast<char16_t>(static_cast<unsigned char>(text[i]));
}

void PutCharacter(std::u16string& out, const Conversion& conv, const FormatArg& arg) {
    // Text given for %c prints its first character, by way of a precision of 1.
    if (IsText(arg)) {
        Conversion first = conv;
        first.precision = 1;
        if (arg.GetKind() == FormatArg::Kind::Text8) {
            // Decoded before the cut, so that the precision counts a decoded character and not a
            // byte of a longer sequence.
            std::u16string decoded;
            AppendAnsiDecoded(decoded, arg.Text8());
            PutText(out, first, decoded);
        } else {
            PutText(out, first, arg.Text16());
        }
        return;
    }
    // An 8-bit character (%hc, %C, or a char argument) is a byte of the ANSI code page.
    const std::uint64_t code = RawBits(arg);
    std::u16string one;
    // A Char argument is taken as a UTF-16 unit and skips the code page even under %hc, while a
    // one-byte integer goes through it even under plain %c.
    const bool byte = arg.GetKind() != FormatArg::Kind::Char && (conv.narrow || arg.IntegerSize() == 1);
    if (byte) {
        const char ansi = static_cast<char>(code);
        AppendAnsiDecoded(one, std::string_view(&ansi, 1));
    } else {
        one = static_cast<char16_t>(code);
    }
    // The precision is dropped, so %.0c still prints its character.
    Conversion whole = conv;
    whole.precision = -1;
    PutText(out, whole, one);
}

void PutString(std::u16string& out, Conversion conv, const FormatArg& arg) {
    switch (arg.GetKind()) {
    case FormatArg::Kind::Text16:
        PutText(out, conv, arg.IsNullText() ? u"(null)" : arg.Text16());
        return;
    case FormatArg::Kind::Text8: {
        if (arg.IsNullText()) {
            PutText(out, conv, u"(null)");
            return;
        }
        std::u16string decoded;
        AppendAnsiDecoded(decoded, arg.Text8());
        PutText(out, conv, decoded);
        return;
    }
    case FormatArg::Kind::Char:
        PutText(out, conv, std::u16string(1, static_cast<char16_t>(arg.Unsigned())));
        return;
    case FormatArg::Kind::Double:
        // A number given for text prints as %g and %d would print it.
        conv.type = u'g';
        conv.precision = -1;
        PutDouble(out, conv, arg.Double());
        return;
    default:
        // Integers under %s print as signed decimals with no size cut, so a UINT of 0xFFFFFFFF
        // prints "-1".
        conv.type = u'd';
        conv.precision = -1;
        PutSignedDecimal(out, conv, SignedValue(arg));
        return;
    }
}

// Reads a width or precision: digits, or '*' taking the next argument.
int ReadCount(const char16_t*& p, Arguments& args, bool& fromArgument) {
    fromArgument = false;
    if (*p == u'*') {
        ++p;
        fromArgument = true;
        const FormatArg* arg = args.Next();
        // Clamped as a 64-bit value before it is narrowed to int, so a huge argument cannot wrap
        // into a small or negative count.
        return arg ? static_cast<int>(std::clamp<std::int64_t>(SignedValue(*arg), -kMaxField, kMaxField)) : 0;
    }
    int n = 0;
    // Capping at every digit keeps the sum within int however long the run is: at most 4096 * 10 +
    // 9. With no digits the count is 0, so "%.f" has precision 0.
    for (; *p >= u'0' && *p <= u'9'; ++p)
        n = std::min(n * 10 + (*p - u'0'), kMaxField);
    return n;
}

void ReadSize(const char16_t*& p, Conversion& conv) {
    const std::u16string_view rest(p);
    auto take = [&](std::u16string_view prefix, Size size) {
        if (!rest.starts_with(prefix))
            return false;
        p += prefix.size();
        conv.size = size;
        return true;
    };
    // Longer prefixes must be tried before the single letters below. If "I" were taken first,
    // "%I64d" would leave '6' as the conversion letter and print "64d".
    if (take(u"I64", Size::Wide) || take(u"I32", Size::Int32) || take(u"ll", Size::Wide))
        return;
    if (take(u"hh", Size::Char8) || take(u"h", Size::Short)) {
        conv.narrow = true;
        return;
    }
    // l, w, L, I, z, j, t and q name sizes that every argument already carries.
    if (*p == u'l' || *p == u'w' || *p == u'L' || *p == u'I' || *p == u'z' || *p == u'j' || *p == u't' ||
        *p == u'q')
        ++p;
}

// Reads one conversion after its '%' and prints it.
void Convert(std::u16string& out, const char16_t*& p, Arguments& args) {
    Conversion conv;
    // Flags may come in any order and repeat. A leading 0 is consumed here, so "%08d" has the zero
    // flag and width 8.
    for (;; ++p) {
        if (*p == u'-')
            conv.left = true;
        else if (*p == u'+')
            conv.plus = true;
        else if (*p == u' ')
            conv.space = true;
        else if (*p == u'#')
            conv.alternate = true;
        else if (*p == u'0')
            conv.zero = true;
        else
            break;
    }
    bool fromArgument = false;
    conv.width = ReadCount(p, args, fromArgument);
    // Only a '*' argument can be negative: -8 means left-aligned in 8.
    if (conv.width < 0) {
        conv.left = true;
        conv.width = -conv.width;
    }
    if (*p == u'.') {
        ++p;
        conv.precision = ReadCount(p, args, fromArgument);
        // A negative precision from '*' counts as none given. ReadCount resets fromArgument, so a
        // '*' used for the width has no say here.
        if (conv.precision < 0)
            conv.precision = fromArgument ? -1 : 0;
    }
    ReadSize(p, conv);
    conv.type = *p;
    // The format ended inside the conversion. p stays on the terminator, which ends the caller's
    // loop; stepping past it would read beyond the text.
    if (conv.type == 0)
        return;
    ++p;
    // Prints a bare percent sign, ignoring any width, and takes no argument for it.
    if (conv.type == u'%') {
        out += u'%';
        return;
    }
    // %S and %C become %s and %c with 8-bit characters. The narrow flag matters to PutCharacter
    // alone, as PutString goes by the argument's kind.
    if (conv.type == u'S' || conv.type == u'C') {
        conv.narrow = true;
        conv.type = static_cast<char16_t>(conv.type + (u'a' - u'A'));
    }
    // Letters are checked before an argument is taken, so an unknown one uses none up and later
    // conversions keep their own.
    switch (conv.type) {
    case u'd':
    case u'i':
    case u'u':
    case u'o':
    case u'x':
    case u'X':
    case u'f':
    case u'F':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
    case u'a':
    case u'A':
    case u'c':
    case u's':
    case u'n':
        break;
    default:
        // An unknown conversion prints its letter, as the device's runtime does.
        out += conv.type;
        return;
    }
    const FormatArg* arg = args.Next();
    // %n uses up its argument, to keep the following ones in step, but stores and prints nothing.
    if (!arg || conv.type == u'n')
        return;
    switch (conv.type) {
    case u'd':
    case u'i':
        // Text given for a number prints as an empty field that still fills the width.
        if (IsText(*arg))
            PutText(out, conv, {});
        else
            PutSignedDecimal(out, conv, CutSigned(SignedValue(*arg), conv.size));
        return;
    case u'u':
    case u'o':
    case u'x':
    case u'X':
        // The raw bits are cut to the size prefix, so an int of -1 prints "ffffffff" under %x and
        // "ffff" under %hx.
        if (IsText(*arg))
            PutText(out, conv, {});
        else
            PutInteger(out, conv, CutUnsigned(RawBits(*arg), conv.size), false);
        return;
    case u'c':
        PutCharacter(out, conv, *arg);
        return;
    case u's':
        PutString(out, conv, *arg);
        return;
    default:
        if (IsText(*arg))
            PutText(out, conv, {});
        else
            PutDouble(out, conv, DoubleValue(*arg));
        return;
    }
}

} // namespace

void AppendFormattedText(std::u16string& out, const char16_t* format, std::span<const FormatArg> args) {
    if (!format)
        return;
    Arguments arguments(args);
    const char16_t* p = format;
    // Room for the format plus a rough 16 characters per argument; longer results simply grow the
    // string.
    out.reserve(out.size() + std::char_traits<char16_t>::length(format) + 16 * args.size());
    while (*p) {
        const char16_t* literal = p;
        while (*p && *p != u'%')
            ++p;
        out.append(literal, static_cast<std::size_t>(p - literal));
        // Convert takes p by reference and leaves it after the conversion, where the next literal
        // run starts.
        if (*p == u'%')
            Convert(out, ++p, arguments);
    }
}

int FormatIntoBuffer(char16_t* buffer, std::size_t count, const char16_t* format,
                     std::span<const FormatArg> args) {
    if (!buffer || count == 0)
        return -1;
    // One string per thread, so its memory is reused from call to call without a lock.
    thread_local std::u16string text;
    text.clear();
    AppendFormattedText(text, format, args);
    // One place is kept for the terminator. "hello" with a count of 4 stores "hel" and answers -1,
    // while "abc" fits exactly and answers 3.
    const std::size_t written = std::min(text.size(), count - 1);
    text.copy(buffer, written);
    buffer[written] = 0;
    return written == text.size() ? static_cast<int>(written) : -1;
}
