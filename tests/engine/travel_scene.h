// What the travel-guide tests share: a temporary device holding a guide's folder written from descriptions
// (data file, indexes, photo archives), and the layer opened on it.
#pragma once

#include "engine/travel_layer.h"
#include "tests/engine/point_data_scene.h"
#include "tools/writers/jpeg_writer.h"
#include "tools/writers/travel_index_writer.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>

// The layer with what the tests look at.
class CTravelProbe : public CTravel {
public:
    using CTravel::CTravel;
    // The meshes held in the cache.
    int CachedMeshCount() const {
        int count = 0;
        for (int i = 0; i < m_nEntryCount; ++i) {
            count += m_pEntries[i].meshCode != 0 ? 1 : 0;
        }
        return count;
    }
};

class TravelScene : public PointDataScene {
protected:
    static constexpr const char16_t* kFolder = u"\\Storage Card\\GUIDEBOOK\\";
    static constexpr const char16_t* kDataPath = u"\\Storage Card\\GUIDEBOOK\\GUIDEBOOK.DAT";
    static constexpr const char16_t* kReadingPath = u"\\Storage Card\\GUIDEBOOK\\GUIDEBOOK.IDX";
    static constexpr const char16_t* kCategoryPath = u"\\Storage Card\\GUIDEBOOK\\CATEGORY.IDX";
    static constexpr const char16_t* kRegionPath = u"\\Storage Card\\GUIDEBOOK\\REGION.IDX";
    static constexpr const char16_t* kGuideCodePath = u"\\Storage Card\\GUIDEBOOK\\CODE.IDX";
    static constexpr const char16_t* kMissingPath = u"\\Storage Card\\GUIDEBOOK\\MISSING.IDX";

public:
    // An item of a category at a map position, filed in the mesh that holds it.
    TravelItem Item(MapPoint at, std::u16string name, std::uint8_t category = TRAVEL_SIGHTSEEING) const {
        TravelItem item;
        item.mesh = MeshOf(at);
        item.position = at;
        item.category = category;
        item.name = std::move(name);
        return item;
    }

protected:
    // Writes the data file and opens the layer on it.
    void Open(const CTravelDataWriter& data) {
        WriteBytes(kDataPath, data.Bytes());
        Reopen();
    }
    void Reopen() {
        m_Layer.reset();
        m_Layer = std::make_unique<CTravelProbe>(&m_Common, CString(kDataPath));
    }
    // Writes every file of the guide's folder, each item's photo made by photo (by default SmallPhoto), and
    // registers the photo archives as the start-up does; opens the layer.
    void OpenGuide(const CTravelDataWriter& data,
                   const std::function<std::string(const TravelItem&)>& photo = SmallPhoto) {
        for (const auto& [name, bytes] : TravelGuideFiles(data, photo)) {
            WriteBytes(kFolder + name, bytes);
            if (name.ends_with(u"QXIMG.DAT")) {
                m_Common.m_ImageCache.AddArchive(CString(kFolder + name));
            }
        }
        Reopen();
    }
    // A small picture whose width tells the item: one more pixel for each character of its name.
    static std::string SmallPhoto(const TravelItem& item) {
        return WriteJpeg(PhotoWidth(item), 12, [](int x, int) { return RGB(x * 8, 120, 200); });
    }
    static int PhotoWidth(const TravelItem& item) { return 8 + static_cast<int>(item.name.size()); }

    std::unique_ptr<CTravelProbe> m_Layer;
};
