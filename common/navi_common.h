// CNaviCommon: the shared services of the program (folders, files, strings, geometry and mesh codes,
// datum conversion, click sound, image and font caches). One instance lives for the whole run, as the base
// of the common-services object.
#pragma once

#include "common/datum_grid.h"
#include "common/font_cache.h"
#include "common/image_cache.h"
#include "common/map_point.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry_types.h"
#include "platform/base/os_version.h"
#include "platform/base/wintypes.h"
#include "platform/draw/gdi_types.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CDC;

class CNaviCommon {
public:
    // ---- Image and font caches
    // The program's pictures and fonts, shared by the screens, their skin canvases and the map layers for
    // the whole run. They are the first members: built first and gone last.
    CImageCache m_ImageCache;
    CFontCache m_FontCache;

    // ---- Construction, folders and path placeholders
    // Folders are device paths that end with a backslash. Stored paths may begin with, or hold, the
    // placeholders "<MYPATH>" (the application folder) and "<TMP>" (the working folder).

    // Reads the system's version and loads the datum table "map_data\TKY2JGD.TBL" of the application
    // folder when it is there.
    CNaviCommon();
    // Frees the click sound and the walking parameter tables before the other members go.
    ~CNaviCommon();
    CNaviCommon(const CNaviCommon&) = delete;
    CNaviCommon& operator=(const CNaviCommon&) = delete;

    // The folder of the program's executable; empty when its name has no backslash or its folder holds a
    // placeholder (that folder could never be expanded).
    CString GetAppPath();
    // The working folder as set, with a trailing backslash (stored with it from then on); the application
    // folder followed by "tmp\" while none is set.
    CString GetTmpPath();
    void SetTmpPath(CString path);
    // The log folder, as GetTmpPath does for the working folder.
    CString GetLogPath();
    void SetLogPath(CString path);
    // The files of the working folder that a factory reset could not remove or replace (a full or read-only
    // flash): each reads as the reset would have left it (a point list file as its factory copy, a saved
    // route as none) until a save replaces it. Cleared by the next reset.
    void KeepFactoryStandIn(const CString& path) { m_FactoryStandIns.push_back(path); }
    bool HasFactoryStandIn(const CString& path) const;
    void DropFactoryStandIn(const CString& path);
    void ClearFactoryStandIns() { m_FactoryStandIns.clear(); }
    // Replaces every "<MYPATH>", then every "<TMP>", by its folder (text put in is not searched again, so
    // the expansion always ends); makes a relative path absolute under the base folder (itself taken under
    // the application folder when relative; an empty base is the application folder); collapses doubled
    // backslashes after the first character. A path is absolute when it starts with a backslash or holds a
    // colon; slashes are kept as they are.
    CString ExpandPath(const CString& path, const CString& baseFolder);
    // Up to and including the last backslash; empty without one.
    CString GetFolderPart(const CString& path) const;
    // After the last backslash; the whole path without one.
    CString GetFileNamePart(const CString& path) const;
    // Up to and including the last dot; empty without one.
    CString GetPathUpToExtension(const CString& path) const;
    // The file name part cut before its last dot (a dot in a folder name does not count).
    CString GetFileTitle(const CString& path) const;
    // 1 when the path exists and is a file (FileExists) or a folder (FolderExists); else 0.
    int FileExists(const CString& path) const;
    int FolderExists(const CString& path) const;
    // Replaces the datum table with the file's when the file exists; a missing file changes nothing.
    void LoadDatumTable(CString path);

    // ---- Versions

    // The system's major version shifted left by 8, ORed with the minor version.
    std::int32_t GetOsVersion() const;
    // The first count fields of the ProductVersion text of the program's own version resource
    // ("1, 0, 0, 0"), trimmed and joined by dots; a field missing from the text adds an empty one. Empty when
    // the resource or its ProductVersion text cannot be read.
    CString GetProductVersion(std::int32_t count);
    // The numbered field (from 1) of the text split at the delimiter; everything before the first delimiter
    // for field 1 or less; empty when the text has fewer fields.
    CString GetField(const CString& text, const CString& delimiter, std::int32_t field) const;

    // ---- Map units, mesh codes and positions
    // Mesh levels: 1, 2 and 3 are the first-, second- and third-level grid squares (cells of 80000, 10000 and
    // 1000 map units); 4 divides a second-level mesh into 8 x 8 cells of 1250 units; 5 computes as 3.
    // Points taken by address may sit unaligned inside packed records.

    // Map units of a position on the Tokyo datum (degrees). Result 0.
    int LatLonToPoint(double latitude, double longitude, MapPoint* point) const;
    // Position (degrees, Tokyo datum) just inside the south-west corner of a map unit. Result 0.
    int PointToLatLon(const MapPoint* point, double* latitude, double* longitude) const;
    double DmsToDegrees(int degrees, int minutes, int seconds, int hundredths) const;
    // "139.45.00.000": degrees, minutes, seconds and milli-seconds, truncated, without a sign.
    CString FormatDms(double degrees) const;
    // "N35.30.00.000 E139.45.00.000".
    CString FormatLatLon(double latitude, double longitude) const;
    // Code of the cell that holds the map units (x, y) at a level, and the units inside the cell (written
    // only when both remainder pointers are given). Result 0; 1 for a level outside 1..5, nothing written.
    int GetMeshCode(int x, int y, int level, std::uint32_t* code, std::int32_t* remainderX,
                    std::int32_t* remainderY) const;
    int GetMeshCodeOfPoint(const MapPoint* point, int level, std::uint32_t* code, std::int32_t* remainderX,
                           std::int32_t* remainderY) const;
    // Cells from one code to another at a level. Result 0; 1 for a level outside 1..5, nothing written.
    int GetMeshOffset(std::uint32_t fromCode, std::uint32_t toCode, int level, std::int32_t* columns,
                      std::int32_t* rows) const;
    // The code moved by whole cells (carrying into the first-level digits from level 2 on); 0 for a level
    // outside 1..5.
    std::uint32_t MoveMeshCode(std::uint32_t code, int columns, int rows, int level) const;
    // Map units of a place given in units inside a second-level mesh. Result 0; 1 when the place lies
    // beyond the range of map units (it is then held at the edge of the range).
    int MeshToPoint(std::uint32_t code, int localX, int localY, MapPoint* point) const;
    // The point's cell at a level with its remainders, and the cell offsets from it to the corners
    // (left, bottom) and (right, top) of a map-unit rectangle. Result 1.
    int GetMeshRange(const MapPoint* point, int left, int top, int right, int bottom, int level,
                     std::uint32_t* code, std::int32_t* remainderX, std::int32_t* remainderY,
                     std::int32_t* columns1, std::int32_t* rows1, std::int32_t* columns2,
                     std::int32_t* rows2) const;

    // ---- Plane geometry
    // Distances in map units (used as metres); bearings in degrees, 0 = north, clockwise, in [0, 360), with
    // north-south map differences scaled by 0.8 so that they follow the ground. MapPoints are taken by
    // address with any alignment; POINTs are aligned screen or plain points.

    double GetDistance(const MapPoint* a, const MapPoint* b) const;
    double GetPointDistance(const POINT* a, const POINT* b) const;
    // Great-circle distance in metres between two positions in degrees, on a sphere of 6378137 m.
    double GetGreatCircleDistance(double lat1, double lon1, double lat2, double lon2) const;
    // Foot of the perpendicular from p on the segment a-b and its distance: result 1 when the foot lies in
    // the box of the segment; otherwise 2, with the nearer end point (b on a tie).
    int GetNearestPointOnSegment(const MapPoint* p, const MapPoint* a, const MapPoint* b, MapPoint* foot,
                                 double* distance) const;
    int GetNearestPointOnPointSegment(const POINT* p, const POINT* a, const POINT* b, POINT* foot,
                                      double* distance) const;
    double GetBearing(const MapPoint* from, const MapPoint* to) const;
    // Bearing between screen points, whose y grows downward; no scaling.
    double GetScreenBearing(const POINT* from, const POINT* to) const;
    // Unsigned difference of the bearings of two segments, in [0, 180].
    double GetBearingGap(const MapPoint* a1, const MapPoint* a2, const MapPoint* b1,
                         const MapPoint* b2) const;
    // Signed turn from the bearing of a1-a2 to that of b1-b2, in [-180, 180]; positive is clockwise.
    double GetTurnAngle(const MapPoint* a1, const MapPoint* a2, const MapPoint* b1, const MapPoint* b2) const;
    double GetAngleDiff(double bearing1, double bearing2) const;
    // Angle from a bearing to the segment b1-b2 taken as an undirected line, in (-90, 90].
    double GetSegmentLineAngle(const MapPoint* a1, const MapPoint* a2, const MapPoint* b1,
                               const MapPoint* b2) const;
    double GetLineAngleDiff(double bearing, const MapPoint* b1, const MapPoint* b2) const;
    // Crossings of the segment p1-p2 with the edges of a rectangle (top < bottom), the one nearer to p1
    // first. Returns their number, 0 to 2.
    int IntersectSegmentRect(const POINT* p1, const POINT* p2, const RECT* rect, POINT out[2]) const;
    // Crossing of the line through 1 and 2 with the line through 3 and 4: 1, or 0 when they are parallel
    // (out unchanged).
    int IntersectLines(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, POINT* out) const;

    // ---- Datum conversion
    // Degrees between the Tokyo datum and JGD2000, through the datum table or, where it has nothing near the
    // point, the geocentric shift. Result 1 when the table supplied the shift.
    int TokyoToJgd(double latitude, double longitude, double* outLatitude, double* outLongitude) const;
    int JgdToTokyo(double latitude, double longitude, double* outLatitude, double* outLongitude) const;

    // ---- Ellipsoid, projection and mesh cells
    // North-south extent over east-west extent of a second-level mesh on the ground; exactly 0.8 for 533946,
    // the mesh every caller asks for; 0.0 for a code that is not six digits.
    double GetMeshAspect(int code) const;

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

    // ---- Walking parameter tables and the gradient and consumption models
    // Lengths, heights and speeds in any consistent units; times are lengths over speeds. Grades in percent
    // of the slope length.

    // Row 0 for sex code 1, row 1 for sex code 2; columns for the ages 0-14, 15-49, 50-64 and 65 and over.
    using SexAgeTable = std::array<std::array<double, 4>, 2>;
    // One factor per gradient band, from band 0 (grade -60 % and below) to band 14 (60 % and above).
    using GradientFactors = std::array<double, 15>;

    // Reads the parameter file (comma-separated, LF line ends): a line of the 8 sex-and-age values row by
    // row, a line of the 15 gradient factors, then a line with the extra body weight. A line with another
    // number of fields leaves its table out; a missing file leaves both out.
    void LoadWalkParameters(CString path);
    // Releases both tables; the extra weight keeps its value.
    void FreeWalkParameters();
    // Grade in percent of the slope from height 1 to height 2 over a horizontal length (0.0 for no length);
    // the slope length is written too.
    double GetGradient(double horizontalLength, double height1, double height2, double* slopeLength) const;
    // The speed times the factor of the grade's band; -1.0 without factors or for a grade in no band (NaN).
    double GetGradientSpeed(double speed, double grade) const;
    // Slope length over the gradient speed; -1.0 when that speed is not positive.
    double GetWalkTime(double horizontalLength, double speed, double height1, double height2) const;
    // Energy of walking for a time at a speed and grade with a body weight; downhill grades steeper than
    // -11 % count as the same grade uphill.
    double GetWalkEnergy(double time, double speed, double grade, double weight) const;
    // Energy of walking the slope in the given time; -1.0 for a time that is not positive.
    double GetWalkEnergyForTime(double horizontalLength, double time, double height1, double height2,
                                double weight) const;
    // Energy of walking the slope at the gradient speed; -1.0 when that speed is not positive.
    double GetWalkEnergyForSpeed(double horizontalLength, double speed, double height1, double height2,
                                 double weight) const;
    // Basal metabolic rate per minute (Harris-Benedict, kcal a day over 1440) for sex 1 or 2, with the
    // extra weight added to the body weight; -1/1440 for another sex code.
    double GetBasalMetabolism(int sex, int weight, int height, int age) const;
    // The table value of the sex (1 or 2) and the age band; -1.0 without table, for another sex code or a
    // negative age.
    double GetSexAgeValue(int sex, int age) const;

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
    // Frees the click's block, first stopping the sound of PlaySound, because an asynchronous click reads it.
    struct ClickSoundRelease {
        void operator()(BYTE* block) const;
    };

    // Members, in the order of construction after the two caches above; the destructor frees the click
    // sound and the walking tables first, then the members go in the reverse order, the caches last.
    CString m_AppPath;
    CString m_TmpPath;
    CString m_LogPath;
    OSVERSIONINFOW m_OsVersion;
    std::int32_t m_SoundOn = 1;
    std::vector<CString> m_FactoryStandIns;
    std::unique_ptr<BYTE, ClickSoundRelease> m_ClickSound;
    CDatumGrid m_DatumGrid;
    std::unique_ptr<SexAgeTable> m_SexAgeTable;
    std::unique_ptr<GradientFactors> m_GradientFactors;
    std::int32_t m_ExtraWeight = 0;
};
