// The application object: one running copy per device, a single-document template of the document, the
// frame and the view, and the new-document command that runs the whole program inside the frame's creation.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/kernel_object.h"
#include "platform/windows/win_app.h"

#include <utility>
#include <vector>

// The name of the single-instance guard, and the application title (the caption of message boxes).
inline constexpr const char16_t* kInstanceGuardName = u"KT-482";
// The document template's resource.
constexpr UINT IDR_MAINFRAME = 128;

class CTrailPilotApp : public CWinApp {
public:
    CTrailPilotApp();
    ~CTrailPilotApp() override;

    // FALSE when another copy runs (it is brought to the front) or when the program could not start.
    BOOL InitInstance() override;
    // 0 after a run or a second start; 1 when the program could not start.
    int ExitInstance() override;

    // Whether this start found another copy running, and whether that copy took the request to come to
    // the front.
    bool FoundRunningInstance() const { return m_FoundRunningInstance; }
    bool RaisedRunningInstance() const { return m_RaisedRunningInstance; }
    // Whether the guard could not be made at all (the device root cannot be written).
    bool InstanceGuardFailed() const { return m_InstanceGuardFailed; }

    // Settings (key, value) the launcher was given, which the view stores in the device's settings when
    // the program starts; the device has no screen for some of them (the language, the receiver's port).
    using LaunchSettings = std::vector<std::pair<CString, CString>>;
    void SetLaunchSettings(LaunchSettings settings) { m_LaunchSettings = std::move(settings); }
    const LaunchSettings& GetLaunchSettings() const { return m_LaunchSettings; }
    // Whether the view has stored them and saved the settings with them; a start that did not run the
    // program (or could not save) has not, and the launcher says so.
    void SetLaunchSettingsStored() { m_LaunchSettingsStored = true; }
    bool LaunchSettingsStored() const { return m_LaunchSettingsStored; }

private:
    // Held for the whole run; the process's end gives it up.
    HANDLE m_InstanceGuard = nullptr;
    bool m_FoundRunningInstance = false;
    bool m_RaisedRunningInstance = false;
    bool m_InstanceGuardFailed = false;
    bool m_StartFailed = false;
    LaunchSettings m_LaunchSettings;
    bool m_LaunchSettingsStored = false;
};
