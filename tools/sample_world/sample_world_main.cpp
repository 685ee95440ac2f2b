// Writes the sample world into a folder that stands for the storage card (the program folder):
//
//   maplark_sample_world <folder>
//
// The files are written into a fresh folder beside it first, which then replaces the folder, so that a run
// cut short never leaves half a world behind.
#include "tools/writers/sample_world.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: maplark_sample_world <folder>\n";
        return 2;
    }
    const fs::path target = fs::absolute(argv[1]);
    // Named by the process, so that two builds writing at once do not meet.
    const fs::path fresh = target.string() + ".new-" + std::to_string(getpid());
    try {
        fs::remove_all(fresh);
        fs::create_directories(fresh);
        WriteSampleWorld(CDeviceFiles(fresh, fresh / "device"));
        // The skin and the voice prompts in SYSTEM are drawn and spoken by tools of their own, which run
        // after this one: what they made stays.
        if (fs::is_directory(target / "SYSTEM") && !fs::exists(fresh / "SYSTEM"))
            fs::rename(target / "SYSTEM", fresh / "SYSTEM");
        fs::remove_all(target);
        fs::rename(fresh, target);
    } catch (const std::exception& error) {
        std::cerr << "maplark_sample_world: " << error.what() << "\n";
        std::error_code ignored;
        fs::remove_all(fresh, ignored);
        return 1;
    }
    return 0;
}
