// What the tests of the point data layers (points of interest, travel guide) share: a temporary device to
// write their files into, the common services, and positions placed in second-level meshes.
#pragma once

#include "common/navi_common.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/vector_map_writer.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

class PointDataScene : public testing::Test {
public:
    // Second-level mesh of a map point, and a point given in map units from a mesh's south-west corner.
    std::uint32_t MeshOf(MapPoint point) const {
        std::uint32_t code = 0;
        m_Common.GetMeshCode(point.x, point.y, 2, &code, nullptr, nullptr);
        return code;
    }
    MapPoint InMesh(std::uint32_t mesh, std::int32_t x, std::int32_t y) const {
        MapPoint point{0, 0};
        m_Common.MeshToPoint(mesh, x, y, &point);
        return point;
    }

protected:
    void WriteBytes(std::u16string_view path, const ByteVector& bytes) {
        m_Device.WriteFile(path, std::string(bytes.begin(), bytes.end()));
    }

    CTempDevice m_Device;
    CNaviCommon m_Common;
};
