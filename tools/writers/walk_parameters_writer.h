// Writes walking parameter files: text with LF line ends, where empty lines and lines starting with "#" are
// skipped before the two comma-separated lines (the 8 sex-and-age values row by row, then the 15 gradient
// factors); the line after them holds the extra body weight as a decimal integer.
#pragma once

#include "tools/writers/device_files.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct WalkParameterFile {
    // Lines written first, before the values (comments or empty lines).
    std::vector<std::string> leadingLines;
    std::vector<double> sexAgeValues;
    std::vector<double> gradientFactors;
    // The last line; none leaves it out.
    std::optional<int> extraWeight;
};

// A file with the values of the tables from the tests' usual set: 8 sex-and-age values, 15 factors.
WalkParameterFile StandardWalkParameters();

std::string WalkParameterBytes(const WalkParameterFile& file);
void WriteWalkParameters(const CDeviceFiles& device, std::u16string_view devicePath,
                         const WalkParameterFile& file);
