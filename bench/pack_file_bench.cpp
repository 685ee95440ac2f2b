// Packed archives: opening a 100-member archive (its directory read whole), against the C library reading
// the same bytes of the host file; and a member look-up, against a binary search over the same names held
// sorted as standard strings.
#include "bench/bench_ratio.h"
#include "common/pack_file.h"
#include "platform/files/device_paths.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/pack_archive_writer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const char16_t kArchive[] = u"\\Storage Card\\SYSTEM\\VOICE\\JP\\QXVOICE.DAT";
constexpr int kMembers = 100;
constexpr std::size_t kDirectoryBytes = 82 + 88 * kMembers;

std::u16string MemberName(int i) {
    const std::string name = "J_navi" + std::to_string(i) + ".wav";
    return std::u16string(name.begin(), name.end());
}

// Look-ups in a scattered order over every member.
std::vector<std::u16string> LookupOrder() {
    std::vector<std::u16string> names;
    for (int i = 0; i < kMembers; ++i) {
        names.push_back(MemberName((i * 37) % kMembers));
    }
    return names;
}

// The archive on a temporary device for the whole run.
const CTempDevice& Device() {
    static const CTempDevice device;
    static const bool written = [] {
        PackArchiveDesc layout;
        for (int i = 0; i < kMembers; ++i) {
            layout.members.push_back(
                {MemberName(i), std::vector<std::uint8_t>(64, static_cast<std::uint8_t>(i)), {}, {}});
        }
        const std::vector<std::uint8_t> bytes = WritePackArchive(layout);
        device.WriteFile(kArchive, std::string(bytes.begin(), bytes.end()));
        return true;
    }();
    benchmark::DoNotOptimize(written);
    return device;
}

void BM_PackFileOpen(benchmark::State& state) {
    Device();
    const std::string hostPath = HostPathOf(kArchive).string();
    std::vector<char> buffer(kDirectoryBytes);
    RunRatio(
        state,
        [&] {
            FILE* file = std::fopen(hostPath.c_str(), "rb");
            benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), file));
            std::fclose(file);
        },
        [] {
            CPackFile archive(kArchive);
            benchmark::DoNotOptimize(archive.GetCount());
        });
}
BENCHMARK(BM_PackFileOpen);

void BM_PackFileFind(benchmark::State& state) {
    Device();
    const CPackFile archive(kArchive);
    const std::vector<std::u16string> order = LookupOrder();
    std::vector<CString> names(order.begin(), order.end());
    std::vector<std::u16string> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::size_t next = 0;
    RunRatio(
        state, [&] { benchmark::DoNotOptimize(std::lower_bound(sorted.begin(), sorted.end(), order[next])); },
        [&] {
            FILE* file = nullptr;
            std::int32_t offset = 0;
            std::int32_t size = 0;
            benchmark::DoNotOptimize(archive.Find(names[next], file, offset, size));
            next = (next + 1) % names.size();
        });
}
BENCHMARK(BM_PackFileFind);

} // namespace
