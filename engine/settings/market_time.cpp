#include "engine/settings/market_time.h"

#include <cmath>
#include <ctime>

#include <boost/date_time/c_local_time_adjustor.hpp>
#include <boost/date_time/local_time_adjustor.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

namespace jov::options {
namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

// US Eastern time: five hours behind UTC, with Boost's US daylight-saving rules.
using EasternAdjustor = boost::date_time::local_adjustor<pt::ptime, -5, pt::us_dst>;

const gr::date kSerialEpoch(1899, 12, 30);

// The serial date's instant to the second; false outside the date library's range.
bool SerialToPtime(double serial, pt::ptime& out) {
    if (!std::isfinite(serial) || serial < -200000.0 || serial > 2958466.0) return false;
    // Serial dates below 0 count the time of day forwards from the whole day before 0.
    double whole = std::trunc(serial);
    double fraction = std::fabs(serial - whole);
    long long seconds = std::llround(fraction * 86400.0);
    long long days = static_cast<long long>(whole);
    try {
        pt::ptime t(kSerialEpoch + gr::days(days), pt::seconds(seconds));
        const int year = t.date().year();
        if (year < 1400 || year > 9999) return false;
        out = t;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

double PtimeToSerial(const pt::ptime& t) {
    const long long days = (t.date() - kSerialEpoch).days();
    const double dayFraction = static_cast<double>(t.time_of_day().total_seconds()) / 86400.0;
    // Before the epoch the fraction still counts forwards from the day's start.
    return days >= 0 ? static_cast<double>(days) + dayFraction : static_cast<double>(days) - dayFraction;
}

}  // namespace

bool SplitSerialDate(double serial, SerialDateParts& parts) {
    pt::ptime t;
    if (!SerialToPtime(serial, t)) return false;
    const auto ymd = t.date().year_month_day();
    parts.year = ymd.year;
    parts.month = ymd.month;
    parts.day = ymd.day;
    const auto tod = t.time_of_day();
    parts.hour = static_cast<int>(tod.hours());
    parts.minute = static_cast<int>(tod.minutes());
    parts.second = static_cast<int>(tod.seconds());
    parts.dayOfWeek = t.date().day_of_week().as_number();
    return true;
}

double ConvertUtcToMarketTime(double utc) {
    if (utc == 0.0) return 0.0;
    pt::ptime t;
    if (!SerialToPtime(utc, t)) return 0.0;
    try {
        return PtimeToSerial(EasternAdjustor::utc_to_local(t));
    } catch (const std::exception&) {
        return 0.0;
    }
}

double ConvertUtcToLocalTime(double utc) {
    pt::ptime t;
    if (!SerialToPtime(utc, t)) return 0.0;
    if (t.date().year() < 1970) return 0.0;
    try {
        return PtimeToSerial(boost::date_time::c_local_adjustor<pt::ptime>::utc_to_local(t));
    } catch (const std::exception&) {
        return 0.0;
    }
}

bool IsEasternDaylightTime(double standardMarketTime) {
    pt::ptime t;
    if (!SerialToPtime(standardMarketTime, t)) return false;  // a month that cannot be read: standard time
    const int year = t.date().year();
    const int month = t.date().month();
    if (month <= 2 || month == 12) return false;
    if (month >= 4 && month <= 10) return true;
    if (month == 3) {
        // From 1 March 02:00, one day at a time, to the second Sunday.
        gr::date d(year, 3, 1);
        int sundays = 0;
        for (;; d += gr::days(1)) {
            if (d.day_of_week() == boost::date_time::Sunday && ++sundays == 2) break;
        }
        return t > pt::ptime(d, pt::hours(2));
    }
    // November: from 1 November 02:00 to the first Sunday.
    gr::date d(year, 11, 1);
    while (d.day_of_week() != boost::date_time::Sunday) d += gr::days(1);
    return t < pt::ptime(d, pt::hours(2));
}

}  // namespace jov::options
