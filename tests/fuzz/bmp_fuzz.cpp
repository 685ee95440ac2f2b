// BMP files through the shell's loader, which the image objects' reading shares.
#include "platform/draw/bmp_file.h"
#include "platform/draw/gdi_objects.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tools/writers/bmp_writer.h"

namespace {
constexpr const char16_t* kPath = u"\\pictures\\fuzz.bmp";

std::uint32_t Pattern(int x, int y, int bits) {
    // The remainder keeps indexes inside the colour table: at (4, 2) the sum 8 wraps to 0, and
    // with one bit (1, 1) gives 3 % 2 = 1.
    const std::uint32_t index = static_cast<std::uint32_t>(x + 2 * y) % (bits == 1 ? 2 : 8);
    return bits <= 8 ? index : RGB(index * 30, 255 - index * 30, index * 10);
}
} // namespace

std::vector<std::string> FuzzSeeds() {
    std::vector<RGBQUAD> table;
    for (int i = 0; i < 8; ++i) {
        table.push_back(Quad(RGB(i * 32, 255 - i * 32, i * 16)));
    }
    std::vector<std::string> seeds;
    for (const int bits : {1, 4, 8, 16, 24, 32}) {
        seeds.push_back(WriteBmp(
            5, 3, bits, [bits](int x, int y) { return Pattern(x, y, bits); }, table));
    }
    BmpFileDesc topDown = MakeBmp(4, 2, 24, [](int x, int y) { return Pattern(x, y, 24); });
    // Only the sign changes: two rows remain, so the sizes and the pixel offset still hold.
    topDown.infoHeader.biHeight = -2;
    seeds.push_back(topDown.Bytes());
    BmpFileDesc longHeader = MakeBmp(
        3, 3, 8, [](int x, int y) { return Pattern(x, y, 8); }, table);
    // The 84 extra bytes lengthen the 40-byte info header to 124, so biSize, the pixel offset and
    // the file size must all grow with them.
    longHeader.infoExtra = std::string(84, '\0');
    longHeader.infoHeader.biSize = 124;
    longHeader.fileHeader.bfOffBits += 84;
    longHeader.fileHeader.bfSize += 84;
    seeds.push_back(longHeader.Bytes());
    return seeds;
}

void FuzzOne(std::string_view bytes) {
    FuzzDevice().WriteFile(kPath, bytes);
    // A refused file gives null and needs no cleanup; a loaded bitmap is deleted at once so
    // handles don't pile up over many inputs.
    if (HBITMAP bitmap = SHLoadDIBitmap(kPath)) {
        DeleteObject(bitmap);
    }
}
