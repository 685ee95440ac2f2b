// Telephone files ("TELDATA.DAT"): opened as the telephone look-up, then searched for every number of the
// seeds and for numbers below, between and above them.
#include "engine/telephone_data.h"
#include "platform/base/exceptions.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tools/writers/telephone_file_writer.h"

namespace {

constexpr const char16_t* kPath = u"\\Storage Card\\tel_data\\tel.dat";

const std::vector<TelSubscriberDesc> kSubscribers = SampleTelSubscribers();

} // namespace

std::vector<std::string> FuzzSeeds() {
    LeBytes farRecord = TelFileBytes({kSubscribers});
    PatchLe(farRecord, 80 + 8, std::uint32_t{0xfffffff0}); // the smallest number's record
    const std::size_t indexEnd = 80 + kSubscribers.size() * 12;
    return {AsSeed(TelFileBytes({kSubscribers})), AsSeed(TelFileBytes({kSubscribers, 0xffffffff})),
            AsSeed(TelFileBytes({kSubscribers, std::nullopt, indexEnd + 20})), AsSeed(farRecord),
            AsSeed(TelFileBytes({}))};
}

void FuzzOne(std::string_view bytes) {
    FuzzDevice().WriteFile(kPath, bytes);
    try {
        CTel tel(nullptr, CString(kPath));
        TelRecord record;
        for (const TelSubscriberDesc& subscriber : kSubscribers) {
            tel.FindNumber(subscriber.number, &record);
        }
        for (const std::uint64_t number : {std::uint64_t{0}, std::uint64_t{312345679}, ~std::uint64_t{0}}) {
            tel.FindNumber(number, &record);
        }
    } catch (CException& e) {
        e.Delete();
    }
}
