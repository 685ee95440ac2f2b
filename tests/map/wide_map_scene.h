// The world of VectorLayerScene for the middle and top map layers: their map files and the engine facade's
// frame loop over them.
#pragma once

#include "map/middle_map.h"
#include "map/top_map.h"
#include "tests/map/vector_layer_scene.h"

class WideMapScene : public VectorLayerScene {
protected:
    static constexpr const char16_t* kMiddlePath = u"\\Storage Card\\map_data\\japanall.mw1";
    static constexpr const char16_t* kTopPath = u"\\Storage Card\\map_data\\japanall.mw2";

    using VectorLayerScene::VectorLayerScene;

    // The level-1 code of the mesh holding a map point.
    std::uint32_t FirstLevelMesh(std::int32_t x, std::int32_t y) const {
        std::uint32_t code = 0;
        m_Common.GetMeshCode(x, y, MIDDLE_MAP_MESH_LEVEL, &code, nullptr, nullptr);
        return code;
    }

    // One frame of the engine facade over the layers given (either may be null), each drawn at its place in
    // the style record for every pass. Answers the middle map's PrepareDraw (-1 without it).
    int DrawWideFrame(CMiddleMap* middle, CTopMap* top) {
        InitLabels();
        const int result = middle != nullptr ? middle->PrepareDraw(&m_View, m_Sheet.get()) : -1;
        if (top != nullptr) {
            top->PrepareDraw(&m_View, m_Sheet.get());
        }
        const int mode = m_View.GetMode();
        for (const char pass : std::string_view("PLplMmCc")) {
            for (int pos = 0; pos < m_Sheet->GetLayerCount(); ++pos) {
                const int id = m_Sheet->GetLayerId(pos);
                if (id == LAYER_MIDDLE_MAP && middle != nullptr) {
                    middle->DrawMap(&m_Dc, &m_View, m_Sheet.get(), mode, 0, pass);
                } else if (id == LAYER_TOP_MAP && top != nullptr) {
                    top->DrawMap(&m_Dc, &m_View, m_Sheet.get(), mode, 0, pass);
                }
            }
        }
        if (top != nullptr) {
            top->EndDraw();
        }
        if (middle != nullptr) {
            middle->EndDraw();
        }
        return result;
    }
};
