// A temporary file holding test pictures one after another at known positions, as an archive or a style
// sheet holds them, opened for reading and writing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

class PictureFile {
public:
    PictureFile() {
        std::string pattern = testing::TempDir() + "maplark-pictures-XXXXXX";
        const int descriptor = mkstemp(pattern.data());
        m_path = pattern;
        m_file = descriptor >= 0 ? fdopen(descriptor, "w+b") : nullptr;
        // Something in front of the first picture, so that no offset is 0.
        Add("header of the file");
    }
    ~PictureFile() {
        if (m_file)
            std::fclose(m_file);
        std::filesystem::remove(m_path);
    }
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    // Appends the bytes and answers their offset.
    std::int32_t Add(const std::string& bytes) {
        std::fseek(m_file, 0, SEEK_END);
        const auto offset = static_cast<std::int32_t>(std::ftell(m_file));
        std::fwrite(bytes.data(), 1, bytes.size(), m_file);
        std::fflush(m_file);
        return offset;
    }
    // Writes over the bytes at offset.
    void Overwrite(std::int32_t offset, const std::string& bytes) {
        std::fseek(m_file, offset, SEEK_SET);
        std::fwrite(bytes.data(), 1, bytes.size(), m_file);
        std::fflush(m_file);
    }
    FILE* Get() const { return m_file; }

private:
    std::filesystem::path m_path;
    FILE* m_file = nullptr;
};
