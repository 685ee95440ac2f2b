// JPEG pictures: decoded by an image object from an open file, as the image cache does with an archive
// member.
#include "common/image_object.h"
#include "platform/base/exceptions.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tools/writers/jpeg_writer.h"

#include <memory>

std::vector<std::string> FuzzSeeds() {
    const auto gradient = [](int x, int y) { return RGB(x * 20, y * 20, (x + y) * 10); };
    return {WriteJpeg(8, 8, gradient), WriteJpeg(9, 5, gradient, 50), WriteJpeg(4, 4, gradient, 95, true)};
}

void FuzzOne(std::string_view bytes) {
    const std::unique_ptr<FILE, int (*)(FILE*)> file(
        fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb"), &std::fclose);
    if (!file) {
        return;
    }
    try {
        CImageObject image(file.get(), 0, static_cast<std::int32_t>(bytes.size()));
        image.GetBitmap();
    } catch (CException& e) {
        e.Delete();
    }
}
