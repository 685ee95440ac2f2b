/*
 * Builds the file in one buffer: header and index get their room first, the records are appended
 * behind them, and the index is filled in last from the offsets noted on the way. The index
 * follows number order while the records keep the order given, so a permutation links the two.
 */
#include "tools/writers/telephone_file_writer.h"

#include <algorithm>

namespace {

constexpr std::size_t HEADER_SIZE = 80;
constexpr std::size_t COUNT_AT = 7;
constexpr std::size_t INDEX_ENTRY_SIZE = 12;

} // namespace

LeBytes TelFileBytes(const TelFileDesc& layout) {
    const std::vector<TelSubscriberDesc>& subscribers = layout.subscribers;
    LeBytes out(HEADER_SIZE);
    PatchLe(out, COUNT_AT, layout.declaredCount.value_or(static_cast<std::uint32_t>(subscribers.size())));

    // The index sorted by number, each entry pointing at its record behind the index.
    std::vector<std::size_t> order(subscribers.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // Sorts positions, not subscribers, so that an entry can still look up its record's offset;
    // equal numbers keep the order given.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return subscribers[a].number < subscribers[b].number;
    });
    const std::size_t index = out.size();
    out.resize(index + subscribers.size() * INDEX_ENTRY_SIZE);
    std::vector<std::size_t> recordAt(subscribers.size());
    for (std::size_t i = 0; i < subscribers.size(); ++i) {
        const TelSubscriberDesc& s = subscribers[i];
        recordAt[i] = out.size();
        AppendLe(out, s.position.x);
        AppendLe(out, s.position.y);
        AppendLe(out, Utf16ByteLength(s.name));
        AppendLe(out, Utf16ByteLength(s.address));
        AppendLe(out, s.attrByte);
        AppendLe(out, s.attrWord);
        AppendUtf16Le(out, s.name);
        AppendUtf16Le(out, s.address);
    }
    // With the five sample subscribers the records start at 80 + 5 * 12 = 140. The first takes 13
    // + 8 + 28 = 49 bytes, so the second lies at 189; it has the smallest number and fills entry
    // 0.
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::size_t at = index + i * INDEX_ENTRY_SIZE;
        PatchLe(out, at, subscribers[order[i]].number);
        PatchLe(out, at + 8, static_cast<std::uint32_t>(recordAt[order[i]]));
    }
    // A cut past the end is ignored, since resizing to it would lengthen the file.
    if (layout.cutAfter && *layout.cutAfter < out.size()) {
        out.resize(*layout.cutAfter);
    }
    return out;
}

void WriteTelFile(const CDeviceFiles& device, std::u16string_view devicePath, const TelFileDesc& layout) {
    const LeBytes bytes = TelFileBytes(layout);
    device.WriteFile(devicePath, std::string(bytes.begin(), bytes.end()));
}

std::vector<TelSubscriberDesc> SampleTelSubscribers() {
    return {
        {9012345678, {500, 600}, u"港区役所", u"東京都港区芝公園１－５－２５", 3, 0x1234},
        {312345678, {100, 200}, u"東京駅", u"東京都千代田区丸の内１", 1, 7},
        {0x200000005, {300, 400}, u"", u"名前のない番号", 0, 0},
        {0x100000005, {700, 800}, u"高い半分が１", u"", 255, 0xffff},
        {99999999999, {900, 1000}, u"最後", u"一番大きな番号", 9, 9},
    };
}
