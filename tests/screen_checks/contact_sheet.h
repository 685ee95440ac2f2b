// Contact sheets of the screen states a test program drove: each picture of the screen it wrote, halved and
// named, nine to a sheet, so that a person can look over every state of the program's screens at once.
#pragma once

#include <cairo.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CContactSheet {
public:
    // The screen as it is now, under the picture's file name; a name taken again keeps its place and its
    // newest picture.
    void Add(const std::string& name, cairo_surface_t* screen);
    bool IsEmpty() const { return m_Frames.empty(); }
    // Writes <prefix>_01.png, <prefix>_02.png ... into the folder; answers the files written.
    std::vector<std::filesystem::path> Write(const std::filesystem::path& folder,
                                             const std::string& prefix) const;

private:
    struct Frame {
        std::string name;
        std::shared_ptr<cairo_surface_t> thumbnail;
    };
    std::vector<Frame> m_Frames;
};
