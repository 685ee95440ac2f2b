/*
 * Keeps one click sound in memory and plays it asynchronously. Loading reads a file into a
 * temporary block, which m_ClickSound takes over only after a full read and a successful parse.
 */
#include "common/navi_common.h"
#include "platform/audio/play_sound.h"
#include "platform/audio/wave_format.h"
#include "platform/files/file_handles.h"

#include <cstdlib>

namespace {

struct FreeBlock {
    void operator()(BYTE* block) const { std::free(block); }
};

} // namespace

void CNaviCommon::ClickSoundRelease::operator()(BYTE* block) const {
    // An asynchronous sound may still be reading the block, so playback stops before the memory is
    // freed.
    PlaySoundW(nullptr, nullptr, 0);
    std::free(block);
}

int CNaviCommon::LoadClickSound(CString path) {
    const HANDLE file =
        CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 0;
    }
    DWORD size = ::GetFileSize(file, nullptr);
    if (size == INVALID_FILE_SIZE) {
        size = 0;
    }
    FreeClickSound();
    // The whole file, RIFF header included, is the image that PlaySound plays from memory. It is checked
    // once here, because PlaySound trusts the image's own sizes.
    std::unique_ptr<BYTE, FreeBlock> block(static_cast<BYTE*>(std::calloc(size == 0 ? 1 : size, 1)));
    if (block) {
        DWORD read = 0;
        WaveFileView view;
        if (ReadFile(file, block.get(), size, &read, nullptr) && read == size &&
            ParseWaveFile(block.get(), size, view)) {
            m_ClickSound.reset(block.release());
        }
    }
    CloseHandle(file);
    // Reports only that the file opened: a short read or a rejected image also gives 1, with no
    // click sound held.
    return 1;
}

void CNaviCommon::PlayClickSound() {
    if (m_SoundOn == 1 && m_ClickSound) {
        // With SND_NOSTOP a click is dropped when another sound is already playing.
        PlaySoundW(reinterpret_cast<LPCWSTR>(m_ClickSound.get()), nullptr,
                   SND_ASYNC | SND_MEMORY | SND_NOSTOP);
    }
}

void CNaviCommon::FreeClickSound() {
    m_ClickSound.reset();
}
