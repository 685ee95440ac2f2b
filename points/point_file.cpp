#include "points/point_file.h"

#include "common/bounded_file.h"
#include "common/config_file.h"
#include "common/safe_file_save.h"
#include "platform/base/exceptions.h"
#include "platform/files/file_system.h"

#include <algorithm>
#include <array>
#include <new>
#include <string_view>
#include <utility>

namespace {

// The list grows this many entries at a time while a file is read.
constexpr std::size_t kLoadGrowth = 100;

std::int32_t Int32At(const std::uint8_t* at) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
        static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24);
}

std::int16_t Int16At(const std::uint8_t* at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | at[1] << 8));
}

void PutLe(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The first units of the text that fit the limit, never half of a surrogate pair, so that the stored length
// and the stored characters agree.
std::u16string_view Storable(const CString& text, int limit) {
    std::u16string_view units = text.View();
    if (units.size() > static_cast<std::size_t>(limit)) {
        units = units.substr(0, static_cast<std::size_t>(limit));
        if (units.back() >= 0xD800 && units.back() <= 0xDBFF)
            units.remove_suffix(1);
    }
    return units;
}

void AppendText(std::vector<std::uint8_t>& bytes, std::u16string_view text) {
    for (const char16_t unit : text)
        PutLe(bytes, unit, 2);
}

CString CutMemo(const CString& memo) {
    return memo.GetLength() > kPointMemoLimit ? memo.Left(kPointMemoLimit) : memo;
}

} // namespace

CPointFile::CPointFile(CNaviCommon* owner, CString path, CString iconFolder, CString factoryPath)
    : m_Owner(owner), m_Path(std::move(path)), m_IconFolder(std::move(iconFolder)),
      m_FactoryPath(std::move(factoryPath)) {
    Load(m_Path);
}

CString FactoryPointFilePath(CNaviCommon& common, const CString& name) {
    return common.GetAppPath() + u"INIT\\" + name;
}

CPointFile::~CPointFile() {
    Write(m_Path);
    Clear();
}

// ---- Storage

BOOL CPointFile::Load(CString path) {
    Clear();
    m_WriteBlocked = false;
    std::vector<PointEntry> entries;
    // A file that a factory reset could not replace is not read: its factory copy stands in for it, as the
    // reset would have made it.
    const bool standIn = path == m_Path && !m_FactoryPath.IsEmpty() && m_Owner->HasFactoryStandIn(path);
    ReadResult result = standIn ? ReadResult::Missing : ReadFile(path, entries);
    CString source = path;
    if (!standIn && (result == ReadResult::Missing || result == ReadResult::CutShort)) {
        // The twin that a save cut short after deleting the file leaves behind stands in for a missing file,
        // and for a file cut short when the twin itself is whole.
        std::vector<PointEntry> twinEntries;
        const CString twin = TemporaryPathOf(path);
        const ReadResult twinResult = ReadFile(twin, twinEntries);
        if (result == ReadResult::Missing || twinResult == ReadResult::Read) {
            if (result == ReadResult::CutShort && !SetAside(path))
                m_WriteBlocked = true;
            entries = std::move(twinEntries);
            result = twinResult;
            source = twin;
        }
    }
    // A point folder that could not take the factory copy at the start (a full or read-only flash) lacks
    // the file: the list is then the factory one, as the start would have made it, and it is saved to the
    // file. The factory copy is never written, so nothing of it is set aside.
    bool fromFactory = false;
    if (result == ReadResult::Missing && path == m_Path && !m_FactoryPath.IsEmpty()) {
        const ReadResult factoryResult = ReadFile(m_FactoryPath, entries);
        fromFactory = factoryResult == ReadResult::Read || factoryResult == ReadResult::CutShort;
        if (fromFactory)
            result = ReadResult::Read;
    }
    switch (result) {
    case ReadResult::Missing:
        return FALSE;
    case ReadResult::Unopenable:
        m_WriteBlocked = true;
        return FALSE;
    case ReadResult::CutShort:
        // The whole records before the damage are kept; a copy of the file as it was is kept aside, and
        // the next save must not replace the file unless that copy could be made.
        if (!SetAside(source))
            m_WriteBlocked = true;
        break;
    case ReadResult::Read:
        break;
    }
    m_Entries = std::move(entries);
    for (PointEntry& entry : m_Entries) {
        entry.sprite = MakeSprite(entry.iconFile, entry.maskFile);
        entry.sprite->SetHotSpot(entry.storedHotSpot.x, entry.storedHotSpot.y);
    }
    // A file read whole by its count may still hold more than the list keeps (records past the count, a
    // byte past a text's last character, a memo over the limit): the next save would drop that without a
    // trace, so the file is kept aside as a damaged one is, and never replaced unless that copy was made.
    if (result == ReadResult::Read && !fromFactory && !SavesAsRead(source) && !SetAside(source))
        m_WriteBlocked = true;
    return TRUE;
}

CPointFile::ReadResult CPointFile::ReadFile(const CString& path, std::vector<PointEntry>& entries) {
    CBoundedFile file;
    if (!file.Open(path))
        return GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES ? ReadResult::Missing
                                                                   : ReadResult::Unopenable;

    std::array<std::uint8_t, SaveFileHeader::kSize> header{};
    if (!file.ReadAt(0, header.data(), header.size()))
        return ReadResult::CutShort;
    // Only the count says how many records there are: bytes after the last of them are not read. Each
    // record is read whole or not at all, so a file cut short keeps the records before the cut; the loop
    // ends at the file's end whatever the count says.
    const std::uint32_t count = SaveFileHeader::ReadCount(header);
    std::int64_t position = SaveFileHeader::kSize;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::array<std::uint8_t, kPointRecordHeadSize> head{};
        if (!file.ReadAt(position, head.data(), head.size()))
            return ReadResult::CutShort;
        // An odd length leaves its last byte unread, as no character; the texts still follow one another
        // by their stored lengths.
        const std::array<std::size_t, 5> lengths = {head[12], head[13], head[14], head[15],
                                                    static_cast<std::size_t>(head[16] | head[17] << 8)};
        std::int64_t textAt = position + static_cast<std::int64_t>(kPointRecordHeadSize);
        std::array<CString, 5> texts;
        for (std::size_t t = 0; t < texts.size(); ++t) {
            if (!file.ReadTextAt(textAt, lengths[t], &texts[t]))
                return ReadResult::CutShort;
            textAt += static_cast<std::int64_t>(lengths[t]);
        }
        position = textAt;
        if (entries.size() == entries.capacity())
            entries.reserve(entries.size() + kLoadGrowth);
        PointEntry& entry = entries.emplace_back();
        entry.x = Int32At(head.data());
        entry.y = Int32At(head.data() + 4);
        entry.storedHotSpot = POINT{Int16At(head.data() + 8), Int16At(head.data() + 10)};
        entry.iconFile = std::move(texts[0]);
        entry.maskFile = std::move(texts[1]);
        entry.name = std::move(texts[2]);
        entry.category = std::move(texts[3]);
        // A memo longer than the list keeps is cut as one set in memory would be.
        entry.memo = CutMemo(texts[4]);
    }
    entries.shrink_to_fit();
    return ReadResult::Read;
}

bool CPointFile::SetAside(const CString& path) const {
    // A copy, so that the file stays as it was until a save replaces it and loading it again gives the same
    // list; an older damaged copy gives way to this one, as only the latest can hold what the list last was.
    return CopyFileW(path, path + kDamagedFileSuffix, FALSE) != FALSE;
}

bool CPointFile::SavesAsRead(const CString& path) {
    // The header's date is the save's own; everything after it must come back byte for byte.
    const std::vector<std::uint8_t> bytes = Serialize();
    CBoundedFile file;
    if (!file.Open(path) || file.GetLength() != bytes.size())
        return false;
    std::vector<std::uint8_t> held(bytes.size() - SaveFileHeader::kSize);
    return file.ReadAt(SaveFileHeader::kSize, held.data(), held.size()) &&
           std::equal(held.begin(), held.end(), bytes.begin() + SaveFileHeader::kSize);
}

std::vector<std::uint8_t> CPointFile::Serialize() {
    const auto header = SaveFileHeader::Make(static_cast<std::uint32_t>(m_Entries.size()));
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    for (const PointEntry& entry : m_Entries) {
        int hotX = entry.storedHotSpot.x;
        int hotY = entry.storedHotSpot.y;
        entry.sprite->GetHotSpot(hotX, hotY);
        const std::array<std::u16string_view, 5> texts = {
            Storable(entry.iconFile, kPointShortTextLimit), Storable(entry.maskFile, kPointShortTextLimit),
            Storable(entry.name, kPointShortTextLimit), Storable(entry.category, kPointShortTextLimit),
            Storable(entry.memo, kPointMemoLimit)};
        PutLe(bytes, static_cast<std::uint32_t>(entry.x), 4);
        PutLe(bytes, static_cast<std::uint32_t>(entry.y), 4);
        PutLe(bytes, static_cast<std::uint16_t>(hotX), 2);
        PutLe(bytes, static_cast<std::uint16_t>(hotY), 2);
        for (std::size_t t = 0; t < 4; ++t)
            PutLe(bytes, static_cast<std::uint32_t>(2 * texts[t].size()), 1);
        PutLe(bytes, static_cast<std::uint32_t>(2 * texts[4].size()), 2);
        for (const std::u16string_view text : texts)
            AppendText(bytes, text);
    }
    return bytes;
}

BOOL CPointFile::Write(CString path) {
    // The file was there but could not be read: an empty list must not take its place.
    if (m_WriteBlocked && path == m_Path)
        return FALSE;
    const std::vector<std::uint8_t> bytes = Serialize();
    if (!SaveBytesThroughTemporaryFile(path, bytes.data(), bytes.size()))
        return FALSE;
    // The file holds the list now, which took the factory copy's place.
    m_Owner->DropFactoryStandIn(path);
    return TRUE;
}

BOOL CPointFile::Save() {
    return Write(m_Path);
}

BOOL CPointFile::Reload() {
    return Load(m_Path);
}

void CPointFile::Clear() {
    m_Entries.clear();
    m_Entries.shrink_to_fit();
}

// ---- Queries

int CPointFile::GetX(int i) const {
    return InRange(i) ? m_Entries[i].x : kPointNoCoordinate;
}

int CPointFile::GetY(int i) const {
    return InRange(i) ? m_Entries[i].y : kPointNoCoordinate;
}

MapPoint CPointFile::GetPoint(int i) const {
    return InRange(i) ? MapPoint{m_Entries[i].x, m_Entries[i].y} : MapPoint{999999, 999999};
}

BOOL CPointFile::QueryPoint(int i, MapPoint* out) const {
    if (!InRange(i))
        return FALSE;
    *out = GetPoint(i);
    return TRUE;
}

BOOL CPointFile::GetXYOf(int i, int* x, int* y) const {
    if (!InRange(i))
        return FALSE;
    *x = m_Entries[i].x;
    *y = m_Entries[i].y;
    return TRUE;
}

CString CPointFile::GetIconFile(int i) const {
    return InRange(i) ? m_Entries[i].iconFile : CString();
}

CString CPointFile::GetMaskFile(int i) const {
    return InRange(i) ? m_Entries[i].maskFile : CString();
}

CString CPointFile::GetName(int i) const {
    return InRange(i) ? m_Entries[i].name : CString();
}

CString CPointFile::GetCategory(int i) const {
    return InRange(i) ? m_Entries[i].category : CString();
}

CString CPointFile::GetMemo(int i) const {
    return InRange(i) ? m_Entries[i].memo : CString();
}

void CPointFile::CopyName(int i, CString& out) const {
    if (InRange(i))
        out = m_Entries[i].name;
}

int CPointFile::GetIconWidth(int i) const {
    return InRange(i) ? m_Entries[i].sprite->GetWidth() : -1;
}

int CPointFile::GetIconHeight(int i) const {
    return InRange(i) ? m_Entries[i].sprite->GetHeight() : -1;
}

CSprite* CPointFile::GetSprite(int i) const {
    return InRange(i) ? m_Entries[i].sprite.get() : nullptr;
}

int CPointFile::HitTest(POINT pt) const {
    return HitTestXY(pt.x, pt.y);
}

int CPointFile::HitTestXY(int x, int y) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (m_Entries[i].sprite->HitTest(x, y))
            return i;
    }
    return -1;
}

void CPointFile::DrawIcon(CDC* dc, int x, int y, int i) const {
    if (InRange(i))
        m_Entries[i].sprite->Draw(dc, x, y);
}

int CPointFile::CountByCategory(const CString& category) const {
    return static_cast<int>(std::count_if(m_Entries.begin(), m_Entries.end(), [&](const PointEntry& entry) {
        return entry.category == category;
    }));
}

int CPointFile::FindCategory(int start, const CString& category) const {
    for (int i = std::max(start, 0); i < GetCount(); ++i) {
        if (m_Entries[i].category == category)
            return i;
    }
    return -1;
}

// ---- Changes

void CPointFile::SetPoint(int i, MapPoint p) {
    SetXY(i, p.x, p.y);
}

void CPointFile::SetXY(int i, int x, int y) {
    if (!InRange(i))
        return;
    m_Entries[i].x = x;
    m_Entries[i].y = y;
}

void CPointFile::SetIconFile(int i, const CString& text) {
    if (InRange(i))
        m_Entries[i].iconFile = text;
}

void CPointFile::SetMaskFile(int i, const CString& text) {
    if (InRange(i))
        m_Entries[i].maskFile = text;
}

void CPointFile::SetName(int i, const CString& text) {
    if (InRange(i))
        m_Entries[i].name = text;
}

void CPointFile::SetCategory(int i, const CString& text) {
    if (InRange(i))
        m_Entries[i].category = text;
}

void CPointFile::SetMemo(int i, const CString& memo) {
    if (InRange(i))
        m_Entries[i].memo = CutMemo(memo);
}

std::unique_ptr<CSprite> CPointFile::MakeSprite(const CString& icon, const CString& mask) const {
    // A name that resolves to no picture leaves the sprite without one; a picture that cannot be decoded
    // does the same rather than losing the point.
    try {
        // An empty name means no icon or no mask, not the icon folder itself.
        const auto path = [this](const CString& name) {
            return name.IsEmpty() ? CString() : m_Owner->ExpandPath(name, m_IconFolder);
        };
        return std::make_unique<CSprite>(&m_Owner->m_ImageCache, path(icon), path(mask));
    } catch (const CUserException&) {
        return std::make_unique<CSprite>();
    }
}

BOOL CPointFile::Add(int x, int y, const CString& icon, const CString& mask, const CString& name,
                     const CString& category, const CString& memo) {
    try {
        PointEntry entry;
        entry.x = x;
        entry.y = y;
        entry.iconFile = icon;
        entry.maskFile = mask;
        entry.name = name;
        entry.category = category;
        entry.sprite = MakeSprite(icon, mask);
        // The bottom-left corner of the icon; flag owners move it to the flag's foot right after.
        entry.sprite->SetHotSpot(0, entry.sprite->GetHeight() - 1);
        entry.sprite->GetHotSpot(entry.storedHotSpot.x, entry.storedHotSpot.y);
        entry.memo = CutMemo(memo);
        m_Entries.reserve(m_Entries.size() + 1);
        m_Entries.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

BOOL CPointFile::AddPoint(int x, int y, const CString& icon, const CString& mask, const CString& name,
                          const CString& category) {
    return Add(x, y, icon, mask, name, category, CString());
}

void CPointFile::Remove(int i) {
    if (!InRange(i))
        return;
    m_Entries.erase(m_Entries.begin() + i);
    m_Entries.shrink_to_fit();
}

BOOL CPointFile::MakeUniqueName(CString& name) const {
    for (int n = 1; n <= 999; ++n) {
        CString candidate;
        candidate.Format(u"%s%03d", name.GetString(), n);
        if (std::none_of(m_Entries.begin(), m_Entries.end(),
                         [&](const PointEntry& entry) { return entry.name == candidate; })) {
            name = candidate;
            return TRUE;
        }
    }
    return FALSE;
}
