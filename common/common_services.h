// CCommonServices: the object through which the screens reach the shared services of the program.
#pragma once

#include "common/navi_common.h"
#include "platform/geometry_types.h"

#include <cstdint>
#include <vector>

class CConfigFile;
class CConfigTextFile;
class CDC;
// The fix record that the GPS receiver publishes; the listener list passes it on without reading it.
struct GpsFix;

// Display languages; one table of file-name prefixes serves them and the voice slots.
constexpr std::int32_t LANG_JAPANESE = 0;
constexpr std::int32_t LANG_ENGLISH = 1;
constexpr std::int32_t LANG_CHINESE = 2;

// A screen's receiver of GPS fixes: called with the context it registered (the screen itself) and the
// published fix.
using GpsListenerProc = void (*)(void* context, void* gpsData);

class CCommonServices : public CNaviCommon {
public:
    CCommonServices();
    virtual ~CCommonServices();
    CCommonServices(const CCommonServices&) = delete;
    CCommonServices& operator=(const CCommonServices&) = delete;

    // ---- Settings stores

    // Binds the working settings store to a file: the store bound before is closed (and written when it
    // holds unsaved changes), and a store is loaded from the new path unless it is empty. An allocation
    // failure leaves no store.
    void SetConfigPath(const CString& path);
    CString GetConfigPath() const { return m_ConfigPath; }
    // The same for the text settings store.
    void SetTextConfigPath(const CString& path);
    CString GetTextConfigPath() const { return m_TextConfigPath; }

    // ---- Language

    // Sets the display language without checking it; answers 1.
    std::int32_t SetLanguage(std::int32_t language);
    std::int32_t GetLanguage() const { return m_Language; }
    // The file-name prefix of the display language.
    CString GetLanguagePrefix() const { return GetLanguagePrefixOf(m_Language); }
    // "J_", "E_" and "C_" for Japanese, English and Chinese; "" for any other value.
    static CString GetLanguagePrefixOf(std::int32_t language);

    // ---- GPS listeners
    //
    // Everything here runs on the user-interface thread; the list has no lock. A notification calls, in
    // registration order, every listener that was registered when it began and is still registered when its
    // turn comes, each once. Listeners may add and remove listeners (themselves included) while they are
    // called, and may run a nested loop in which further fixes are delivered: a listener removed during a
    // notification is not called after its removal, one added during it is first called with the next fix,
    // and removing a listener never makes the walk skip another.

    // Appends a listener; a context may be registered more than once. When the list cannot grow, the
    // listener is not added and the list stays as it was.
    void AddGpsListener(void* context, GpsListenerProc proc);
    // Removes every listener registered with the context; the others keep their order.
    void RemoveGpsListener(void* context);
    void ClearGpsListeners();
    std::int32_t GetGpsListenerCount() const { return static_cast<std::int32_t>(m_GpsListeners.size()); }
    // The GPS receiver's fix callback: common is this object; passes the fix to every listener.
    static void NotifyGpsListeners(void* common, GpsFix* fix);

    // ---- Folder copy

    // Copies the folder tree below source into destination, which must not exist yet. 1 when done; 0 when a
    // destination folder cannot be created (an existing destination included) or lies inside the source.
    // Files that cannot be copied are passed over.
    std::int32_t CopyFolder(const CString& source, const CString& destination);

    // ---- Screen drawing and formatting services
    //
    // Drawing in screen pixels (y down) into the caller's DC, with the DC's current font; no state is kept.

    // Fills a 7-point arrow from (x1, y1) to its tip (x2, y2) in one colour: a shaft of half-width
    // shaftHalfWidth and a head headLength long and headHalfWidth wide on each side. The argument unused is
    // not read. Nothing is drawn when both points are the same.
    void DrawArrow(CDC* dc, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                   std::int32_t shaftHalfWidth, std::int32_t unused, COLORREF colour, std::int32_t headLength,
                   std::int32_t headHalfWidth) const;
    // The arrow through a centre point along a heading (degrees clockwise from up), from radius pixels
    // behind the centre to radius pixels ahead of it.
    void DrawArrowAt(CDC* dc, std::int32_t centreX, std::int32_t centreY, std::int32_t radius, double heading,
                     std::int32_t shaftHalfWidth, std::int32_t unused, COLORREF colour,
                     std::int32_t headLength, std::int32_t headHalfWidth) const;
    // Lays the words out left to right, 5 pixels apart, in lines inside the rectangle, each wrap moving down
    // by the wrapping word's height plus 2; draws them when draw is 1. A word at least as wide as the
    // rectangle is passed over; the layout ends when a wrapped line would pass the rectangle's bottom.
    // Answers the number of words placed.
    std::int32_t DrawWrappedWords(CDC* dc, RECT rect, const CString* words, std::int32_t count,
                                  std::int32_t draw) const;
    // Widens [min, max] outward to whole multiples of a step fitted to the range (a ten-thousandth of a
    // step of tolerance keeps ends already on a multiple). 1 when done; 0 when nothing was changed: both
    // ends 0, equal ends, or ends that are not finite.
    std::int32_t RoundChartRange(double* max, double* min) const;
    // "%dm" below 1000 m, "%.1fkm" (tenths truncated) below 10000 m, else "%dkm".
    CString FormatDistance(double metres) const;

    // ---- Romanised and English facility names

    // English display names built from the romanised reading of a Japanese name: offices, stations, ports,
    // roads and road facilities; and public facilities, schools, hospitals, banks, hotels, museums, shops
    // and the direction marks of station exits.
    CString GetEnglishPlaceName(const CString& japaneseName, const CString& romanisedName) const;
    CString GetEnglishFacilityName(const CString& japaneseName, const CString& romanisedName) const;

    // The working settings stores; screens read and write settings through them directly. Null while no
    // file is bound.
    CConfigFile* m_Config = nullptr;
    CConfigTextFile* m_TextConfig = nullptr;

private:
    struct GpsListener {
        GpsListenerProc proc;
        void* context;
    };
    // One notification in progress: the index of the next listener to call and the end of the listeners
    // it calls. Nested notifications chain outward; changes to the list keep every cursor on its listener.
    struct GpsNotification {
        std::size_t next;
        std::size_t end;
        GpsNotification* outer;
    };

    CString m_ConfigPath;
    CString m_TextConfigPath;
    std::int32_t m_Language = LANG_JAPANESE;
    // 1: full-screen placement makes the window top-most.
    std::int32_t m_TopMost = 1;
    // The remembered window rectangle in screen coordinates, which every screen takes.
    CRect m_SavedRect;
    std::vector<GpsListener> m_GpsListeners;
    GpsNotification* m_GpsNotifications = nullptr;
};
