// Text and comma-separated files: every line read plain, then descrambled, then as CSV fields.
#include "common/text_file.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tools/writers/scrambled_text_writer.h"

namespace {
// Each input is read in three passes, each through a newly opened CTextFile: LF line ends without
// and with descrambling, then CR LF through the file's own CSV reader.
constexpr const char16_t* kPath = u"\\DATA\\TEXT.TXT";
// Both the size of the field arrays and the limit given to the splitter, so the two cannot drift
// apart.
constexpr int kMaxFields = 8;
} // namespace

std::vector<std::string> FuzzSeeds() {
    return {"name,\"quoted, \\\"field\\\"\",  padded  ,\r\n# comment\n\nlast line without end",
            ScrambledTextLine("key=value\n", 0x5A) + "next\n" + ScrambledTextLine("a,b,c\r\n", 0xFF),
            "\x93\x8c\x8b\x9e,\x82\xa0\r\x82\xa2\r", ScrambledTextLine(std::string(300, 'x') + "\n", 1)};
}

void FuzzOne(std::string_view bytes) {
    FuzzDevice().WriteFile(kPath, bytes);
    for (const int descramble : {0, 1}) {
        CTextFile file;
        if (!file.Open(kPath, CTextFile::kRead, CTextFile::kLineEndLf)) {
            return;
        }
        CString line;
        while (file.ReadLine(line, descramble)) {
            CString fields[kMaxFields];
            CTextFile::SplitCsv(line, fields, kMaxFields);
        }
    }
    CTextFile file;
    if (file.Open(kPath, CTextFile::kRead, CTextFile::kLineEndCrLf)) {
        CString fields[kMaxFields];
        // A negative result ends the loop; a count of 0 reads on.
        while (file.ReadCsvLine(fields, kMaxFields, 1) >= 0) {
        }
    }
}
