// What a fuzzing harness defines. A harness is one file tests/fuzz/<reader>_fuzz.cpp that includes this
// header and defines the two functions below; fuzz_main.cpp turns them into libFuzzer's entry points, so the
// harness holds nothing but how its reader takes a file and which files the fixture writers make for it.
//
// Run a harness with `tools/fuzz.sh SECONDS <reader>`; `fuzz_<reader> --write-seeds=DIR` writes its seeds.
#pragma once

#include "tests/fixtures/temp_device.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The seed corpus: well-formed files made by the reader's fixture writer, a few of them damaged the way the
// reader's tests damage them, so that fuzzing starts from every branch the tests know.
std::vector<std::string> FuzzSeeds();

// What a harness prepares once, before the first input and outside any input's time limit: a harness whose
// reader needs a whole program folder writes it here. A harness without one need not define it.
void FuzzSetUp();

// Gives one input to the reader as the program would meet it (a file, a stream, an archive member). It must
// return normally for every input; a crash, a sanitizer report, a leak or a hang is a finding.
void FuzzOne(std::string_view bytes);

// The bytes of a writer that answers a byte vector, as a seed.
inline std::string AsSeed(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// One temporary device for the whole run, for readers that take a device path: write the input there with
// FuzzDevice().WriteFile and hand the reader the path.
const CTempDevice& FuzzDevice();
