/*
 * Loads the parameters of a walking model from a text file and works out grade, speed, time and
 * energy of a walk. LoadWalkParameters fills the tables and the extra weight that the const
 * methods read. GetGradient turns a horizontal length and two heights into a grade in percent and
 * a slope length, and GetGradientSpeed scales a speed by the factor of the grade's band. The time
 * and energy methods build on these two. A negative result marks a missing table or unusable
 * input.
 */
#include "common/navi_common.h"
#include "common/text_file.h"
#include "platform/base/number_parse.h"

#include <cmath>

namespace {

// Two sexes times four age bands.
constexpr int kSexAgeFields = 8;
// Seven downhill bands, one level band and seven uphill bands, in the order GradientBand numbers
// them.
constexpr int kGradientFields = 15;
// Room for one field more than the longest line, so that a line with too many fields is told apart.
constexpr int kMaxFields = kGradientFields + 1;

// Band of a grade: down to -5 % the band's lower limit belongs to the next steeper band, from 5 % up its
// lower limit belongs to the band itself.
int GradientBand(double grade) {
    // Both limit lists must ascend, since the band is the number of limits passed: -60 gives band
    // 0, -5 gives 6, 0 gives 7, 5 gives 8 and 60 gives 14.
    constexpr double downhillLimits[] = {-60, -50, -40, -30, -20, -10, -5};
    constexpr double uphillLimits[] = {5, 10, 20, 30, 40, 50, 60};
    int band = 0;
    for (const double limit : downhillLimits) {
        if (grade <= limit)
            return band;
        ++band;
    }
    for (const double limit : uphillLimits) {
        if (grade < limit)
            return band;
        ++band;
    }
    // A NaN fails every comparison and gets here with band 14 too, so the grade is tested once
    // more to tell it from a real 60 or above.
    return grade >= uphillLimits[6] ? band : -1; // only a NaN fits no band
}

// The result is the column of the sex and age table. Each limit belongs to the older band: 14
// gives 0, 15 gives 1, 65 gives 3.
int AgeBand(int age) {
    if (age < 15)
        return 0;
    if (age < 50)
        return 1;
    if (age < 65)
        return 2;
    return 3;
}

} // namespace

void CNaviCommon::LoadWalkParameters(CString path) {
    // The old tables go first, so a file that will not open leaves none. The extra weight is not
    // reset and keeps its value until a third line is read.
    FreeWalkParameters();
    CTextFile file;
    if (!file.Open(path, CTextFile::kRead, CTextFile::kLineEndLf))
        return;

    CString fields[kMaxFields];
    // A line with another field count leaves its table null, and loading goes on with the next
    // line.
    if (file.ReadCsvLine(fields, kMaxFields) == kSexAgeFields) {
        auto table = std::make_unique<SexAgeTable>();
        // The first four fields are the row of sex 1, the next four that of sex 2: field 5,
        // counted from 0, lands in [1][1].
        for (int i = 0; i < kSexAgeFields; ++i)
            (*table)[i / 4][i % 4] = _wtof(fields[i]);
        m_SexAgeTable = std::move(table);
    }
    if (file.ReadCsvLine(fields, kMaxFields) == kGradientFields) {
        auto factors = std::make_unique<GradientFactors>();
        for (int i = 0; i < kGradientFields; ++i)
            (*factors)[i] = _wtof(fields[i]);
        m_GradientFactors = std::move(factors);
    }
    CString line;
    if (file.ReadLine(line))
        m_ExtraWeight = _wtoi(line);
}

void CNaviCommon::FreeWalkParameters() {
    m_SexAgeTable.reset();
    m_GradientFactors.reset();
}

// The grade is the rise over the slope length, not over the horizontal length, so it stays within
// -100 and 100. A horizontal length of 40 with a rise of 30 gives length 50 and grade 60.
// slopeLength must not be null.
double CNaviCommon::GetGradient(double horizontalLength, double height1, double height2,
                                double* slopeLength) const {
    const double rise = height2 - height1;
    const double length = std::sqrt(horizontalLength * horizontalLength + rise * rise);
    *slopeLength = length;
    return length > 0 ? 100.0 * rise / length : 0.0;
}

double CNaviCommon::GetGradientSpeed(double speed, double grade) const {
    if (!m_GradientFactors)
        return -1.0;
    const int band = GradientBand(grade);
    return band < 0 ? -1.0 : (*m_GradientFactors)[band] * speed;
}

double CNaviCommon::GetWalkTime(double horizontalLength, double speed, double height1, double height2) const {
    double length = 0;
    const double grade = GetGradient(horizontalLength, height1, height2, &length);
    const double gradientSpeed = GetGradientSpeed(speed, grade);
    // The test turns away the -1 of GetGradientSpeed and also a zero speed, which would divide by
    // zero.
    return gradientSpeed > 0 ? length / gradientSpeed : -1.0;
}

double CNaviCommon::GetWalkEnergy(double time, double speed, double grade, double weight) const {
    // A descent steeper than 11 % costs as much as the climb of the same grade: -20 counts as 20,
    // while -11 stays as it is.
    const double effectiveGrade = grade < -11 ? -grade : grade;
    return 0.4366 * std::exp(0.0246 * speed) * 3.113 * std::exp(0.0461 * effectiveGrade) / 3.2 * weight *
           time * 1000;
}

// The speed comes from the given time, so no gradient factor is needed and the method works
// without the table. The negated test also rejects a NaN time.
double CNaviCommon::GetWalkEnergyForTime(double horizontalLength, double time, double height1, double height2,
                                         double weight) const {
    // The speed is the slope length over the time: a time that is not positive has no speed.
    if (!(time > 0))
        return -1.0;
    double length = 0;
    const double grade = GetGradient(horizontalLength, height1, height2, &length);
    return GetWalkEnergy(time, length / time, grade, weight);
}

double CNaviCommon::GetWalkEnergyForSpeed(double horizontalLength, double speed, double height1,
                                          double height2, double weight) const {
    double length = 0;
    const double grade = GetGradient(horizontalLength, height1, height2, &length);
    const double gradientSpeed = GetGradientSpeed(speed, grade);
    if (!(gradientSpeed > 0))
        return -1.0;
    // Both the time and the speed passed on already include the gradient factor.
    return GetWalkEnergy(length / gradientSpeed, gradientSpeed, grade, weight);
}

double CNaviCommon::GetBasalMetabolism(int sex, int weight, int height, int age) const {
    const double totalWeight = static_cast<double>(weight) + m_ExtraWeight;
    double perDay = -1.0;
    if (sex == 1)
        perDay = 66.473 + 13.7516 * totalWeight + 5.0033 * height - 6.755 * age;
    else if (sex == 2)
        perDay = 655.0955 + 9.5634 * totalWeight + 1.8496 * height - 4.6756 * age;
    // 1440 minutes make a day, so the result is per minute: sex 1, 60 in total weight, height 170
    // and age 30 give 1539.48 / 1440, about 1.07. Any other sex gives -1 / 1440, so callers must
    // test for a negative value, not for -1.
    return perDay / 1440;
}

double CNaviCommon::GetSexAgeValue(int sex, int age) const {
    // A negative age is refused here because AgeBand would put it in the youngest band.
    if (!m_SexAgeTable || (sex != 1 && sex != 2) || age < 0)
        return -1.0;
    return (*m_SexAgeTable)[sex - 1][AgeBand(age)];
}
