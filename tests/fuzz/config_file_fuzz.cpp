// The binary settings file: loaded, asked for values, written back and loaded again, which must give the same
// entries; read from memory, it must give the entries that its file gives.
#include "common/config_file.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tools/writers/config_file_writer.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
// Seeds and inputs take the same path: the bytes become a file on the temporary device, a
// CConfigFile loads it, and the typed getters are called on the result. The store is then written
// to a second path and loaded from there, and the input is also loaded straight from memory. Both
// results must match the first store entry by entry. A mismatch or a failed write ends in
// std::abort, which libFuzzer records as a crash together with the input.
constexpr const char16_t* kPath = u"\\TMP\\CONFIG.DAT";
constexpr const char16_t* kCopyPath = u"\\TMP\\COPY.DAT";

// Entries are compared by position, so the same entries in another order count as different.
bool SameEntries(const CConfigStore& a, const CConfigStore& b) {
    // Equal counts come first, as the loop uses a's count to index b as well.
    if (a.GetCount() != b.GetCount()) {
        return false;
    }
    for (int i = 0; i < a.GetCount(); ++i) {
        // HasValue is compared beside GetValue, so two entries whose values read alike still
        // differ when just one of them has a value.
        if (a.GetKey(i) != b.GetKey(i) || a.HasValue(i) != b.HasValue(i) || a.GetValue(i) != b.GetValue(i)) {
            return false;
        }
    }
    return true;
}
} // namespace

std::vector<std::string> FuzzSeeds() {
    const ConfigFileDesc sample{.entries = {{u"NAME", u"東京駅"},
                                            {u"#note", u"dropped"},
                                            {u"COUNT", u"-5"},
                                            {u"RATIO", u"1.5"},
                                            {u"EMPTY", u""},
                                            {u"NAME", u"second"}}};
    ConfigFileDesc overCounted = sample;
    // The sample has six entries, so a declared count of 40 promises 34 that are not there.
    overCounted.declaredCount = 40;
    ConfigFileDesc cut = sample;
    cut.cutAfter = 100;
    return {WriteConfigFile(sample), WriteConfigFile(overCounted), WriteConfigFile(cut),
            WriteConfigFile({.entries = {{std::u16string(127, u'k'), std::u16string(127, u'v')}}})};
}

void FuzzOne(std::string_view bytes) {
    FuzzDevice().WriteFile(kPath, bytes);
    CConfigFile store(kPath);
    for (const char16_t* key : {u"NAME", u"COUNT", u"RATIO", u"EMPTY"}) {
        store.GetString(key);
        store.GetInt(key);
        store.GetDouble(key);
    }
    char buffer[16];
    store.GetStringA("NAME", buffer, sizeof buffer);
    // Only 1 counts as success here; the copy below can be loaded only after this write.
    if (store.Write(kCopyPath) != 1) {
        std::fprintf(stderr, "the settings could not be written back\n");
        std::abort();
    }
    CConfigFile copy(kCopyPath);
    if (!SameEntries(store, copy)) {
        std::fprintf(stderr, "the settings written back load as other entries\n");
        std::abort();
    }
    // The vector is a copy of the input bytes, so this store is built without the device file.
    const CConfigFile inMemory(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    if (!SameEntries(store, inMemory)) {
        std::fprintf(stderr, "the settings read from memory are other entries than the file's\n");
        std::abort();
    }
}
