// The sample world written once for a suite of engine tests into a device that the whole suite shares; each
// test builds its own engine on it with the start-up's data-file paths.
#pragma once

#include "common/navi_common.h"
#include "engine/navi_engine.h"
#include "tests/fixtures/program_folder.h"
#include "tests/fixtures/sample_world_copy.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/sample_world.h"

#include <gtest/gtest.h>
#include <memory>

class SampleWorldScene : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_Device = std::make_unique<CTempDevice>();
        CopySampleWorld(*s_Device);
    }
    static void TearDownTestSuite() { s_Device.reset(); }

    SampleWorldScene() : m_Engine(std::make_unique<CNaviEngine>(&m_Common)) {
        UseProgramDataPaths(m_Common, *m_Engine);
    }

    // A point given in map units from the south-west corner of a second-level mesh.
    MapPoint InMesh(std::uint32_t mesh, std::int32_t x, std::int32_t y) const {
        MapPoint point{0, 0};
        m_Common.MeshToPoint(mesh, x, y, &point);
        return point;
    }
    const CDeviceFiles& Device() const { return *s_Device; }

    static inline std::unique_ptr<CTempDevice> s_Device;
    CNaviCommon m_Common;
    std::unique_ptr<CNaviEngine> m_Engine;
};
