// CTextFile: line-oriented text and comma-separated files in the device's ANSI code page (Shift-JIS), read
// and written through CFile with one of three line-end styles. One object handles one file at a time.
//
// Lines may also be written scrambled, each behind a five-byte prefix: the byte 0x01, the line's key, the
// key's complement (key ^ 0xFF), then a uint16 little-endian count L; the line's bytes follow, line end
// included, the first L of them (all but the last byte) combined with the key by exclusive or. The key is
// one byte from 1 to 255, drawn anew for every line. A reader restores such lines only when the caller says
// the file holds them; in any other file a line that starts with 0x01 is ordinary text.
#pragma once

#include "platform/base/cstring.h"
#include "platform/files/cfile.h"

#include <cstdint>
#include <memory>
#include <string>

class CTextFile {
public:
    // Open modes.
    static constexpr int kRead = 0;
    static constexpr int kWrite = 1;  // created or truncated
    static constexpr int kAppend = 2; // created when missing, written at the end
    // Line-end styles.
    static constexpr int kLineEndCr = 0;
    static constexpr int kLineEndLf = 1;
    static constexpr int kLineEndCrLf = 2;

    CTextFile();
    // Closes an open file.
    virtual ~CTextFile();
    CTextFile(const CTextFile&) = delete;
    CTextFile& operator=(const CTextFile&) = delete;

    // Opens the file (closing the one held before); 1 when open, 0 when it cannot be opened or the mode is
    // unknown.
    int Open(const CString& path, int mode, int lineEnd);
    // Flushes a file open for writing or appending to the medium and closes it. 1 when nothing failed (also
    // when no file was open), 0 when the flush or the close failed: what was written may then be lost.
    int Close();
    // Flushes a file open for writing or appending; 1 when done, 0 when it failed or no such file is open.
    int Flush();

    // Reads the next line without its line end, converted to UTF-16. Trailing CRs are dropped in every
    // style, and a last line without line end is returned too. 1 when a line was read; 0 at the end of the
    // file, after a read error, or when no file is open for reading (the line is then left as it was).
    // descramble 1 restores scrambled lines; pass it only for files written with scrambled lines.
    int ReadLine(CString& line, int descramble = 0);
    // Reads the next line's bytes as the file holds them: not converted, carriage returns kept, only the
    // line end taken off. Results as ReadLine.
    int ReadLineBytes(std::string& line);
    // Reads the next line that is neither empty nor begins with "#" and splits it at commas: each field
    // without its leading and trailing blanks, converted to UTF-16; quotes are part of the fields. Stores at
    // most maxFields fields and answers how many; -1 at the end of the file, -2 when no file is open for
    // reading.
    int ReadCsvLine(CString fields[], int maxFields, int descramble = 0);

    // Writes count bytes unchanged, or up to the NUL when count is negative. 1 when written; 0 when the
    // write failed or no file is open for writing or appending.
    int WriteBytes(const char* data, int count);
    // Writes the text converted to the ANSI code page, without line end; results as WriteBytes.
    int WriteString(const CString& text);
    // Writes the line and the style's line end, converted to the ANSI code page (a character the code page
    // lacks becomes "?"), scrambled when asked. Results as WriteBytes; a scrambled line longer than 65536
    // bytes cannot be written (0).
    int WriteLine(const CString& line, int scramble = 0);
    // Writes quote + field + quote for each field, with "," between them (nothing is escaped), as one line.
    int WriteCsvLine(const CString fields[], int count, int scramble, const CString& quote);

    // Splits a line at commas into at most maxFields fields and answers their number. Spaces before a field
    // are skipped. A plain field runs to the next comma, without trailing white space. A field that opens
    // with a double quote runs to the next double quote not preceded by a backslash (a backslash before a
    // quote is dropped and the quote kept), is not trimmed, and anything after its closing quote up to the
    // next comma is skipped; an unclosed quote takes the rest of the line. An empty line gives one empty
    // field, and a line ending in a comma a last empty field.
    static int SplitCsv(CString line, CString fields[], int maxFields);
    // 1 when the file or folder exists.
    static int FileExists(const CString& path);

private:
    bool IsOpenForReading() const { return m_File && m_Mode == kRead; }
    bool IsOpenForWriting() const { return m_File && (m_Mode == kWrite || m_Mode == kAppend); }
    // The next line's bytes into m_Line (without its line end, and without the carriage returns before it
    // unless kept); false at the end of the file.
    bool ReadRawLine(bool descramble, bool keepCarriageReturns = false);
    // Appends up to one block of the file to the buffer; false when nothing more could be read.
    bool ReadMore();
    enum class ScrambledLine { None, Incomplete, Complete };
    // Whether the held bytes begin with a scrambled line, and whether all of it is held.
    ScrambledLine CheckScrambledLine() const;
    // Removes the prefix of the complete scrambled line at the front of the held bytes and restores it.
    void RestoreScrambledLine();
    bool WriteRaw(const char* data, std::size_t count);
    std::uint8_t DrawLineKey();

    std::unique_ptr<CFile> m_File;
    int m_Mode = kRead;
    int m_LineEnd = kLineEndLf;
    std::uint32_t m_Seed = 0;
    // Reading: the bytes read ahead from m_Start on; those before m_Searched hold no line end.
    std::string m_Buffer;
    std::size_t m_Start = 0;
    std::size_t m_Searched = 0;
    // The held line has been restored from its scrambled form.
    bool m_InRestoredLine = false;
    // The line being read or written, reused for the whole file.
    std::string m_Line;
};
