// The list player: a list of prompts played one after another on one worker, or all at once on one worker
// each (mode 1), with its own job list, stop code and notifications beside the prompt player's.
#include "common/common_services.h"

namespace {

constexpr std::int32_t kAllAtOnce = 1;

} // namespace

void CCommonServices::PlayVoiceList(CStringArray* list, std::uint32_t flags, std::int32_t mode) {
    if (IsSoundOn() == 0) {
        return;
    }
    if (list == nullptr || list->IsEmpty()) {
        StopVoiceList(VOICE_STOP_STOP);
        return;
    }
    if (IsVoiceListPlaying()) {
        if (flags & VOICE_PLAY_NO_INTERRUPT) {
            return;
        }
        StopVoiceList(VOICE_STOP_REPLACED);
    }
    if (mode == kAllAtOnce) {
        for (const CString& path : *list) {
            StartVoiceThread(VoicePlayer::List, path);
        }
    } else {
        CStringArray sequence;
        sequence.Copy(*list);
        StartVoiceThread(VoicePlayer::List, CString(), std::move(sequence));
    }
    if (!(flags & VOICE_PLAY_ASYNC)) {
        WaitForWorkers(Queue(VoicePlayer::List));
    }
}

void CCommonServices::StopVoiceList(std::int32_t code) {
    StopPlayer(VoicePlayer::List, code);
}

std::int32_t CCommonServices::IsVoiceListPlaying() const {
    return HasVoiceJobs(m_ListMutex, m_ListJobs) ? 1 : 0;
}
