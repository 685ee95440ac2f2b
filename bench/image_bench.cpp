// Pictures: decoding a 64 x 64 BMP member and an 800 x 480 JPEG member, each against the C library reading
// the member's bytes (and, for the JPEG, copying a frame of the decoded size); and drawing a cached masked
// sprite, against the two raw blits of its mask and picture.
#include "bench/bench_ratio.h"
#include "common/image_cache.h"
#include "common/sprite.h"
#include "tests/fixtures/bitmap_dc.h"
#include "tools/writers/bmp_writer.h"
#include "tools/writers/jpeg_writer.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A temporary file holding one member after a few bytes of something else.
struct Member {
    explicit Member(const std::string& bytes) : size(bytes.size()), buffer(bytes.size()) {
        file = std::tmpfile();
        std::fputs("archive header", file);
        offset = static_cast<std::int32_t>(std::ftell(file));
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fflush(file);
    }
    ~Member() { std::fclose(file); }
    void ReadBytes() {
        std::fseek(file, offset, SEEK_SET);
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, size, file));
    }
    FILE* file;
    std::int32_t offset;
    std::size_t size;
    std::vector<char> buffer;
};

COLORREF Photo(int x, int y) {
    return RGB((x * 7 + y) & 0xFF, (y * 3) & 0xFF, (x ^ y) & 0xFF);
}

void BM_DecodeBmp64VsRead(benchmark::State& state) {
    Member member(WriteBmp(64, 64, 24, Photo));
    RunRatio(
        state, [&] { member.ReadBytes(); },
        [&] {
            CImageObject image(member.file, member.offset, static_cast<std::int32_t>(member.size));
            benchmark::DoNotOptimize(image.GetBitmap());
        });
}
BENCHMARK(BM_DecodeBmp64VsRead);

void BM_DecodeJpeg800x480VsReadAndCopy(benchmark::State& state) {
    Member member(WriteJpeg(800, 480, Photo, 85));
    std::vector<std::uint8_t> frame(800 * 480 * 3, 1), copy(frame.size());
    RunRatio(
        state,
        [&] {
            member.ReadBytes();
            std::memcpy(copy.data(), frame.data(), frame.size());
            benchmark::DoNotOptimize(copy.data());
        },
        [&] {
            CImageObject image(member.file, member.offset);
            benchmark::DoNotOptimize(image.GetWidth());
        });
}
BENCHMARK(BM_DecodeJpeg800x480VsReadAndCopy);

void BM_CachedSpriteDrawVsRawBlits(benchmark::State& state) {
    // The picture and its mask one after the other in the same file, as in an archive.
    Member file(WriteBmp(32, 32, 24, Photo));
    std::fseek(file.file, 0, SEEK_END);
    const auto maskOffset = static_cast<std::int32_t>(std::ftell(file.file));
    const std::string mask = WriteBmp(32, 32, 1, [](int x, int y) { return (x + y) % 3 ? 1u : 0u; },
                                      {Quad(RGB(0, 0, 0)), Quad(RGB(255, 255, 255))});
    std::fwrite(mask.data(), 1, mask.size(), file.file);
    std::fflush(file.file);

    BitmapDC screen(800, 480), picture(32, 32), maskSurface(32, 32);
    CDC* dc = CDC::FromHandle(screen.dc);
    CImageCache cache;
    CSprite sprite(&cache, file.file, file.offset, maskOffset);
    sprite.SetAnchor(4);
    sprite.Draw(dc, 16, 16); // the first draw makes both device bitmaps
    int x = 0;
    RunRatio(
        state,
        [&] {
            BitBlt(screen.dc, x, 200, 32, 32, maskSurface.dc, 0, 0, SRCPAINT);
            BitBlt(screen.dc, x, 200, 32, 32, picture.dc, 0, 0, SRCAND);
        },
        [&] {
            sprite.Draw(dc, x + 16, 216);
            x = (x + 37) % 760;
        });
}
BENCHMARK(BM_CachedSpriteDrawVsRawBlits);

} // namespace
