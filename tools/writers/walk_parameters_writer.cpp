/*
 * Formats walking parameters as text in memory, then passes the whole text to the device in one
 * write. The value lists are written at whatever length they have, so a caller can also make lines
 * with too few or too many values.
 */
#include "tools/writers/walk_parameters_writer.h"

#include <cstdio>

namespace {

void AppendCsvLine(std::string& out, const std::vector<double>& values) {
    char number[32];
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Seventeen significant digits let a double be read back exactly, so 1.1 appears as
        // 1.1000000000000001. The longest result, with sign and exponent, fits the 32 bytes.
        std::snprintf(number, sizeof number, "%.17g", values[i]);
        if (i > 0)
            out += ", ";
        out += number;
    }
    out += '\n';
}

} // namespace

WalkParameterFile StandardWalkParameters() {
    WalkParameterFile file;
    file.leadingLines = {"# sex and age", ""};
    file.sexAgeValues = {1.1, 1.2, 1.3, 1.4, 2.1, 2.2, 2.3, 2.4};
    // Band b has the factor 0.1 + b / 20, so each band can be told from the speed it gives.
    for (int band = 0; band < 15; ++band)
        file.gradientFactors.push_back(0.1 + band / 20.0);
    file.extraWeight = 3;
    return file;
}

std::string WalkParameterBytes(const WalkParameterFile& file) {
    std::string out;
    for (const std::string& line : file.leadingLines)
        out += line + '\n';
    AppendCsvLine(out, file.sexAgeValues);
    AppendCsvLine(out, file.gradientFactors);
    if (file.extraWeight)
        out += std::to_string(*file.extraWeight) + '\n';
    return out;
}

void WriteWalkParameters(const CDeviceFiles& device, std::u16string_view devicePath,
                         const WalkParameterFile& file) {
    device.WriteFile(devicePath, WalkParameterBytes(file));
}
