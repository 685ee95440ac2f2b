// What a picture of the generated skin says, found by its file name as a screen asks for it; apart from the
// screens' headers, whose skin controls have names of their own that the skin's table also uses.
#pragma once

#include <optional>
#include <string>

struct SkinPictureLetters {
    int number;          // the range number the name stands for, -1 for a name without one
    std::string letters; // the caption in the language of the prefix ("J_" or "E_")
};

// The picture's number and letters, none when the skin has no picture of that name.
std::optional<SkinPictureLetters> SkinLettersOf(const std::string& fileName, const std::string& prefix);
