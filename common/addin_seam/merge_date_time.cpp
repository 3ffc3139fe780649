#include <cmath>

#include "common/addin_seam/formula_request.h"
#include "platform/com/ole_date.h"

namespace {

// hour * 100 + minute of an OLE date; a part the date does not convert into counts as -1.
double HourMinute(double oleDate) {
    jov::com::OleDateParts parts;
    if (!jov::com::OleDateToParts(oleDate, parts)) return -1 * 100 + -1;
    return parts.hour * 100 + parts.minute;
}

}  // namespace

void MergeDateTimeArguments(double& date, double& time) {
    if (time > 0.0 && time < 1.0) {
        time = HourMinute(time);
    } else if (date == 999.0 && time > 30000.0) {
        double serial = time;
        time = HourMinute(serial);
        date = std::trunc(serial);
    }
}
