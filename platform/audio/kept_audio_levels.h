// The device keeps its audio levels (the wave-output volume, the mixer's volumes and mutes) from one run of
// the program to the next; on a host they are kept in the device's flash, in the text file
// "\ResidentFlash\AudioLevels.txt" under the device root (a name a line: wave_out, speaker, speaker_mute,
// wave, wave_mute, each with a decimal value).
#pragma once

#include "platform/audio/audio_engine.h"

#include <cstdint>

// Sets the audio levels from the kept file (levels it lacks or cannot read keep their values) and, from now
// on, writes the file again after every change of a level. Answers whether a kept file was read.
bool KeepAudioLevels();
// Writes no more changes; the levels stay as they are.
void StopKeepingAudioLevels();

// The keeper that KeepAudioLevels hands the audio engine: writes the levels of a change into the kept file,
// unless it holds those of a later change already (two changes on two threads reach it in either order, and
// the file ends with the last levels set).
void WriteKeptAudioLevels(const AudioLevels& levels, std::uint64_t change);
