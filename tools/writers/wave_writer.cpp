/*
 * Builds a RIFF wave file in memory from a description, then optionally saves it. Small helpers
 * append little-endian numbers, tags and padded chunks to one growing byte vector, so the order of
 * the calls is the order in the file. Sizes and the block alignment are computed unless the
 * description overrides them, which lets a caller write headers that disagree with the content.
 */
#include "tools/writers/wave_writer.h"

#include <fstream>

namespace {

void PutWord(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutDword(std::vector<std::uint8_t>& out, std::uint32_t value) {
    PutWord(out, static_cast<std::uint16_t>(value & 0xFFFF));
    PutWord(out, static_cast<std::uint16_t>(value >> 16));
}

void PutTag(std::vector<std::uint8_t>& out, const std::string& tag) {
    // The tag takes exactly four bytes: a shorter one is filled up with spaces and a longer one is
    // cut.
    for (std::size_t i = 0; i < 4; ++i) {
        out.push_back(i < tag.size() ? static_cast<std::uint8_t>(tag[i]) : ' ');
    }
}

// A chunk with its body padded to an even size.
void PutChunk(std::vector<std::uint8_t>& out, const std::string& id, const std::vector<std::uint8_t>& body,
              std::optional<std::uint32_t> declaredSize) {
    PutTag(out, id);
    // The computed size leaves out the padding byte: a body of 5 bytes declares 5 but takes 6. A
    // declared size changes this field only, not the bytes that follow.
    PutDword(out, declaredSize.value_or(static_cast<std::uint32_t>(body.size())));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2 != 0) {
        out.push_back(0);
    }
}

void PutChunks(std::vector<std::uint8_t>& out, const std::vector<WaveChunk>& chunks) {
    for (const WaveChunk& chunk : chunks) {
        PutChunk(out, chunk.id, chunk.body, chunk.declaredSize);
    }
}

std::vector<std::uint8_t> FormatBody(const WaveFileDesc& layout) {
    // Bytes per sample frame: 2 channels of 16 bits give 4. An override also carries into the byte
    // rate below.
    const auto blockAlign =
        layout.blockAlign.value_or(static_cast<std::uint16_t>(layout.channels * layout.bitsPerSample / 8));
    std::vector<std::uint8_t> body;
    PutWord(body, layout.formatTag);
    PutWord(body, layout.channels);
    PutDword(body, layout.samplesPerSec);
    PutDword(body, layout.samplesPerSec * blockAlign);
    PutWord(body, blockAlign);
    PutWord(body, layout.bitsPerSample);
    // Without the size word the body is 16 bytes and the extension is left out too; with it, the
    // body is 18 bytes plus the extension.
    if (layout.writeCbSize) {
        PutWord(body, static_cast<std::uint16_t>(layout.formatExtension.size()));
        body.insert(body.end(), layout.formatExtension.begin(), layout.formatExtension.end());
    }
    return body;
}

} // namespace

std::vector<std::uint8_t> WriteWave(const WaveFileDesc& layout) {
    std::vector<std::uint8_t> out;
    PutTag(out, layout.riffTag);
    PutDword(out, 0); // filled in below
    PutTag(out, layout.waveTag);
    PutChunks(out, layout.chunksBeforeFormat);
    PutChunk(out, "fmt ", FormatBody(layout), std::nullopt);
    PutChunks(out, layout.chunksBeforeData);
    PutChunk(out, "data", layout.samples, layout.dataSize);
    PutChunks(out, layout.chunksAfterData);
    // The RIFF size excludes the tag and the size field itself, hence the 8, but includes padding
    // bytes. It is known only once every chunk is appended: a 48-byte file gets 40.
    const auto riffSize = layout.riffSize.value_or(static_cast<std::uint32_t>(out.size() - 8));
    for (int i = 0; i < 4; ++i) {
        out[4 + i] = static_cast<std::uint8_t>(riffSize >> (8 * i));
    }
    return out;
}

bool WriteWaveFile(const std::string& path, const WaveFileDesc& layout) {
    const std::vector<std::uint8_t> bytes = WriteWave(layout);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A path that cannot be opened leaves the stream failed, so the write has no effect and the
    // result is false.
    return static_cast<bool>(file);
}

std::vector<std::uint8_t> Pcm16(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> out;
    out.reserve(samples.size() * 2);
    for (const std::int16_t sample : samples) {
        // The cast keeps the bit pattern of negative samples: -2 becomes 0xFFFE, stored as FE FF.
        PutWord(out, static_cast<std::uint16_t>(sample));
    }
    return out;
}
