// The distance text of the main map: guidance panels, lists, boards, the route summary and the scale label.
#include "mainmap/dlg_main_map.h"
#include "platform/base/text_format.h"

#include <cmath>

void CDlgMainMap::FormatGuideDistance(CString& out, double metres) {
    if (metres < 500.0)
        out = CString(FormatText(u"%dm", static_cast<int>(std::trunc(metres))));
    else if (metres < 1000.0)
        out = CString(FormatText(u"%dm", static_cast<int>(std::trunc(metres * 0.1)) * 10));
    else if (metres < 10000.0)
        out = CString(FormatText(u"%.1fkm", std::trunc(metres * 0.01) * 0.1));
    else
        out = CString(FormatText(u"%dkm", static_cast<int>(std::trunc(metres * 0.001))));
}
