#include "common/common_services.h"

#include "common/config_file.h"
#include "common/config_text_file.h"

// The voice players' job lists are guarded by unnamed mutexes, created free.
CCommonServices::CCommonServices()
    : m_VoiceMutex(CreateMutexW(nullptr, FALSE, nullptr)),
      m_ListMutex(CreateMutexW(nullptr, FALSE, nullptr)) {}

CCommonServices::~CCommonServices() {
    ClearGpsListeners();
    // Voice-prompt player: no worker may outlive the job lists, their mutexes or the archives it reads.
    StopVoice(VOICE_STOP_STOP);
    CloseHandle(m_VoiceMutex);
    StopVoiceList(VOICE_STOP_STOP);
    CloseHandle(m_ListMutex);
    CloseMixer();
    // Closing the stores writes those that hold unsaved changes.
    delete m_Config;
    delete m_TextConfig;
    // The voice archives close with their members.
}
