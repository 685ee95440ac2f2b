// Draws every picture of the skin table and packs them into the skin archive:
//   maplark_skin_painter <archive path>
// Pictures that are drawn through a mask are white where they are transparent and their masks white
// where they are opaque, as the masked drawing (OR the mask, AND the picture) needs; the edges' partly
// covered pixels are settled on the dark ground of the screens. A masked picture that some screen also draws
// without its mask (the pop-ups' OK and Cancel) holds its ground there instead of white: the skin controls'
// drawing through a mask (XOR, clear, XOR) keeps the screen wherever the mask is black, whatever the picture
// holds there.
#include "tools/skin/skin_pictures.h"
#include "tools/skin/skin_table.h"
#include "tools/writers/bmp_writer.h"
#include "tools/writers/pack_archive_writer.h"

#include <cstdio>
#include <fontconfig/fontconfig.h>
#include <set>
#include <string>

namespace {

constexpr double kGround[3] = {0.05, 0.08, 0.12};

// The picture's pixel (x, y) as straight colour and coverage.
void PixelOf(cairo_surface_t* surface, int x, int y, double rgb[3], double& alpha) {
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    const std::uint32_t argb = reinterpret_cast<const std::uint32_t*>(row)[x];
    alpha = (argb >> 24) / 255.0;
    // Premultiplied: colour over the ground.
    rgb[0] = ((argb >> 16) & 0xFF) / 255.0 + (1 - alpha) * kGround[0];
    rgb[1] = ((argb >> 8) & 0xFF) / 255.0 + (1 - alpha) * kGround[1];
    rgb[2] = (argb & 0xFF) / 255.0 + (1 - alpha) * kGround[2];
}

std::string ImageBmp(cairo_surface_t* surface, bool masked) {
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    return WriteBmp(width, height, 24, [&](int x, int y) -> std::uint32_t {
        double rgb[3];
        double alpha = 0;
        PixelOf(surface, x, y, rgb, alpha);
        if (masked && alpha < 0.5)
            return RGB(255, 255, 255);
        return RGB(static_cast<int>(rgb[0] * 255 + 0.5), static_cast<int>(rgb[1] * 255 + 0.5),
                   static_cast<int>(rgb[2] * 255 + 0.5));
    });
}

std::string MaskBmp(cairo_surface_t* surface) {
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    return WriteBmp(width, height, 1,
                    [&](int x, int y) -> std::uint32_t {
                        double rgb[3];
                        double alpha = 0;
                        PixelOf(surface, x, y, rgb, alpha);
                        return alpha >= 0.5 ? 1 : 0;
                    },
                    {Quad(RGB(0, 0, 0)), Quad(RGB(255, 255, 255))});
}

std::u16string Wide(const std::string& name) {
    return std::u16string(name.begin(), name.end());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <skin archive>\n", argv[0]);
        return 2;
    }
    PackArchiveDesc archive;
    std::set<std::string> seen;
    for (const SkinMember& member : SkinMembers()) {
        if (member.name.size() > 40 || !seen.insert(member.name).second) {
            std::fprintf(stderr, "skin member name too long or twice: %s\n", member.name.c_str());
            return 1;
        }
        cairo_surface_t* surface = DrawSkinPicture(member);
        const std::string bytes =
            member.form == "_mask" ? MaskBmp(surface) : ImageBmp(surface, SkinHasMask(*member.bitmap));
        cairo_surface_destroy(surface);
        archive.members.push_back(
            {Wide(member.name), std::vector<std::uint8_t>(bytes.begin(), bytes.end()), {}, {}});
    }
    if (!WritePackArchiveFile(argv[1], archive)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%zu skin pictures written to %s\n", archive.members.size(), argv[1]);
    // Give the font caches back, so that a leak check of the tool sees only its own memory.
    cairo_debug_reset_static_data();
    FcFini();
    return 0;
}
