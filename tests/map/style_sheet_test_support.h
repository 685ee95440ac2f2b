// A temporary device with a style sheet written from a description, and the sheet loaded from it.
#pragma once

#include "common/navi_common.h"
#include "map/layer_info.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/style_sheet_writer.h"

#include <gtest/gtest.h>
#include <memory>
#include <string_view>

class StyleSheetTest : public ::testing::Test {
protected:
    static constexpr const char16_t* kSheetPath = u"\\Storage Card\\layer\\layer.dat";

    std::unique_ptr<CLayerInfo> Load(std::string_view text, const StyleBlobs& blobs = {}) {
        WriteStyleSheet(m_device, kSheetPath, text, blobs);
        return Reload();
    }

    std::unique_ptr<CLayerInfo> Load(const StyleSheetDesc& sheet, const StyleSheetDamage& damage = {}) {
        WriteStyleSheet(m_device, kSheetPath, sheet, damage);
        return Reload();
    }

    // A new sheet from the file as it is now.
    std::unique_ptr<CLayerInfo> Reload() {
        return std::make_unique<CLayerInfo>(&m_common, CString(kSheetPath));
    }

    CTempDevice m_device;
    CNaviCommon m_common;
};
