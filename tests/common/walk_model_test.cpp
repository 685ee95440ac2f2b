/*
 * Checks the walking model of CNaviCommon: grade, speed on a slope, walking time, energy use and
 * basal metabolism. A height difference becomes a grade in percent, the grade picks a speed factor
 * from a loaded table, and the resulting speed feeds the time and energy formulas. The tables come
 * from a CSV file that each test writes and loads itself, so the first checks of several tests see
 * the model without tables, where lookups answer -1.
 */
#include "common/navi_common.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/walk_parameters_writer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr const char16_t* kPath = u"\\DATA\\WALK.CSV";

class WalkModelTest : public testing::Test {
protected:
    void Load(const WalkParameterFile& file) {
        WriteWalkParameters(device, kPath, file);
        common.LoadWalkParameters(kPath);
    }
    // The factor expected for each of the 15 bands, from 0.1 in band 0 over 0.45 in the flat band
    // 7 to 0.8 in band 14.
    static double Factor(int band) { return 0.1 + band / 20.0; }

    CTempDevice device;
    CNaviCommon common;
};

} // namespace

TEST_F(WalkModelTest, GradientIsRelativeToTheSlopeLength) {
    // A run of 30 and a rise of 40 give a slope length of 50, and the grade is 40 / 50, not 40 /
    // 30. The start value -1 shows that the length is written, also as 0 when there is no distance
    // to divide by.
    double slope = -1;
    EXPECT_DOUBLE_EQ(common.GetGradient(30, 0, 40, &slope), 80.0);
    EXPECT_DOUBLE_EQ(slope, 50.0);
    EXPECT_DOUBLE_EQ(common.GetGradient(30, 40, 0, &slope), -80.0);
    EXPECT_DOUBLE_EQ(common.GetGradient(0, 5, 5, &slope), 0.0);
    EXPECT_DOUBLE_EQ(slope, 0.0);
}

TEST_F(WalkModelTest, GradientSpeedUsesTheFactorOfTheGradesBand) {
    EXPECT_EQ(common.GetGradientSpeed(10, 0), -1.0) << "no factors loaded";
    Load(StandardWalkParameters());
    // A limit belongs to the steeper band on both sides: 5 is already band 8 and -5 band 6, so the
    // flat band 7 holds only grades strictly between them. The outer bands are open-ended.
    const struct {
        double grade;
        int band;
    } cases[] = {{-90, 0},  {-60, 0}, {-59.9, 1}, {-50, 1}, {-40, 2},    {-30, 3}, {-20, 4},   {-10, 5},
                 {-9.9, 6}, {-5, 6},  {-4.9, 7},  {0, 7},   {4.99, 7},   {5, 8},   {9.99, 8},  {10, 9},
                 {20, 10},  {30, 11}, {40, 12},   {50, 13}, {59.99, 13}, {60, 14}, {1e300, 14}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(common.GetGradientSpeed(10, c.grade), 10 * Factor(c.band)) << c.grade;
    // NaN compares false with every limit, so it must end as -1 and not in whichever band is tried
    // last.
    EXPECT_EQ(common.GetGradientSpeed(10, std::numeric_limits<double>::quiet_NaN()), -1.0);
}

TEST_F(WalkModelTest, WalkTimeIsTheSlopeLengthOverTheGradientSpeed) {
    EXPECT_EQ(common.GetWalkTime(30, 5, 0, 40), -1.0) << "no factors loaded";
    Load(StandardWalkParameters());
    // Grade 80 % (band 14, factor 0.8): 50 units at 4 units per time.
    EXPECT_DOUBLE_EQ(common.GetWalkTime(30, 5, 0, 40), 12.5);
    EXPECT_DOUBLE_EQ(common.GetWalkTime(100, 2, 7, 7), 100 / (2 * Factor(7)));
    // A speed of 0 or below would give an infinite or negative time, so it answers -1.
    EXPECT_EQ(common.GetWalkTime(30, 0, 0, 40), -1.0);
    EXPECT_EQ(common.GetWalkTime(30, -5, 0, 40), -1.0);
}

TEST_F(WalkModelTest, WalkEnergyCountsSteepDescentsAsClimbs) {
    // At speed 0 on the flat: 0.4366 x 3.113 / 3.2 x 1000 per unit of weight and time.
    EXPECT_NEAR(common.GetWalkEnergy(1, 0, 0, 1), 424.72994, 1e-5);
    // The first argument is the time and the last the weight; the energy is proportional to both,
    // here 2 x 3.
    EXPECT_NEAR(common.GetWalkEnergy(3, 0, 0, 2), 6 * 424.72994, 1e-4);
    // Dividing by the energy at rest cancels the constant and leaves the speed term alone, 0.0246
    // per unit of speed.
    EXPECT_NEAR(common.GetWalkEnergy(1, 10, 0, 1) / common.GetWalkEnergy(1, 0, 0, 1), std::exp(0.246), 1e-12);
    EXPECT_DOUBLE_EQ(common.GetWalkEnergy(2, 4, -12, 60), common.GetWalkEnergy(2, 4, 12, 60));
    // A descent of 11 still lowers the energy, by 0.0461 per percent in the exponent; at 12 the
    // sign has already turned.
    EXPECT_NEAR(common.GetWalkEnergy(1, 0, -11, 1) / common.GetWalkEnergy(1, 0, 0, 1), std::exp(-0.5071),
                1e-12);
}

TEST_F(WalkModelTest, WalkEnergyOfASlopeByTimeOrBySpeed) {
    // The speed is derived as slope length over time, 50 / 10 = 5.
    EXPECT_DOUBLE_EQ(common.GetWalkEnergyForTime(30, 10, 0, 40, 60), common.GetWalkEnergy(10, 5, 80, 60));
    EXPECT_EQ(common.GetWalkEnergyForTime(30, 0, 0, 40, 60), -1.0) << "a time of 0 has no speed";

    EXPECT_EQ(common.GetWalkEnergyForSpeed(30, 5, 0, 40, 60), -1.0) << "no factors loaded";
    Load(StandardWalkParameters());
    // The given speed 5 holds on the flat: factor 0.8 makes it 4, and the time 12.5 follows from
    // that.
    EXPECT_DOUBLE_EQ(common.GetWalkEnergyForSpeed(30, 5, 0, 40, 60), common.GetWalkEnergy(12.5, 4, 80, 60));
    EXPECT_EQ(common.GetWalkEnergyForSpeed(30, 0, 0, 40, 60), -1.0);
}

TEST_F(WalkModelTest, BasalMetabolismPerMinuteAddsTheExtraWeight) {
    // The formulas give a daily figure from weight, height and age; 1440 is the minutes of a day.
    const double man = (66.473 + 13.7516 * 60 + 5.0033 * 170 - 6.755 * 30) / 1440;
    const double woman = (655.0955 + 9.5634 * 50 + 1.8496 * 160 - 4.6756 * 70) / 1440;
    EXPECT_DOUBLE_EQ(common.GetBasalMetabolism(1, 60, 170, 30), man);
    EXPECT_DOUBLE_EQ(common.GetBasalMetabolism(2, 50, 160, 70), woman);
    // For any other sex the daily figure is -1 and is divided as well, so the result is negative
    // but not -1.
    EXPECT_DOUBLE_EQ(common.GetBasalMetabolism(3, 50, 160, 70), -1.0 / 1440);

    Load(StandardWalkParameters()); // extra weight 3
    EXPECT_DOUBLE_EQ(common.GetBasalMetabolism(1, 60, 170, 30), man + 3 * 13.7516 / 1440);
    EXPECT_DOUBLE_EQ(common.GetBasalMetabolism(2, 50, 160, 70), woman + 3 * 9.5634 / 1440);
}

TEST_F(WalkModelTest, SexAgeValueByRowAndAgeBand) {
    EXPECT_EQ(common.GetSexAgeValue(1, 30), -1.0) << "no table loaded";
    Load(StandardWalkParameters());
    // The digits name the cell: 2.3 is sex 2, third age band. The bands start at 0, 15, 50 and 65,
    // and the last has no upper end.
    const struct {
        int sex;
        int age;
        double value;
    } cases[] = {{1, 0, 1.1},   {1, 14, 1.1},  {1, 15, 1.2},  {1, 49, 1.2}, {1, 50, 1.3},
                 {1, 65, 1.4},  {2, 14, 2.1},  {2, 15, 2.2},  {2, 64, 2.3}, {2, 65, 2.4},
                 {2, 120, 2.4}, {3, 30, -1.0}, {0, 30, -1.0}, {1, -1, -1.0}};
    for (const auto& c : cases)
        EXPECT_EQ(common.GetSexAgeValue(c.sex, c.age), c.value) << c.sex << "/" << c.age;
}

TEST_F(WalkModelTest, LinesWithAnotherFieldCountLeaveTheirTableOut) {
    WalkParameterFile file = StandardWalkParameters();
    file.sexAgeValues.pop_back(); // 7 fields
    Load(file);
    EXPECT_EQ(common.GetSexAgeValue(1, 30), -1.0);
    // The other lines of the file still count: factors and extra weight are loaded although the
    // sex and age table is left out.
    EXPECT_DOUBLE_EQ(common.GetGradientSpeed(1, 0), Factor(7));
    EXPECT_DOUBLE_EQ(common.GetBasalMetabolism(3, 0, 0, 0), -1.0 / 1440);
    EXPECT_DOUBLE_EQ(common.GetBasalMetabolism(1, 0, 0, 0), (66.473 + 13.7516 * 3) / 1440);

    file = StandardWalkParameters();
    file.gradientFactors.push_back(9); // 16 fields
    file.extraWeight = -2;
    Load(file);
    // The first load had left factors in place, so the -1 on the next line shows that they were
    // dropped. The weight 2 and the extra -2 cancel out.
    EXPECT_EQ(common.GetSexAgeValue(2, 30), 2.2);
    EXPECT_EQ(common.GetGradientSpeed(1, 0), -1.0);
    EXPECT_DOUBLE_EQ(common.GetBasalMetabolism(1, 2, 0, 0), 66.473 / 1440);
}

TEST_F(WalkModelTest, LoadingReplacesTheTablesAndFreeingKeepsTheWeight) {
    Load(StandardWalkParameters());
    WalkParameterFile file = StandardWalkParameters();
    // Index 1 is sex 1 in the band from 15 to 49, the cell that age 20 reads.
    file.sexAgeValues[1] = 7.5;
    file.extraWeight.reset(); // no weight line: the weight stays
    Load(file);
    EXPECT_EQ(common.GetSexAgeValue(1, 20), 7.5);
    EXPECT_DOUBLE_EQ(common.GetBasalMetabolism(1, 0, 0, 0), (66.473 + 13.7516 * 3) / 1440);

    common.FreeWalkParameters();
    EXPECT_EQ(common.GetSexAgeValue(1, 20), -1.0);
    EXPECT_EQ(common.GetGradientSpeed(1, 0), -1.0);
    EXPECT_DOUBLE_EQ(common.GetBasalMetabolism(1, 0, 0, 0), (66.473 + 13.7516 * 3) / 1440);

    // Tables must be present again here, or the failed load would have nothing to clear.
    Load(StandardWalkParameters());
    common.LoadWalkParameters(u"\\DATA\\MISSING.CSV");
    EXPECT_EQ(common.GetSexAgeValue(1, 20), -1.0) << "a missing file leaves no tables";
    EXPECT_EQ(common.GetGradientSpeed(1, 0), -1.0);
}
