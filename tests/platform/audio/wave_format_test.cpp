/*
 * Checks that the WAVE parser finds the format and samples of PCM files whatever chunks surround
 * them, and that it refuses damaged or unsupported ones. A test describes a file with Desc, alters
 * a field or two, lets WriteWave turn the layout into bytes and passes these with their length to
 * ParseWaveFile, which fills a WaveFileView. WaveImageSize is tested apart, since it gets no
 * length and has to rely on the header.
 */
#include "platform/audio/wave_format.h"
#include "tools/writers/wave_writer.h"

#include <gtest/gtest.h>

namespace {

// The 0xEE filler differs from the sample values used here, so chunk bytes taken for samples would
// show up. The empty third field leaves the stated size to the writer; the overrun cases put a
// false size there.
WaveChunk Chunk(const std::string& id, std::size_t size) {
    return {id, std::vector<std::uint8_t>(size, 0xEE), std::nullopt};
}

struct ParseCase {
    const char* name;
    WaveFileDesc layout;
};

WaveFileDesc Desc(std::uint16_t channels, std::uint16_t bits, std::uint32_t rate,
                  std::vector<std::uint8_t> samples) {
    WaveFileDesc layout;
    layout.channels = channels;
    layout.bitsPerSample = bits;
    layout.samplesPerSec = rate;
    layout.samples = std::move(samples);
    return layout;
}

} // namespace

// Every shape of file the program meets: the samples are found exactly, whatever stands around them.
TEST(WaveFormatTest, FindsFormatAndSamplesPastAnyChunks) {
    const std::vector<std::uint8_t> samples = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<ParseCase> cases = {
        {"8-bit mono", Desc(1, 8, 8000, samples)},
        {"16-bit stereo", Desc(2, 16, 44100, samples)},
    };
    auto add = [&](const char* name, auto change) {
        WaveFileDesc layout = Desc(1, 16, 22050, samples);
        change(layout);
        cases.push_back({name, layout});
    };
    add("cbSize 0", [](WaveFileDesc& s) { s.writeCbSize = true; });
    add("format extension", [](WaveFileDesc& s) {
        s.writeCbSize = true;
        s.formatExtension = {9, 9, 9, 9, 9, 9};
    });
    add("fact chunk", [](WaveFileDesc& s) { s.chunksBeforeData = {Chunk("fact", 4)}; });
    add("two chunks before data", [](WaveFileDesc& s) {
        s.chunksBeforeData = {Chunk("LIST", 26), Chunk("fact", 4)};
    });
    // RIFF chunks start at even offsets, so a pad byte that the stated size leaves out follows
    // this 3-byte body. Without skipping it, the next tag would be read one byte early.
    add("odd chunk padded", [](WaveFileDesc& s) { s.chunksBeforeData = {Chunk("junk", 3)}; });
    add("chunk before format", [](WaveFileDesc& s) { s.chunksBeforeFormat = {Chunk("JUNK", 28)}; });
    add("chunks after data", [](WaveFileDesc& s) { s.chunksAfterData = {Chunk("LIST", 10)}; });
    add("extension, fact and list", [](WaveFileDesc& s) {
        s.writeCbSize = true;
        s.formatExtension = {1, 2};
        s.chunksBeforeData = {Chunk("fact", 4), Chunk("LIST", 7)};
    });
    add("RIFF size too large", [](WaveFileDesc& s) { s.riffSize = 0x7FFFFFFF; });

    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> file = WriteWave(c.layout);
        WaveFileView view;
        ASSERT_TRUE(ParseWaveFile(file.data(), file.size(), view));
        EXPECT_EQ(view.format.wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(view.format.nChannels, c.layout.channels);
        EXPECT_EQ(view.format.wBitsPerSample, c.layout.bitsPerSample);
        EXPECT_EQ(view.format.nSamplesPerSec, c.layout.samplesPerSec);
        EXPECT_EQ(view.format.nBlockAlign, c.layout.channels * c.layout.bitsPerSample / 8);
        // Stops on a wrong count before that many bytes are read through the view.
        ASSERT_EQ(view.sampleBytes, samples.size());
        EXPECT_EQ(std::vector<std::uint8_t>(view.samples, view.samples + view.sampleBytes), samples);
    }
}

TEST(WaveFormatTest, RefusesDamagedOrNonPcmFiles) {
    std::vector<ParseCase> cases;
    auto add = [&](const char* name, auto change) {
        WaveFileDesc layout = Desc(1, 16, 22050, std::vector<std::uint8_t>(100, 1));
        change(layout);
        cases.push_back({name, layout});
    };
    add("not RIFF", [](WaveFileDesc& s) { s.riffTag = "RIFX"; });
    add("not WAVE", [](WaveFileDesc& s) { s.waveTag = "AVI "; });
    add("float samples", [](WaveFileDesc& s) {
        s.formatTag = 3;
        s.bitsPerSample = 32;
    });
    add("extensible format", [](WaveFileDesc& s) { s.formatTag = 0xFFFE; });
    add("24 bits", [](WaveFileDesc& s) { s.bitsPerSample = 24; });
    add("three channels", [](WaveFileDesc& s) { s.channels = 3; });
    // Mono 16-bit takes 1 * 16 / 8 = 2 bytes a frame, so 4 contradicts the other fields.
    add("block size not matching", [](WaveFileDesc& s) { s.blockAlign = 4; });
    add("rate 0", [](WaveFileDesc& s) { s.samplesPerSec = 0; });
    // One byte more than the 100 written.
    add("data overruns the file", [](WaveFileDesc& s) { s.dataSize = 101; });
    add("chunk before data overruns the file", [](WaveFileDesc& s) {
        s.chunksBeforeData = {{"fact", {0, 0, 0, 0}, 0x10000}};
    });
    // Adding the 8 header bytes to this size in 32 bits would wrap to 0, so such a sum cannot
    // serve as a bounds check.
    add("huge chunk size", [](WaveFileDesc& s) {
        s.chunksBeforeData = {{"fact", {0, 0, 0, 0}, 0xFFFFFFF8}};
    });
    // The RIFF size does not count its own first 8 bytes: 40 ends the content at offset 48, while
    // the samples run from 44 to 144.
    add("RIFF size ends before the data", [](WaveFileDesc& s) { s.riffSize = 40; });
    add("RIFF size 0", [](WaveFileDesc& s) { s.riffSize = 0; });

    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> file = WriteWave(c.layout);
        WaveFileView view;
        EXPECT_FALSE(ParseWaveFile(file.data(), file.size(), view));
    }
}

TEST(WaveFormatTest, RefusesMissingChunksAndTruncatedImages) {
    // RIFF header 12, format chunk 24, data header 8 and samples 4 make 48 bytes, so cuts of 0 to
    // 47 are tried.
    const std::vector<std::uint8_t> file = WriteWave(Desc(1, 16, 22050, {1, 2, 3, 4}));
    WaveFileView view;
    // Every cut before the end of the samples loses a chunk or makes one overrun.
    for (std::size_t size = 0; size < file.size(); ++size) {
        EXPECT_FALSE(ParseWaveFile(file.data(), size, view)) << size;
    }
    EXPECT_TRUE(ParseWaveFile(file.data(), file.size(), view));

    // No data chunk at all, and no format chunk at all.
    std::vector<std::uint8_t> noData = file;
    // The data tag stands at 12 + 24 = 36. Renamed, it is one more chunk to skip.
    std::copy_n("LIST", 4, noData.begin() + 36);
    EXPECT_FALSE(ParseWaveFile(noData.data(), noData.size(), view));
    std::vector<std::uint8_t> noFormat = file;
    std::copy_n("LIST", 4, noFormat.begin() + 12);
    EXPECT_FALSE(ParseWaveFile(noFormat.data(), noFormat.size(), view));
}

TEST(WaveFormatTest, ImageSizeComesFromTheRiffHeader) {
    // The RIFF size is 38 for this 46-byte file; the 8 bytes before the counted part are added
    // back.
    const std::vector<std::uint8_t> file = WriteWave(Desc(2, 8, 11025, {1, 2}));
    EXPECT_EQ(WaveImageSize(file.data()), file.size());
    std::vector<std::uint8_t> other = file;
    other[8] = 'X';
    EXPECT_EQ(WaveImageSize(other.data()), 0u);
}
