// Helpers of the tests of the generated skin and voice archives: where the build wrote the sample program
// folder, the archives copied onto a temporary device, and the member names an archive holds.
#pragma once

#include "common/pack_file.h"
#include "tests/fixtures/temp_device.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

inline const char16_t kSkinFolder[] = u"\\Storage Card\\SYSTEM\\BITMAP\\";
inline const char16_t kSkinArchive[] = u"\\Storage Card\\SYSTEM\\BITMAP\\QXIMG.DAT";
inline const char16_t kVoiceArchivePath[] = u"\\Storage Card\\SYSTEM\\VOICE\\JP\\QXVOICE.DAT";
inline const char16_t kClickPath[] = u"\\Storage Card\\SYSTEM\\VOICE\\click.wav";

// The project's source folder: from the test runner's environment, else where the build found it.
inline std::filesystem::path SourceRoot() {
    const char* source = std::getenv("MAPLARK_SOURCE_DIR");
    return source ? std::filesystem::path(source) : std::filesystem::path(MAPLARK_SOURCE_ROOT);
}

// The sample program folder that the build writes.
inline std::filesystem::path SampleProgramFolder() {
    return SourceRoot() / "sample-data";
}

// Copies a file of the sample program folder (a path below it, '/'-separated) to a device path.
inline void CopySampleFile(const CTempDevice& device, const std::string& relative,
                           std::u16string_view devicePath) {
    device.WriteFile(devicePath, CDeviceFiles::ReadHostFile(SampleProgramFolder() / relative));
}

inline std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The member names of an archive, lower case as stored.
inline std::set<std::string> ArchiveNames(const CPackFile& archive) {
    std::set<std::string> names;
    for (std::int32_t i = 0; i < archive.GetCount(); ++i) {
        FILE* file = nullptr;
        CString name;
        std::int32_t offset = 0;
        std::int32_t size = 0;
        archive.GetEntry(i, file, name, offset, size);
        const std::u16string wide = name.Str();
        names.insert(Lower(std::string(wide.begin(), wide.end())));
    }
    return names;
}
