// The voice prompts the program plays, each with the kana text it is spoken from. The archive member of a
// prompt is the Japanese prefix "J_" followed by its name.
#pragma once

#include <vector>

struct VoicePrompt {
    const char* name; // as the screens ask for it, e.g. "navi11.wav"
    const char* kana; // what is spoken, in kana (the speech engine reads kana, not kanji)
};

const std::vector<VoicePrompt>& VoicePrompts();

inline constexpr const char* kVoicePrefix = "J_";
