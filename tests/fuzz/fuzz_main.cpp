// libFuzzer's entry points for every harness (see fuzz_harness.h).
#include "tests/fuzz/fuzz_harness.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace {

// Writes the seeds as DIR/seed-NNN, creating the folder.
void WriteSeeds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const std::vector<std::string> seeds = FuzzSeeds();
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "seed-%03zu", i);
        std::ofstream(folder / name, std::ios::binary)
            .write(seeds[i].data(), static_cast<std::streamsize>(seeds[i].size()));
    }
    std::printf("%zu seeds written to %s\n", seeds.size(), folder.c_str());
}

} // namespace

// The set-up of a harness that defines none.
__attribute__((weak)) void FuzzSetUp() {}

const CTempDevice& FuzzDevice() {
    static const CTempDevice device;
    return device;
}

// `--write-seeds=DIR` writes the seed corpus and ends the program; libFuzzer itself ignores flags that start
// with two dashes.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    constexpr std::string_view flag = "--write-seeds=";
    for (int i = 1; i < *argc; ++i) {
        const std::string_view argument = (*argv)[i];
        if (argument.starts_with(flag)) {
            WriteSeeds(std::filesystem::path(argument.substr(flag.size())));
            std::exit(0);
        }
    }
    FuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzOne(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
