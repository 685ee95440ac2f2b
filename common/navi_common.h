// CNaviCommon: the shared services of the program (folders, files, strings, geometry and mesh codes,
// datum conversion, click sound, image and font caches). One instance lives for the whole run, as the base
// of the common-services object.
#pragma once

#include "platform/cstring.h"
#include "platform/wintypes.h"

#include <cstdint>
#include <memory>

class CNaviCommon {
public:
    // ---- Map units, mesh codes and positions

    // ---- Plane geometry

    // ---- Datum conversion

    // ---- Ellipsoid, projection and mesh cells

    // ---- Memory probes and the fatal error notice

    // ---- Folders and path placeholders

    // The application folder (the executable's folder) with a trailing backslash; found on first use.
    CString GetAppPath();
    // The working folder with a trailing backslash (added to the stored value when it lacks one); the
    // application folder followed by "tmp\" while none is set.
    CString GetTmpPath();
    void SetTmpPath(CString path);
    // The path with every "<MYPATH>" replaced by the application folder and every "<TMP>" by the working
    // folder, made absolute (a relative path is taken in the base folder, a relative base folder in the
    // application folder), with doubled backslashes after the first character collapsed. A path is
    // absolute when it holds a colon or starts with a backslash.
    CString ExpandPath(const CString& path, const CString& baseFolder);

    // ---- File and folder utilities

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

    // ---- Click sound and sound switch

    // Reads the whole file into a new block that replaces the click held before: 1 when the file could be
    // opened, else 0 and the old click stays. A file that is not playable PCM WAVE, or cannot be read
    // whole, leaves no click (the result is still 1).
    int LoadClickSound(CString path);
    // Plays the click without waiting when the switch is exactly 1 and a click is held; a click that comes
    // while another sound of PlaySound plays is dropped.
    void PlayClickSound();
    // The program-wide sound switch: it silences the click and the voice prompts.
    void SetSoundOn(std::int32_t value) { m_SoundOn = value; }
    std::int32_t IsSoundOn() const { return m_SoundOn; }
    // Stops the click when it sounds, then frees it.
    void FreeClickSound();

private:
    // ---- Folders and path placeholders
    CString m_AppPath;
    CString m_TmpPath;

    // ---- Click sound and sound switch
    // Stops the sound of PlaySound before the block goes, because an asynchronous click reads it.
    struct ClickSoundRelease {
        void operator()(BYTE* block) const;
    };
    std::int32_t m_SoundOn = 1;
    std::unique_ptr<BYTE, ClickSoundRelease> m_ClickSound;
};
