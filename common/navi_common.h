// CNaviCommon: the shared services of the program (folders, files, strings, geometry and mesh codes,
// datum conversion, click sound, image and font caches). One instance lives for the whole run, as the base
// of the common-services object.
#pragma once

#include "platform/cstring.h"
#include "platform/gdi_types.h"
#include "platform/wintypes.h"

#include <cstdint>

class CDC;

class CNaviCommon {
public:
    // ---- Map units, mesh codes and positions

    // ---- Plane geometry

    // ---- Datum conversion

    // ---- Ellipsoid, projection and mesh cells

    // ---- Map drawing primitives (common/map_drawing_primitives.h has the outlined text)

    // Draws the polyline (device points) as dashes with the selected pen: the first dash is `first` pixels
    // long, then gaps of `first` and dashes of `second` alternate, the pattern running on across vertices.
    // Only pieces with an end inside clip are drawn. Lengths that cannot make a pattern (a negative one, or
    // both 0) draw nothing.
    void DrawDashedPolyline(CDC* dc, const POINT* points, int count, int first, int second, const RECT* clip);
    // Draws ticks of about 2 x half pixels across the polyline every `interval` pixels, the first half an
    // interval from the start; ticks whose centre lies outside clip are skipped. An interval below 1 draws
    // nothing.
    void DrawTickedPolyline(CDC* dc, const POINT* points, int count, int half, int interval,
                            const RECT* clip);

    // ---- Memory probes and the fatal error notice

    // Available physical memory in bytes (mesh loaders read it after a failed allocation).
    DWORD GetFreeMemory();
    // Shows the fatal notice, a message box with the one text "SYSTEM ERROR", and waits until it is
    // closed. The detail is for the reader of the code only: it is neither shown nor logged.
    void ShowSystemError(CString detail);
    // Diagnosis: the largest block that the probe allocator (see common/memory_probes.h) grants, tried
    // downwards from the available virtual memory in steps of a 100000th of it. The block stays allocated
    // for the caller to release; size 0 and a null block when nothing could be had.
    void FindLargestFreeBlock(DWORD* availPhys, DWORD* availVirtual, DWORD* blockSize, void** block,
                              DWORD* step);
    // Diagnosis: the largest block and, while holding it, the next largest; both are released again.
    void GetLargestFreeBlocks(DWORD* availPhys, DWORD* availVirtual, DWORD* largestSize, DWORD* firstStep,
                              DWORD* secondSize, DWORD* secondStep);
    // Diagnosis: maps the heap's free blocks by address; leaves the heap as it found it.
    void ProbeFreeBlocks();

    // ---- File and folder utilities

    // Creates every missing folder along the path: 1, or 0 when a part of the path is a file.
    int CreateFolderTree(CString path);
    // Deletes the folder with everything in it; non-zero when the folder itself is gone.
    int DeleteFolderTree(CString folder);
    // The size of the file in bytes; -1 when it cannot be opened (also while another open holds it).
    // Inside this class the handle call of the same name is ::GetFileSize.
    std::int32_t GetFileSize(const CString& path);
    // The number of line-feed bytes in the file; -1 when it cannot be opened.
    std::int32_t CountLines(CString path);
    // Reads the whole file into a new buffer (released with free) that ends with a NUL byte: 0, or 1 when
    // the file cannot be read.
    std::int32_t getFileAll(CString path, BYTE** fileData);
    // Splits at the last backslash: the folder with its backslash, and the name after it; both empty when
    // the path has no backslash.
    static void SplitPath(const CString& path, CString& folder, CString& fileName);
    // The BMP file as a DIB section of its own depth (the shell's SHLoadDIBitmap); null when the file
    // cannot be read or its headers are bad.
    HBITMAP LoadBitmapFile(const CString& path);

    // ---- String utilities and kana conversion

    // The text in the ANSI code page (Shift-JIS) with a terminating NUL; answers the bytes written, NUL
    // included. The buffer must hold them: twice the character count plus one always suffices.
    static int ToMultiByte(const CString& text, char* buffer);
    // The same into a buffer of bufferSize bytes; when the text and its NUL do not fit, nothing is converted,
    // the buffer holds the empty text (when it has room for the NUL) and the answer is 0.
    static int ToMultiByte(const CString& text, char* buffer, int bufferSize);
    // Byte length of the text in the ANSI code page, without terminator.
    static int GetMultiByteLength(const CString& text);

    // Length and substrings in UTF-16 code units, with bounds clamped to the text: they never fail.
    int GetLength(const CString& text) const;
    CString Left(const CString& text, int count) const;
    CString Right(const CString& text, int count) const;
    CString Mid(const CString& text, int start, int count) const;
    CString Mid(const CString& text, int start) const;
    // Characters from index to the end, capped at 2.
    int GetCharSize(const CString& text, int index) const;
    // Length of a NUL-terminated text, capped at 2.
    int GetCharSize(const char16_t* text) const;
    // One character is one character.
    int GetCharSize(char16_t ch) const;

    // Katakana (full- or half-width), full-width digits and the signs of the kana table to romaji; every
    // other character is copied.
    CString KatakanaToRomaji(const CString& text) const;
    // Half-width katakana to full-width; every other character is copied.
    CString HalfToFullKatakana(const CString& text) const;
    // Hiragana to half-width katakana; only what the kana table knows is kept, other characters are dropped.
    CString HiraganaToHalfKatakana(const CString& text) const;
    // ASCII digits to full-width digits; every other character is copied.
    CString ToFullWidthDigits(const CString& text) const;
    // 1 when text matches key in the mode: 0 begins with, 1 ends with, 2 contains, 3 initial in the kana row
    // named by its romaji initial (A K S T N H M Y R W), 4 initial in the telephone keypad group named by its
    // first letter (A D G J M P T W); else 0.
    int MatchText(const CString& text, const CString& key, int mode) const;

private:
};
