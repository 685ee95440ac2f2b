// Formatting and code page conversion against the C library doing the same work in the same run.
#include "platform/base/code_page.h"
#include "platform/base/cstring.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <cwchar>
#include <iconv.h>

namespace {

void BM_CStringFormat(benchmark::State& state) {
    CString path;
    int code = 53394600;
    for (auto _ : state) {
        path.Format(u"%s%04d\\%06d.GM1 %.1fkm", u"\\Storage Card\\ELV\\", code / 1000000, code / 100, 12.5);
        benchmark::DoNotOptimize(path.GetString());
        ++code;
    }
}
BENCHMARK(BM_CStringFormat);

// Reference: the host's wide-character printf on the same format.
void BM_HostSwprintf(benchmark::State& state) {
    wchar_t path[128];
    int code = 53394600;
    for (auto _ : state) {
        std::swprintf(path, 128, L"%ls%04d\\%06d.GM1 %.1fkm", L"\\Storage Card\\ELV\\", code / 1000000,
                      code / 100, 12.5);
        benchmark::DoNotOptimize(path);
        ++code;
    }
}
BENCHMARK(BM_HostSwprintf);

// A line of a Shift-JIS text file: ASCII fields and kanji.
const char kLine[] =
    "13,\x93\x8c\x8b\x9e\x93\x73,\x90\x56\x8f\x68\x8b\xe6,35.6895,139.6917,\x83\x65\x83\x58\x83\x67";

void BM_AnsiToString(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(AnsiToString(kLine));
}
BENCHMARK(BM_AnsiToString);

// Reference: one iconv call on the whole line with a converter opened once.
void BM_IconvLine(benchmark::State& state) {
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    char16_t out[128];
    for (auto _ : state) {
        char* in = const_cast<char*>(kLine);
        std::size_t inLeft = std::strlen(kLine);
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t outLeft = sizeof out;
        iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        benchmark::DoNotOptimize(out);
    }
    iconv_close(cd);
}
BENCHMARK(BM_IconvLine);

} // namespace
