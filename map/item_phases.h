// The order in which the layers that draw phase by phase go through the items of their style record.
#pragma once

#include "map/layer_info.h"
#include "map/mesh_layer.h"

// Calls draw(item, phase) for every item of the layer at pos in the current style record that is drawn in
// the pass: every item's phase 0 (its second pen and brush) before any item's phase 1, so that shadows lie
// under all outlines. Nothing for a layer the record does not list (pos below 0).
template <typename Draw>
void ForEachItemPhase(const CLayerInfo& sheet, int pos, char pass, Draw&& draw) {
    for (int phase = 0; phase < 2 && pos >= 0; ++phase) {
        const int itemCount = sheet.GetItemCount(pos);
        for (int item = 0; item < itemCount; ++item) {
            if (CMeshLayer::IsDrawnInPass(&sheet, pos, item, pass)) {
                draw(item, phase);
            }
        }
    }
}
