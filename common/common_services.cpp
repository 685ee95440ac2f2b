#include "common/common_services.h"

// The voice players' job lists are guarded by unnamed mutexes, created free.
CCommonServices::CCommonServices()
    : m_VoiceMutex(CreateMutexW(nullptr, FALSE, nullptr)),
      m_ListMutex(CreateMutexW(nullptr, FALSE, nullptr)) {}

CCommonServices::~CCommonServices() {
    // Voice-prompt player: no worker may outlive the job lists, their mutexes or the archives it reads.
    StopVoice(VOICE_STOP_STOP);
    CloseHandle(m_VoiceMutex);
    StopVoiceList(VOICE_STOP_STOP);
    CloseHandle(m_ListMutex);
    CloseMixer();
    // The voice archives close with their members.
}
