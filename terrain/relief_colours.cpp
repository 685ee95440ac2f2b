// The hypsometric colour tables of the relief: linear ramps in integer arithmetic from the sea-level
// colour through greens, yellow and brown to near white at the top.
#include "terrain/elevation_grid_layer.h"

#include <cstddef>
#include <initializer_list>

namespace {

// One ramp: from table index `first` on, channel = start + step * j / divisor with j = index - first
// (integer division of a non-negative product; a negative step counts down).
struct ChannelRamp {
    int start;
    int step;
};

struct ColourRamp {
    int first;
    int divisor;
    ChannelRamp red;
    ChannelRamp green;
    ChannelRamp blue;
};

std::uint8_t RampValue(const ChannelRamp& ramp, int j, int divisor) {
    const int magnitude = (ramp.step < 0 ? -ramp.step : ramp.step) * j / divisor;
    return static_cast<std::uint8_t>(ramp.step < 0 ? ramp.start - magnitude : ramp.start + magnitude);
}

// Ramps in index order; each runs to the first index of the next (which it also covers, and the next ramp
// then overwrites) or to the end of the table.
void FillRamps(std::vector<ReliefColour>& table, std::initializer_list<ColourRamp> ramps) {
    const ColourRamp* ramp = ramps.begin();
    for (; ramp != ramps.end(); ++ramp) {
        const ColourRamp* next = ramp + 1;
        const int last = next != ramps.end() ? next->first : static_cast<int>(table.size()) - 1;
        for (int i = ramp->first; i <= last; ++i) {
            const int j = i - ramp->first;
            table[static_cast<std::size_t>(i)] =
                ReliefColour{RampValue(ramp->red, j, ramp->divisor), RampValue(ramp->green, j, ramp->divisor),
                             RampValue(ramp->blue, j, ramp->divisor)};
        }
    }
}

} // namespace

void CElevationGridLayer::InitColorTable() {
    m_ColorTable.assign(static_cast<std::size_t>(m_Form.ColourCount()), ReliefColour{0, 0, 0});
    if (m_Form.tenthsColourIndex) {
        // Tenths of a metre, 0.0 to 3999.0 m: blue sea level, pink shallows, then the land's greens.
        FillRamps(m_ColorTable, {
                                    {0, 251, {128, 127}, {128, 64}, {255, -63}},
                                    {250, 251, {255, -63}, {192, 63}, {192, -192}},
                                    {500, 4501, {192, -192}, {255, -65}, {0, 0}},
                                    {5000, 10001, {0, 200}, {190, 0}, {0, 0}},
                                    {15000, 10001, {200, 20}, {190, -90}, {0, 0}},
                                    {25000, 14991, {220, 35}, {100, 155}, {0, 255}},
                                });
    } else {
        // Whole metres, 0 to 3999 m.
        FillRamps(m_ColorTable, {
                                    {0, 501, {200, -200}, {255, -65}, {200, -200}},
                                    {500, 1001, {0, 200}, {190, 0}, {0, 0}},
                                    {1500, 1001, {200, 20}, {190, -90}, {0, 0}},
                                    {2500, 1500, {220, 35}, {100, 155}, {0, 255}},
                                });
    }
}
