// Packed archives: opening a 100-member archive (its directory read whole) against reading the same bytes
// with the C library, and a member look-up against a binary search over sorted standard strings.
#include "common/pack_file.h"
#include "platform/device_paths.h"
#include "tests/fixtures/pack_archive_writer.h"
#include "tests/fixtures/temp_device.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const char16_t kArchive[] = u"\\Storage Card\\SYSTEM\\VOICE\\JP\\QXVOICE.DAT";
constexpr int kMembers = 100;

std::u16string MemberName(int i) {
    std::string name = "J_navi" + std::to_string(i) + ".wav";
    return std::u16string(name.begin(), name.end());
}

// A temporary device with the archive on it, for the whole run.
class CArchiveOnDisk {
public:
    CArchiveOnDisk() {
        PackArchiveSpec spec;
        for (int i = 0; i < kMembers; ++i) {
            spec.members.push_back(
                {MemberName(i), std::vector<std::uint8_t>(64, static_cast<std::uint8_t>(i)), {}, {}});
        }
        const std::vector<std::uint8_t> bytes = WritePackArchive(spec);
        m_Device.WriteFile(kArchive, std::string(bytes.begin(), bytes.end()));
        m_DirectoryBytes = 82 + 88 * kMembers;
    }
    std::string HostPath() const { return HostPathOf(kArchive).string(); }
    std::size_t DirectoryBytes() const { return m_DirectoryBytes; }

private:
    CTempDevice m_Device;
    std::size_t m_DirectoryBytes = 0;
};

CArchiveOnDisk& Archive() {
    static CArchiveOnDisk archive;
    return archive;
}

void BM_PackFileOpen(benchmark::State& state) {
    Archive();
    for (auto _ : state) {
        CPackFile archive(kArchive);
        benchmark::DoNotOptimize(archive.GetCount());
    }
}
BENCHMARK(BM_PackFileOpen);

// Reference: the C library opens the host file and reads the same header and directory bytes.
void BM_HostReadDirectory(benchmark::State& state) {
    const std::string path = Archive().HostPath();
    std::vector<char> buffer(Archive().DirectoryBytes());
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), file));
        std::fclose(file);
    }
}
BENCHMARK(BM_HostReadDirectory);

void BM_PackFileFind(benchmark::State& state) {
    const CPackFile archive(kArchive);
    std::vector<CString> names;
    for (int i = 0; i < kMembers; ++i) {
        names.emplace_back(MemberName((i * 37) % kMembers));
    }
    std::size_t next = 0;
    for (auto _ : state) {
        FILE* file = nullptr;
        std::int32_t offset = 0;
        std::int32_t size = 0;
        benchmark::DoNotOptimize(archive.Find(names[next], file, offset, size));
        next = (next + 1) % names.size();
    }
}
BENCHMARK(BM_PackFileFind);

// Reference: a binary search over the same names held sorted as standard strings.
void BM_SortedStringSearch(benchmark::State& state) {
    std::vector<std::u16string> sorted;
    std::vector<std::u16string> names;
    for (int i = 0; i < kMembers; ++i) {
        sorted.push_back(MemberName(i));
        names.push_back(MemberName((i * 37) % kMembers));
    }
    std::sort(sorted.begin(), sorted.end());
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::lower_bound(sorted.begin(), sorted.end(), names[next]));
        next = (next + 1) % names.size();
    }
}
BENCHMARK(BM_SortedStringSearch);

} // namespace
