// The text form of the settings file: loaded, asked for values and written back.
#include "common/config_text_file.h"
#include "tests/fuzz/fuzz_harness.h"

namespace {
constexpr const char16_t* kPath = u"\\TMP\\CONFIG.TXT";
constexpr const char16_t* kCopyPath = u"\\TMP\\COPY.TXT";
} // namespace

// The store has no writer of its own: it writes its files itself.
std::vector<std::string> FuzzSeeds() {
    return {"a=b=c\nempty=\nbare\n\n#a=b\nNAME=\x93\x8c\x8b\x9e\nCOUNT=12abc\nRATIO=2.5\n",
            "NAME=x\r\nNAME=y", "=\n==\n\x82\xa0=\x82\xa2\n"};
}

void FuzzOne(std::string_view bytes) {
    FuzzDevice().WriteFile(kPath, bytes);
    CConfigTextFile store(kPath);
    for (const char16_t* key : {u"NAME", u"COUNT", u"RATIO", u"a", u""}) {
        store.GetString(key);
        store.GetInt(key);
        store.GetDouble(key);
    }
    char buffer[16];
    store.GetStringA("NAME", buffer, sizeof buffer);
    store.Write(kCopyPath);
    CConfigTextFile copy(kCopyPath);
}
