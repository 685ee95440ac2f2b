// The sample world's files agree with each other, read back through the program's own readers: a place that
// the points of interest, the travel guide, the telephone data and the factory point files name stands at
// one position under one address in all of them; every address leads through the address data (prefecture,
// city, district, chome, house) to the place itself; every telephone number has the ten digits of a
// Japanese number, and each number the guide gives is found in the telephone data as the place it names;
// no place stands in the water of the base map; and what the names, the guide's texts and photos and the
// direction signs say of the ground is what the map shows there: the sea, the lake, the river, the hills
// and the railway where a word claims them, and a station or interchange as far off as the way from it
// takes.
#include "engine/address.h"
#include "engine/index_file.h"
#include "engine/poi_layer.h"
#include "engine/telephone_data.h"
#include "engine/travel_layer.h"
#include "map/base_map.h"
#include "map/vector_map_records.h"
#include "platform/base/little_endian.h"
#include "platform/base/utf8.h"
#include "platform/draw/gdi_region.h"
#include "points/point_file.h"
#include "road/link_geometry.h"
#include "road/road_network.h"
#include "terrain/sea_level.h"
#include "tests/engine/sample_world_scene.h"
#include "tests/fixtures/bitmap_dc.h"
#include "tests/road/road_test_support.h"
#include "tools/writers/road_network_generator.h"
#include "tools/writers/sample_world_factory.h"
#include "tools/writers/sample_world_map.h"
#include "tools/writers/sample_world_places.h"
#include "tools/writers/sample_world_roads.h"
#include "tools/writers/vector_map_sample.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace {

// Where one file puts a place: its position and, where the file gives one, its address.
struct Sighting {
    std::string file;
    MapPoint position;
    std::u16string address;
};

// A telephone number as a file writes it, and the name of the place it should reach.
struct WrittenNumber {
    std::string file;
    std::u16string number;
    std::u16string reaches;
};

std::string Text(const std::u16string& text) {
    return ToUtf8(CString(text));
}

bool Same(MapPoint a, MapPoint b) {
    return a.x == b.x && a.y == b.y;
}

std::string At(MapPoint p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// A text of the guide about where its item stands or how one comes to it.
struct GuideText {
    std::u16string item;
    MapPoint position;
    std::u16string text;
};

// What a word of a name or a text claims of the ground where it stands.
enum class Ground { Sea, Lake, River, Hills, Railway };

struct Claim {
    const char16_t* word;
    Ground ground;
    double reach; // map units from the place
};

// A word claims its ground within its reach. A beach, the seaside or a sea-water bath stand at the shore; a
// harbour, a bay seen from a viewpoint and the districts named after them lie a little inland; a lakeside
// near the lake; a riverside and a falls at the river, while a place named after the river lies in its
// valley (緑川IC); the hills are 300 m up and more; a station stands on its railway, the district before it
// (駅前) near it.
constexpr Claim kClaims[] = {
    {u"海", Ground::Sea, 1000},       {u"浜", Ground::Sea, 1000},      {u"潮", Ground::Sea, 1000},
    {u"港", Ground::Sea, 3000},       {u"みなと", Ground::Sea, 3000},  {u"湾", Ground::Sea, 3000},
    {u"湖", Ground::Lake, 1500},      {u"川沿い", Ground::River, 500}, {u"川のほとり", Ground::River, 500},
    {u"滝", Ground::River, 500},      {u"川", Ground::River, 5000},    {u"山", Ground::Hills, 1000},
    {u"駅前", Ground::Railway, 1500}, {u"駅", Ground::Railway, 200},
};
constexpr double kHillMetres = 300;

// The claims of a name or a text. A town's name, and the stem its places are named with, says nothing of
// the ground (東浜町 lies inland, 川辺町 away from the river), nor does a roadside station (道の駅) of a
// railway.
std::vector<Claim> ClaimsOf(std::u16string text) {
    const auto erase = [&text](std::u16string_view word) {
        for (std::size_t at = text.find(word); at != std::u16string::npos; at = text.find(word)) {
            text.erase(at, word.size());
        }
    };
    for (const SampleWorldTown& town : SAMPLE_WORLD_TOWNS) {
        erase(town.name);
        erase(town.stem);
    }
    erase(u"道の駅");
    // Each word once, a longer one before the word it begins with: "川沿い" claims the river at hand, not its
    // valley.
    std::vector<Claim> claims;
    for (const Claim& claim : kClaims) {
        if (text.find(claim.word) != std::u16string::npos) {
            claims.push_back(claim);
            erase(claim.word);
        }
    }
    return claims;
}

double Distance(MapPoint a, MapPoint b) {
    return std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y));
}

// Points along a line at most 100 units apart.
void AddAlong(std::vector<MapPoint>& out, MapPoint a, MapPoint b) {
    const int steps = std::max(1, static_cast<int>(std::ceil(Distance(a, b) / 100.0)));
    for (int i = 0; i <= steps; ++i) {
        out.push_back(
            {a.x + static_cast<std::int32_t>(std::lround(static_cast<double>(b.x - a.x) * i / steps)),
             a.y + static_cast<std::int32_t>(std::lround(static_cast<double>(b.y - a.y) * i / steps))});
    }
}

// Full-width digits as ASCII, everything else as it stands.
std::u16string AsciiDigits(std::u16string_view text) {
    std::u16string out;
    for (const char16_t c : text) {
        out += c >= u'０' && c <= u'９' ? static_cast<char16_t>(u'0' + (c - u'０')) : c;
    }
    return out;
}

class SampleWorldAgreementTest : public SampleWorldScene {
protected:
    SampleWorldAgreementTest() {
        ReadPoints();
        ReadGuide();
        ReadTelephoneData();
        ReadFactoryPoints();
    }

    void See(const std::u16string& name, std::string file, MapPoint position, std::u16string address = {}) {
        m_Places[name].push_back(Sighting{std::move(file), position, std::move(address)});
    }

    // Every record offset that a reading index lists under its one-character keys: every record whose
    // reading is not empty.
    static std::set<std::uint32_t> IndexedOffsets(const std::u16string& path) {
        std::set<std::uint32_t> offsets;
        CIndexFile index;
        EXPECT_TRUE(index.Open(CString(path))) << Text(path);
        const IndexTable table = index.ReadTable(INDEX_HEADER_SIZE, 2);
        for (std::uint32_t i = 0; i < table.count; ++i) {
            std::uint8_t ref[8] = {};
            if (!index.ReadAt(static_cast<std::int64_t>(table.offset + i * table.EntrySize() + table.keySize),
                              ref, sizeof ref)) {
                continue;
            }
            std::vector<std::uint32_t> list;
            index.ReadList(IndexListRef{ReadUInt32Le(ref), ReadUInt32Le(ref + 4)}, list);
            offsets.insert(list.begin(), list.end());
        }
        return offsets;
    }

    void ReadPoints() {
        const std::u16string folder = SampleWorldFolder(ProgramDataReceiver::Poi);
        CPoi poi(&m_Common, CString(SampleWorldPath(ProgramDataReceiver::Poi)));
        for (const std::uint32_t offset : IndexedOffsets(folder + u"QXPOI.IDX")) {
            PoiRecord record;
            ASSERT_TRUE(poi.ReadRecordAt(offset, record));
            See(record.name.Str(), "points of interest", record.position);
        }
    }

    void ReadGuide() {
        const std::u16string path = SampleWorldProgramPaths().travelPath.Str();
        CTravel guide(&m_Common, CString(path));
        for (const std::uint32_t offset :
             IndexedOffsets(path.substr(0, path.rfind(u'\\') + 1) + u"GUIDEBOOK.IDX")) {
            TravelResult item;
            ASSERT_EQ(guide.ReadResult(static_cast<std::int32_t>(offset), item), 1);
            TravelDetail detail;
            ASSERT_EQ(guide.GetDetail(static_cast<std::int8_t>(item.category), item.detailOffset, detail), 1);
            const std::u16string name = item.name.Str();
            std::u16string address;
            const auto number = [&](const CString& written, std::u16string reaches) {
                m_Numbers.push_back(WrittenNumber{"travel guide", written.Str(), std::move(reaches)});
            };
            const auto texts = [&](std::vector<GuideText>& into, std::initializer_list<const CString*> list) {
                for (const CString* text : list) {
                    if (!text->IsEmpty()) {
                        into.push_back(GuideText{name, item.position, text->Str()});
                    }
                }
            };
            if (const auto* sight = std::get_if<TravelSightDetail>(&detail)) {
                address = sight->texts[SIGHT_ADDRESS].Str();
                number(sight->texts[SIGHT_TELEPHONE], name);
                texts(m_Descriptions, {&sight->texts[SIGHT_INTRODUCTION]});
                texts(m_Ways, {&sight->texts[SIGHT_ACCESS_1], &sight->texts[SIGHT_ACCESS_2]});
            } else if (const auto* lodging = std::get_if<TravelLodgingDetail>(&detail)) {
                address = lodging->texts[LODGING_ADDRESS].Str();
                number(lodging->texts[LODGING_TELEPHONE], name);
                texts(m_Descriptions,
                      {&lodging->texts[LODGING_INTRODUCTION], &lodging->texts[LODGING_LOCATION]});
                texts(m_Ways, {&lodging->texts[LODGING_ACCESS]});
            } else if (const auto* spring = std::get_if<TravelHotSpringDetail>(&detail)) {
                address = spring->texts[HOT_SPRING_ADDRESS].Str();
                number(spring->texts[HOT_SPRING_TELEPHONE_1], name);
                // The second number is that of whom its label names.
                number(spring->texts[HOT_SPRING_TELEPHONE_2],
                       spring->texts[HOT_SPRING_TELEPHONE_2_LABEL].Str());
                texts(m_Descriptions,
                      {&spring->texts[HOT_SPRING_HEADLINE], &spring->texts[HOT_SPRING_INTRODUCTION],
                       &spring->texts[HOT_SPRING_NOTE]});
                texts(m_Ways, {&spring->texts[HOT_SPRING_ACCESS_1], &spring->texts[HOT_SPRING_ACCESS_2]});
            }
            See(name, "travel guide", item.position, address);
            m_GuideItems.push_back(item);
        }
    }

    // The numbers of the telephone data's index, each looked up as the telephone search looks it up.
    void ReadTelephoneData() {
        const std::u16string path = SampleWorldPath(ProgramDataReceiver::Telephone);
        CBoundedFile file;
        ASSERT_TRUE(file.Open(CString(path)));
        std::uint8_t count[4] = {};
        ASSERT_TRUE(file.ReadAt(7, count, sizeof count));
        CTel tel(&m_Common, CString(path));
        for (std::uint32_t i = 0; i < ReadUInt32Le(count); ++i) {
            std::uint8_t entry[8] = {};
            ASSERT_TRUE(file.ReadAt(80 + 12 * static_cast<std::int64_t>(i), entry, sizeof entry));
            const std::uint64_t number =
                ReadUInt32Le(entry) | static_cast<std::uint64_t>(ReadUInt32Le(entry + 4)) << 32;
            TelRecord record;
            ASSERT_EQ(tel.FindNumber(number, &record), 1) << number;
            m_TelNumbers.push_back(number);
            See(record.name.Str(), "telephone data", record.position, record.address.Str());
        }
    }

    void ReadFactoryPoints() {
        for (const auto& [name, desc] : SampleWorldFactoryPoints(m_Common)) {
            CPointFile points(&m_Common, CString(SAMPLE_WORLD_FACTORY_FOLDER + name), CString());
            for (int i = 0; i < points.GetCount(); ++i) {
                See(points.GetName(i).Str(), "factory point file " + Text(name), points.GetPoint(i));
            }
        }
    }

    // Where the address data puts an address, walked level by level as the address search walks it; an
    // explanation of the first level it does not find otherwise.
    std::variant<MapPoint, std::string> Resolve(const std::u16string& address) {
        CAddress data(&m_Common, CString(SampleWorldPath(ProgramDataReceiver::Address)));
        std::u16string rest = AsciiDigits(address);
        int parent = 0;
        const char* const levels[] = {"prefecture", "city", "district"};
        for (int level = 0; level < 3; ++level) {
            CArray<AddressItem> items;
            data.GetList(CString(), level, parent, 1, items);
            const AddressItem* found = nullptr;
            for (int i = 0; i < items.GetSize(); ++i) {
                if (rest.starts_with(items[i].name.Str())) {
                    found = &items[i];
                }
            }
            if (found == nullptr) {
                return std::string("no ") + levels[level] + " at the start of \"" + Text(rest) + "\"";
            }
            rest = rest.substr(static_cast<std::size_t>(found->name.GetLength()));
            parent = found->childRef;
        }
        const std::size_t dash = rest.find(u'－');
        if (dash == std::u16string::npos) {
            return "no chome and house number in \"" + Text(rest) + "\"";
        }
        MapPoint position{};
        for (const auto& [level, number] :
             {std::pair{3, rest.substr(0, dash)}, std::pair{4, rest.substr(dash + 1)}}) {
            CArray<AddressItem> items;
            data.GetList(CString(number), level, parent, 1, items);
            if (items.GetSize() != 1 || items[0].name.Str() != number) {
                return std::string(level == 3 ? "no chome " : "no house ") + Text(number);
            }
            parent = items[0].childRef;
            position = items[0].position;
        }
        return position;
    }

    // The ground as the base map and the elevation grids show it: the water's areas, the sea's shore, the
    // lake's, the river and the railway (points along them), and the heights.
    void ReadGround() {
        CBaseMap base(&m_Common, CString(SampleWorldPath(ProgramDataReceiver::BaseMap)));
        std::vector<std::vector<MapPoint>> rings;
        const std::uint32_t token = base.Lock();
        for (int row = 0; row < SAMPLE_WORLD_ROWS; ++row) {
            for (int column = -1; column < SAMPLE_WORLD_COLUMNS; ++column) {
                const std::uint32_t mesh = m_Common.MoveMeshCode(SAMPLE_WORLD_SOUTH_WEST, column, row, 2);
                const MapPoint corner = InMesh(mesh, 0, 0);
                const MeshCacheEntry* entry = base.GetMeshData(mesh, token);
                ASSERT_NE(entry, nullptr) << mesh;
                const auto kind = [&](int which, MeshKind& out) {
                    return GetMeshKind(entry, BASE_MESH_INFO_SIZE, base.GetKindCount(),
                                       base.GetDataSize(entry), which, &out) != 0;
                };
                const auto point = [&](const std::uint8_t* points, int i) {
                    const ShortPoint p = ShortPointAt(points, i);
                    return MapPoint{corner.x + p.x, corner.y + p.y};
                };
                for (const auto& [which, into] :
                     {std::pair{SAMPLE_WATER, &rings}, std::pair{SAMPLE_BLOCK, &m_Blocks}}) {
                    MeshKind areaKind{};
                    if (!kind(which, areaKind)) {
                        continue;
                    }
                    CShortRecordReader areas(areaKind);
                    ShortArea area{};
                    while (areas.NextArea(area)) {
                        std::vector<MapPoint>& ring = into->emplace_back();
                        for (int i = 0; i < std::abs(area.vertexCount); ++i) {
                            ring.push_back(point(area.vertices, i));
                        }
                    }
                }
                for (const auto& [which, ground] :
                     {std::pair{SAMPLE_WORLD_COAST, Ground::Sea}, std::pair{SAMPLE_RIVER, Ground::River},
                      std::pair{SAMPLE_RAIL, Ground::Railway}}) {
                    MeshKind lines{};
                    if (!kind(which, lines)) {
                        continue;
                    }
                    CShortRecordReader reader(lines);
                    ShortLine line{};
                    while (reader.NextLine(line)) {
                        for (int i = 0; i + 1 < line.pointCount; ++i) {
                            AddAlong(m_Along[ground], point(line.points, i), point(line.points, i + 1));
                        }
                        if (ground == Ground::River) {
                            std::vector<MapPoint>& course = m_RiverLines.emplace_back();
                            for (int i = 0; i < line.pointCount; ++i) {
                                course.push_back(point(line.points, i));
                            }
                        }
                    }
                }
            }
        }
        base.ClearCache(token);
        base.Unlock(token);
        // The lake is the water that lies neither along the shore nor along the river. (Where the sea's ring
        // is clipped to a mesh far inland, it leaves a ring of no area along the mesh's edge.)
        const auto nearLine = [this](MapPoint p) {
            for (const Ground ground : {Ground::Sea, Ground::River}) {
                for (const MapPoint& q : m_Along[ground]) {
                    if (Distance(p, q) < 300) {
                        return true;
                    }
                }
            }
            return false;
        };
        m_WaterRings = rings;
        // The river's water lies all along its line; at its mouth it runs on a little into the sea.
        constexpr double kRiverReach = 800;
        const auto byRiver = [this](MapPoint p) {
            return std::any_of(m_Along[Ground::River].begin(), m_Along[Ground::River].end(),
                               [p](MapPoint q) { return Distance(p, q) < kRiverReach; });
        };
        for (const std::vector<MapPoint>& ring : rings) {
            m_IsRiver.push_back(std::all_of(ring.begin(), ring.end(), byRiver));
        }
        for (const std::vector<MapPoint>& ring : rings) {
            std::vector<POINT> polygon;
            for (const MapPoint& p : ring) {
                polygon.push_back({p.x, p.y});
            }
            auto region = std::make_unique<CRgn>();
            ASSERT_TRUE(
                region->CreatePolygonRgn(polygon.data(), static_cast<int>(polygon.size()), ALTERNATE));
            m_Water.push_back(std::move(region));
            double area = 0;
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const MapPoint& a = ring[i];
                const MapPoint& b = ring[(i + 1) % ring.size()];
                area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
            }
            if (std::abs(area) > 0 && std::none_of(ring.begin(), ring.end(), nearLine)) {
                for (std::size_t i = 0; i < ring.size(); ++i) {
                    AddAlong(m_Along[Ground::Lake], ring[i], ring[(i + 1) % ring.size()]);
                }
            }
        }
        m_Heights50 = std::make_unique<CSeaLevel50>(&m_Common, CString(SAMPLE_WORLD_SEA_LEVEL_50_PATH));
        m_Heights500 = std::make_unique<CSeaLevel500>(&m_Common, CString(SAMPLE_WORLD_SEA_LEVEL_500_PATH));
    }

    // Every link of the road network as the program reads it: its attribute word and its shape in map units.
    struct ReadLink {
        std::uint32_t attribute;
        std::vector<MapPoint> shape;
    };
    std::vector<ReadLink> ReadRoadLinks() {
        CRoadNetwork road(&m_Common, CString(SAMPLE_WORLD_ROAD_DATA_PATH),
                          CString(SAMPLE_WORLD_ROAD_NAME_PATH));
        std::vector<ReadLink> links;
        ForEachRoadLink(
            road, [&](std::uint32_t code, std::int32_t l, const RoadLink& link, const RoadMeshData& data) {
                const MapPoint origin = InMesh(code, 0, 0);
                RoadLinkExt extra{};
                LinkShape shape{};
                EXPECT_TRUE(GetRoadLinkExt(data.LinkExtras(), l, &extra) &&
                            GetLinkShape(data.Shapes(), extra.shapeOffset, &shape))
                    << code << " link " << l;
                ReadLink& read = links.emplace_back(ReadLink{link.attribute, {}});
                for (int i = 0; i < shape.header.pointCount; ++i) {
                    read.shape.push_back(LinkShapeMapPoint(shape, i, origin));
                }
            });
        return links;
    }

    // The height of the land: the region's fine grid, the country's coarser one beyond it.
    double Height(MapPoint p) {
        const double fine = m_Heights50->GetHeight(p);
        return fine != ELEVATION_NO_HEIGHT ? fine : m_Heights500->GetHeight(p);
    }

    // Whether the ground lies within reach of a point; with a heading, within 45 degrees of it.
    bool Lies(Ground ground, MapPoint at, double reach, std::optional<MapPoint> heading = std::nullopt) {
        const auto inReach = [&](MapPoint p) {
            const double distance = Distance(at, p);
            if (distance > reach) {
                return false;
            }
            if (!heading || distance == 0) {
                return true;
            }
            const double dot =
                static_cast<double>(p.x - at.x) * heading->x + static_cast<double>(p.y - at.y) * heading->y;
            return dot >= std::cos(std::numbers::pi / 4) * distance * std::hypot(heading->x, heading->y);
        };
        if (ground != Ground::Hills) {
            return std::any_of(m_Along[ground].begin(), m_Along[ground].end(), inReach);
        }
        const auto step = static_cast<std::int32_t>(std::max(250.0, reach / 20));
        const auto span = static_cast<std::int32_t>(reach);
        for (std::int32_t dy = -span; dy <= span; dy += step) {
            for (std::int32_t dx = -span; dx <= span; dx += step) {
                const MapPoint p{at.x + dx, at.y + dy};
                if (inReach(p) && Height(p) >= kHillMetres) {
                    return true;
                }
            }
        }
        return false;
    }

    std::map<std::u16string, std::vector<Sighting>> m_Places;
    std::vector<WrittenNumber> m_Numbers;
    std::vector<std::uint64_t> m_TelNumbers;
    std::vector<TravelResult> m_GuideItems;
    std::vector<GuideText> m_Descriptions;
    std::vector<GuideText> m_Ways;
    std::vector<std::unique_ptr<CRgn>> m_Water;
    std::vector<std::vector<MapPoint>> m_WaterRings;
    std::vector<bool> m_IsRiver; // for each water ring, whether it is the river's
    std::vector<std::vector<MapPoint>> m_RiverLines;
    std::vector<std::vector<MapPoint>> m_Blocks; // the built-up blocks
    std::map<Ground, std::vector<MapPoint>> m_Along;
    std::unique_ptr<CSeaLevel50> m_Heights50;
    std::unique_ptr<CSeaLevel500> m_Heights500;
};

} // namespace

TEST_F(SampleWorldAgreementTest, APlaceHasOnePositionAndOneAddressInEveryFile) {
    ASSERT_GT(m_Places.size(), 90u);
    int shared = 0;
    for (const auto& [name, sightings] : m_Places) {
        SCOPED_TRACE(Text(name));
        shared += sightings.size() > 1 ? 1 : 0;
        const Sighting& first = sightings.front();
        const Sighting* addressed = nullptr;
        for (const Sighting& sighting : sightings) {
            EXPECT_TRUE(Same(sighting.position, first.position))
                << first.file << " puts it at " << At(first.position) << ", " << sighting.file << " at "
                << At(sighting.position);
            if (sighting.address.empty()) {
                continue;
            }
            if (addressed == nullptr) {
                addressed = &sighting;
            }
            EXPECT_EQ(Text(sighting.address), Text(addressed->address))
                << "the address in the " << sighting.file << " and in the " << addressed->file;
        }
    }
    // The stations, hospitals and guide items are named in more than one file, and so is the city's hall.
    EXPECT_GT(shared, 20);
    EXPECT_GT(m_Places[u"青葉市役所"].size(), 1u);
}

TEST_F(SampleWorldAgreementTest, EveryAddressLeadsThroughTheAddressDataToItsPlace) {
    int addresses = 0;
    for (const auto& [name, sightings] : m_Places) {
        for (const Sighting& sighting : sightings) {
            if (sighting.address.empty()) {
                continue;
            }
            ++addresses;
            SCOPED_TRACE(Text(name) + " in the " + sighting.file + ": " + Text(sighting.address));
            const auto resolved = Resolve(sighting.address);
            if (const auto* why = std::get_if<std::string>(&resolved)) {
                ADD_FAILURE() << *why;
            } else {
                EXPECT_TRUE(Same(std::get<MapPoint>(resolved), sighting.position))
                    << "the address data puts it at " << At(std::get<MapPoint>(resolved)) << ", not at "
                    << At(sighting.position);
            }
        }
    }
    EXPECT_GT(addresses, 100);
}

TEST_F(SampleWorldAgreementTest, EveryNumberHasTenDigitsAndReachesThePlaceItIsGivenFor) {
    // Kept as one integer, a ten-digit number that begins with the trunk prefix 0 has nine digits.
    ASSERT_GT(m_TelNumbers.size(), 80u);
    for (const std::uint64_t number : m_TelNumbers) {
        EXPECT_TRUE(number >= 100000000 && number <= 999999999) << "0" << number;
    }
    // Written with its area code, exchange and subscriber's number, as 046-100-1111 or 0466-54-4444.
    const std::regex written("0[0-9]{1,4}-[0-9]{1,4}-[0-9]{4}");
    ASSERT_GT(m_Numbers.size(), 18u);
    CTel tel(&m_Common, CString(SampleWorldPath(ProgramDataReceiver::Telephone)));
    for (const WrittenNumber& number : m_Numbers) {
        const std::string text = Text(number.number);
        SCOPED_TRACE(text + " in the " + number.file + " for " + Text(number.reaches));
        EXPECT_TRUE(std::regex_match(text, written));
        const std::u16string digits = AsciiDigits(number.number);
        std::uint64_t value = 0;
        int count = 0;
        for (const char16_t c : digits) {
            if (c >= u'0' && c <= u'9') {
                value = value * 10 + static_cast<std::uint64_t>(c - u'0');
                ++count;
            }
        }
        EXPECT_EQ(count, 10);
        TelRecord record;
        ASSERT_EQ(tel.FindNumber(value, &record), 1);
        EXPECT_EQ(Text(record.name.Str()), Text(number.reaches));
    }
}

TEST_F(SampleWorldAgreementTest, NoPlaceStandsInTheWater) {
    ReadGround();
    ASSERT_GT(m_Water.size(), 10u);
    for (const auto& [name, sightings] : m_Places) {
        for (const Sighting& sighting : sightings) {
            for (const std::unique_ptr<CRgn>& region : m_Water) {
                EXPECT_FALSE(region->PtInRegion(sighting.position.x, sighting.position.y))
                    << Text(name) << " of the " << sighting.file << " at " << At(sighting.position);
            }
        }
    }
}

// A name in any file, or a text of the guide about where its item stands, holds of the ground there: no
// beach or harbour inland, no lakeside away from the lake, no hot spring "in the hills" on the plain.
TEST_F(SampleWorldAgreementTest, EveryNameAndDescriptionStandsOnTheGroundItClaims) {
    ReadGround();
    ASSERT_FALSE(m_Along[Ground::Lake].empty());
    ASSERT_FALSE(m_Along[Ground::Railway].empty());
    std::vector<GuideText> said = m_Descriptions;
    for (const auto& [name, sightings] : m_Places) {
        said.push_back(GuideText{name, sightings.front().position, name});
    }
    int claims = 0;
    for (const GuideText& text : said) {
        for (const Claim& claim : ClaimsOf(text.text)) {
            ++claims;
            EXPECT_TRUE(Lies(claim.ground, text.position, claim.reach))
                << Text(text.item) << " at " << At(text.position) << ": \"" << Text(text.text) << "\" says "
                << Text(claim.word) << ", which needs its ground within " << claim.reach;
        }
    }
    EXPECT_GT(claims, 20);
}

// "青葉駅からバスで15分": the station or interchange a way starts from is a place of the world, no further
// off than the minutes take on foot (80 m a minute), by bus (400) or by car (600).
TEST_F(SampleWorldAgreementTest, EveryWayToAGuideItemTakesAsLongAsItsDistance) {
    ASSERT_GT(m_Ways.size(), 20u);
    const std::pair<std::u16string_view, double> kinds[] = {{u"徒歩", 80}, {u"バスで", 400}, {u"車で", 600}};
    for (const GuideText& way : m_Ways) {
        SCOPED_TRACE(Text(way.item) + ": " + Text(way.text));
        const std::size_t from = way.text.find(u"から");
        ASSERT_NE(from, std::u16string::npos);
        const auto start = m_Places.find(way.text.substr(0, from));
        ASSERT_NE(start, m_Places.end()) << "it starts from no place of the world";
        const std::u16string_view rest = std::u16string_view(way.text).substr(from + 2);
        double speed = 0;
        std::size_t digits = 0;
        for (const auto& [kind, metres] : kinds) {
            if (rest.starts_with(kind)) {
                speed = metres;
                digits = kind.size();
            }
        }
        ASSERT_GT(speed, 0) << "it says neither on foot, by bus nor by car";
        int minutes = 0;
        for (; digits < rest.size() && rest[digits] >= u'0' && rest[digits] <= u'9'; ++digits) {
            minutes = minutes * 10 + (rest[digits] - u'0');
        }
        ASSERT_TRUE(rest.substr(digits).starts_with(u"分"));
        EXPECT_LE(Distance(start->second.front().position, way.position), minutes * speed);
    }
}

// A guide item's photo shows water in front where its place looks over the sea (3 km), the lake (1.5 km) or
// the river (500 m), and a rolling skyline of hills where it stands 300 m up or more; fields and a flat
// skyline elsewhere.
TEST_F(SampleWorldAgreementTest, EveryGuidePhotoShowsTheWaterAndHillsOfItsPlace) {
    ReadGround();
    CTravel guide(&m_Common, CString(SampleWorldProgramPaths().travelPath.Str()));
    BitmapDC screen(1, 1);
    int photos = 0;
    for (const TravelResult& item : m_GuideItems) {
        CImageObject* photo = guide.GetPhoto(item);
        if (photo == nullptr) {
            continue;
        }
        ++photos;
        SCOPED_TRACE(Text(item.name.Str()));
        const auto blue = [&](double u, double v) {
            const COLORREF c =
                photo->GetPixel(static_cast<int>(u * photo->GetWidth()),
                                static_cast<int>(v * photo->GetHeight()), CDC::FromHandle(screen.dc));
            return GetBValue(c) > GetGValue(c);
        };
        const bool water = Lies(Ground::Sea, item.position, 3000) ||
                           Lies(Ground::Lake, item.position, 1500) || Lies(Ground::River, item.position, 500);
        // The bottom left corner, beside a lodging's house and a hot spring's pool.
        EXPECT_EQ(blue(0.05, 0.95), water) << "water";
        // A quarter across, where the hills' skyline rises above the flat one: the sky over the hills.
        EXPECT_EQ(blue(0.25, 0.49), Height(item.position) >= kHillMetres) << "hills";
        m_Common.m_ImageCache.ReleaseImage(photo);
    }
    EXPECT_GT(photos, 15);
}

// A place a direction sign names holds of the ground that way: what a word of it claims lies within 20 km of
// the junction, within 45 degrees of the way out (of the junction, for a ramp's sign, whose ramp turns
// back). The signs are those the road attribute files are written from.
TEST_F(SampleWorldAgreementTest, EveryDirectionSignNamesWhatLiesItsWay) {
    ReadGround();
    const std::vector<RoadMeshModel> meshes = GeneratedRoadMeshes(SampleWorldRoadDesc());
    const auto position = [&](std::uint32_t mesh, std::int32_t node) {
        for (const RoadMeshModel& model : meshes) {
            if (model.meshCode == mesh) {
                const RoadLocalPoint local = model.nodes[static_cast<std::size_t>(node)].position;
                return InMesh(mesh, local.x, local.y);
            }
        }
        ADD_FAILURE() << "no mesh " << mesh;
        return MapPoint{0, 0};
    };
    int claims = 0;
    for (const DirectionJunction& junction : SampleWorldRoadAttributesOf(m_Common).directions) {
        const MapPoint at = position(junction.meshCode, junction.key2);
        for (const DirectionSign& sign : junction.records) {
            const MapPoint exit = position(static_cast<std::uint32_t>(sign.exit.meshCode), sign.exit.node);
            const std::optional<MapPoint> heading =
                sign.second.empty() ? std::optional(MapPoint{exit.x - at.x, exit.y - at.y}) : std::nullopt;
            for (const Claim& claim : ClaimsOf(sign.kind == 1 ? sign.sign : u"")) {
                ++claims;
                EXPECT_TRUE(Lies(claim.ground, at, 20000, heading))
                    << Text(sign.sign) << " at " << At(at) << " towards " << At(exit) << " says "
                    << Text(claim.word);
            }
        }
    }
    EXPECT_GT(claims, 20);
}

namespace {

// Whether a point lies inside a ring.
bool InRing(const std::vector<MapPoint>& ring, double x, double y) {
    bool inside = false;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const MapPoint& a = ring[i];
        const MapPoint& b = ring[(i + 1) % ring.size()];
        if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y)) {
            inside = !inside;
        }
    }
    return inside;
}

// The points of a shape at most `step` units apart.
std::vector<MapPoint> PointsAlong(const std::vector<MapPoint>& shape, double step) {
    std::vector<MapPoint> points;
    for (std::size_t i = 0; i + 1 < shape.size(); ++i) {
        const int steps = std::max(1, static_cast<int>(std::ceil(Distance(shape[i], shape[i + 1]) / step)));
        for (int s = 0; s <= steps; ++s) {
            points.push_back(
                {shape[i].x + static_cast<std::int32_t>(
                                  std::lround(static_cast<double>(shape[i + 1].x - shape[i].x) * s / steps)),
                 shape[i].y + static_cast<std::int32_t>(std::lround(
                                  static_cast<double>(shape[i + 1].y - shape[i].y) * s / steps))});
        }
    }
    return points;
}

} // namespace

namespace {

// Whether a point lies in the water of the rings that a choice takes, each looked at only around its box.
class CWater {
public:
    CWater(const std::vector<std::vector<MapPoint>>& rings, const std::vector<bool>& taken) {
        for (std::size_t r = 0; r < rings.size(); ++r) {
            if (!taken[r]) {
                continue;
            }
            const std::vector<MapPoint>& ring = rings[r];
            Box box{ring.front().x, ring.front().y, ring.front().x, ring.front().y};
            for (const MapPoint& p : ring) {
                box = {std::min(box.left, p.x), std::min(box.bottom, p.y), std::max(box.right, p.x),
                       std::max(box.top, p.y)};
            }
            m_Rings.emplace_back(&ring, box);
        }
    }
    bool Holds(MapPoint p) const {
        return std::any_of(m_Rings.begin(), m_Rings.end(), [p](const auto& entry) {
            const Box& box = entry.second;
            return p.x >= box.left && p.x <= box.right && p.y >= box.bottom && p.y <= box.top &&
                   InRing(*entry.first, p.x, p.y);
        });
    }
    bool Empty() const { return m_Rings.empty(); }

private:
    struct Box {
        std::int32_t left, bottom, right, top;
    };
    std::vector<std::pair<const std::vector<MapPoint>*, Box>> m_Rings;
};

std::vector<bool> Not(std::vector<bool> flags) {
    flags.flip();
    return flags;
}

// The angle between two directions as lines, 0 to 90 degrees.
double LineAngle(double ax, double ay, double bx, double by) {
    return std::atan2(std::abs(ax * by - ay * bx), std::abs(ax * bx + ay * by)) * 180.0 / std::numbers::pi;
}

} // namespace

// No road or footpath runs through the lake or the sea, on the map or for a route: a road that meets the lake
// ends at its shore. Only the river has bridges over it, and the sea at the river's mouth is the sea.
TEST_F(SampleWorldAgreementTest, NoRoadLiesInTheLakeOrTheSea) {
    ReadGround();
    const std::vector<ReadLink> links = ReadRoadLinks();
    ASSERT_GT(links.size(), 5000u);
    const CWater water(m_WaterRings, Not(m_IsRiver));
    const auto wet = [&water](MapPoint p) { return water.Holds(p); };
    int inWater = 0;
    for (const ReadLink& link : links) {
        for (const MapPoint& p : PointsAlong(link.shape, 20)) {
            if (wet(p)) {
                if (++inWater <= 5) {
                    ADD_FAILURE() << "a link of class " << RoadClassOf(link.attribute) << " from "
                                  << At(link.shape.front()) << " to " << At(link.shape.back())
                                  << " lies in the water at " << At(p);
                }
                break;
            }
        }
    }
    EXPECT_EQ(inWater, 0) << "links in the lake or the sea";
}

// A road meets the river only to cross it, on a bridge steep to the river's course (45 degrees or more): no
// road runs along inside its water, nor lies in it for longer than a bridge across it.
TEST_F(SampleWorldAgreementTest, ARoadMeetsTheRiverOnlyToCrossItOnABridge) {
    ReadGround();
    const CWater river(m_WaterRings, m_IsRiver);
    ASSERT_FALSE(river.Empty());
    ASSERT_FALSE(m_RiverLines.empty());
    // The river's water is up to 350 units wide, at its mouth.
    constexpr double kLongestBridge = 350.0 * std::numbers::sqrt2;
    const auto course = [this](MapPoint p) {
        std::pair<double, double> direction{1.0, 0.0};
        double nearest = 1e18;
        for (const std::vector<MapPoint>& line : m_RiverLines) {
            for (std::size_t i = 0; i + 1 < line.size(); ++i) {
                MapPoint foot{};
                double distance = 0;
                m_Common.GetNearestPointOnSegment(&p, &line[i], &line[i + 1], &foot, &distance);
                if (distance < nearest) {
                    nearest = distance;
                    direction = {static_cast<double>(line[i + 1].x - line[i].x),
                                 static_cast<double>(line[i + 1].y - line[i].y)};
                }
            }
        }
        return direction;
    };
    int bridges = 0;
    int wrong = 0;
    for (const ReadLink& link : ReadRoadLinks()) {
        const std::vector<MapPoint> points = PointsAlong(link.shape, 10);
        for (std::size_t i = 0; i < points.size();) {
            if (!river.Holds(points[i])) {
                ++i;
                continue;
            }
            std::size_t j = i;
            double length = 0;
            while (j + 1 < points.size() && river.Holds(points[j + 1])) {
                length += Distance(points[j], points[j + 1]);
                ++j;
            }
            const MapPoint a = points[i > 0 ? i - 1 : i];
            const MapPoint b = points[j + 1 < points.size() ? j + 1 : j];
            const auto [cx, cy] = course(points[(i + j) / 2]);
            const double angle = LineAngle(b.x - a.x, b.y - a.y, cx, cy);
            ++bridges;
            if (angle < kBridgeAngle || length > kLongestBridge) {
                if (++wrong <= 5) {
                    ADD_FAILURE() << "a link of class " << RoadClassOf(link.attribute) << " from "
                                  << At(link.shape.front()) << " to " << At(link.shape.back()) << " lies "
                                  << length << " units in the river from " << At(points[i]) << " to "
                                  << At(points[j]) << ", at " << angle << " degrees to its course";
                }
            }
            i = j + 1;
        }
    }
    EXPECT_EQ(wrong, 0) << "stretches of road in the river that are no bridge across it";
    EXPECT_GT(bridges, 30);
}

// Every place but the interchanges lies by an ordinary road, nearer to it than the expressway and its ramps,
// so that a route to it ends on a road that reaches it.
TEST_F(SampleWorldAgreementTest, EveryPlaceLiesByAnOrdinaryRoad) {
    const std::vector<ReadLink> links = ReadRoadLinks();
    const auto nearest = [&](MapPoint p, bool expressway) {
        double best = 1e18;
        for (const ReadLink& link : links) {
            if ((RoadClassOf(link.attribute) == 0) != expressway) {
                continue;
            }
            for (std::size_t i = 0; i + 1 < link.shape.size(); ++i) {
                MapPoint foot{};
                double distance = 0;
                m_Common.GetNearestPointOnSegment(&p, &link.shape[i], &link.shape[i + 1], &foot, &distance);
                best = std::min(best, distance);
            }
        }
        return best;
    };
    const std::set<std::u16string> interchanges(std::begin(SAMPLE_WORLD_INTERCHANGES),
                                                std::end(SAMPLE_WORLD_INTERCHANGES));
    int places = 0;
    for (const auto& [name, sightings] : m_Places) {
        if (interchanges.contains(name)) {
            continue;
        }
        ++places;
        const MapPoint at = sightings.front().position;
        const double road = nearest(at, false);
        EXPECT_LT(road, nearest(at, true))
            << Text(name) << " at " << At(at) << ", " << road << " units from an ordinary road";
    }
    EXPECT_GT(places, 90);
}

// The facility search lands on an interchange's ramps, where a route to it leaves the expressway.
TEST_F(SampleWorldAgreementTest, EveryInterchangeStandsOnItsRamps) {
    std::vector<std::pair<MapPoint, MapPoint>> ramps;
    for (const ReadLink& link : ReadRoadLinks()) {
        if (RoadFacilityOf(link.attribute) == ROAD_FACILITY_RAMP) {
            for (std::size_t i = 0; i + 1 < link.shape.size(); ++i) {
                ramps.emplace_back(link.shape[i], link.shape[i + 1]);
            }
        }
    }
    ASSERT_GE(ramps.size(), 2 * std::size(SAMPLE_WORLD_INTERCHANGES));
    for (const char16_t* name : SAMPLE_WORLD_INTERCHANGES) {
        const auto found = m_Places.find(name);
        ASSERT_NE(found, m_Places.end()) << Text(name);
        for (const Sighting& sighting : found->second) {
            double nearest = 1e9;
            for (const auto& [a, b] : ramps) {
                MapPoint foot{};
                double distance = 0;
                m_Common.GetNearestPointOnSegment(&sighting.position, &a, &b, &foot, &distance);
                nearest = std::min(nearest, distance);
            }
            EXPECT_LE(nearest, 300) << Text(name) << " of the " << sighting.file << " at "
                                    << At(sighting.position);
        }
    }
}

// A car may take every street among the built-up blocks of the city and the towns (the car searches read the
// road levels up to 4): a car on one is re-routed from where it is. The airport stands on open ground.
TEST_F(SampleWorldAgreementTest, EveryStreetAmongTheBlocksIsOneACarMayTake) {
    ReadGround();
    ASSERT_GT(m_Blocks.size(), 100u);
    constexpr int kCarLevels = 4;
    struct Box {
        std::int32_t left, bottom, right, top;
    };
    std::vector<Box> blocks;
    for (const std::vector<MapPoint>& block : m_Blocks) {
        const auto [left, right] =
            std::minmax_element(block.begin(), block.end(), [](MapPoint a, MapPoint b) { return a.x < b.x; });
        const auto [bottom, top] =
            std::minmax_element(block.begin(), block.end(), [](MapPoint a, MapPoint b) { return a.y < b.y; });
        blocks.push_back({left->x, bottom->y, right->x, top->y});
    }
    const auto nearBlock = [&blocks](MapPoint p, std::int32_t reach) {
        return std::any_of(blocks.begin(), blocks.end(), [&](const Box& b) {
            return p.x >= b.left - reach && p.x <= b.right + reach && p.y >= b.bottom - reach &&
                   p.y <= b.top + reach;
        });
    };
    int streets = 0;
    for (const ReadLink& link : ReadRoadLinks()) {
        const MapPoint middle{(link.shape.front().x + link.shape.back().x) / 2,
                              (link.shape.front().y + link.shape.back().y) / 2};
        if (!nearBlock(middle, 100)) {
            continue;
        }
        ++streets;
        EXPECT_LE(RoadLevelOfClass(RoadClassOf(link.attribute)), kCarLevels)
            << "the street of class " << RoadClassOf(link.attribute) << " from " << At(link.shape.front())
            << " to " << At(link.shape.back());
    }
    EXPECT_GT(streets, 1000);
    const auto airport = m_Places.find(u"青葉空港");
    ASSERT_NE(airport, m_Places.end());
    EXPECT_FALSE(nearBlock(airport->second.front().position, 300)) << "blocks around the airport";
}
