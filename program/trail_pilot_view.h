// The program's one long-lived window. Its constructor builds the common services and the engine facade,
// prepares the working folders and the settings and registers the image and voice archives; its
// window-creation handler runs the whole program (splash, start-up notice, main map, and again after a
// factory reset) in nested modal loops; its destructor is the program's shut-down: GPS closed, engine
// deleted, settings committed to their stored copy.
#pragma once

#include "platform/base/cstring.h"
#include "platform/windows/view.h"

#include <cstdint>
#include <vector>

class CCommonServices;
class CNaviEngine;

class CTrailPilotView : public CView {
    DECLARE_DYNCREATE(CTrailPilotView)

public:
    CTrailPilotView();
    ~CTrailPilotView() override;

    // Working folders, working copies of the settings, the settings store bound, reset on a new settings
    // version, the point files provided and the language set. Always TRUE.
    BOOL PrepareFoldersAndSettings();
    // The settings the launcher was given stored in the settings store, and the language set again.
    void StoreLaunchSettings();
    // The stored copies made plain: the user's into the working copy, with the settings store bound to
    // them, and the factory's into the factory folder. Answers whether the user's settings came from their
    // stored copy (not when there is none, nor when the working copy that a run which did not end in order
    // left is kept).
    bool RestoreWorkingConfig();
    // The user working copy turned into the stored copy; both plain working copies deleted.
    void CommitConfig();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Runs the program; -1 only when the window itself cannot be made.
    int OnCreate(LPCREATESTRUCT cs) override;

    CCommonServices* GetCommon() const { return m_Common; }
    // Whether the last view could not be made (its program folder lacks what it needs, or memory ran out).
    static bool StartFailed() { return s_StartFailed; }
    CNaviEngine* GetEngine() const { return m_Engine; }

    // The working folder on the device's flash, and its parents.
    static const CString kDeviceFolder;
    static const CString kSystemFolder;
    static const CString kWorkingFolder;
    static const CString kConfigName;

private:
    // What one pass of the start-up loop reads from the settings.
    struct PassSettings {
        bool rawLog = false;
        CString gpsPort;
        int gpsRate = 0;
        int gpsMode = 0;
    };

    void RegisterArchives();
    // The display language from the setting LANG.
    void SetLanguageFromSettings();
    PassSettings ReadPassSettings();
    void StartGps(const PassSettings& pass);
    // One pass: splash, notice on the first pass, main map. Answers the main map's result, or -1 when
    // the program is to close (the close has been posted).
    int RunPass(int lastResult);
    void FactoryReset();
    // After a factory reset that could not remove the user's files (a full or read-only flash): the run
    // goes on with the factory settings, written where the flash takes them and held in memory where it
    // does not, and with the factory point lists in place of the user's, so that nothing the user asked to
    // clear is shown or offered again (a guidance to resume among it).
    void TakeFactoryStateForTheRun();
    void PostCloseToFrame();
    // Whether the frame was closed, and the view with it, while a screen ran (the window's close button, a
    // signal): the start-up then shows no further screen.
    bool ClosedMeanwhile() const;
    // Whether the storage card that holds the program is still there.
    bool ProgramFolderPresent() const;
    // The working copy of the settings left by a run that did not end in order: kept when it is newer
    // than the stored copy and reads as a settings file.
    bool KeepsUnsavedWorkingCopy(const CString& stored, const CString& working) const;
    // Writes the settings into the working copy and binds the store to it with them, also when the flash
    // took nothing (the store then holds them in memory).
    void BindWorkingSettings(const CString& path, const std::vector<std::uint8_t>& settings);

    CCommonServices* m_Common = nullptr;
    CNaviEngine* m_Engine = nullptr;
    // The start could not write the working copy of the settings: the store holds them in memory.
    bool m_SettingsOnlyInMemory = false;
    // The last factory reset could not remove the user's files: the next main map says so.
    bool m_ResetNotDone = false;
    static inline bool s_StartFailed = false;
};
