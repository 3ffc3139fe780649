#include "engine/providers/fmp/fmp_request_catalog.h"

#include <cmath>

#include "engine/core/status_logs.h"
#include "platform/win/clock.h"
#include "platform/win/single_lock.h"

namespace {

constexpr int kRealTimeLog = 18;      // FMP real-time source
constexpr int kHistoricalLog = 1037;  // FMP historical source
constexpr double kMinute = 0.00069444444444;

}  // namespace

void CFMPRequestCatalog::CountApiCall() {
    CSingleLock hold(&lock_, TRUE);
    // The present local time in whole seconds.
    const double now = std::floor(jov::Clock::OleNow() * 86400.0 + 0.5) / 86400.0;
    if (windowStart_ == 0) {
        windowStart_ = now;
        windowEnd_ = now + kMinute;
        callsThisMinute_ += 1;
    } else if (now > windowEnd_) {
        windowStart_ = now;
        windowEnd_ = now + kMinute;
        callsThisMinute_ = 1;
        limitNoted_ = false;
    } else {
        callsThisMinute_ += 1;
    }
    totalCalls_ += 1;
    if (totalCalls_ > nextReportMark_) {
        CString line;
        line.Format(
            L"************************************** Total Api calls: %0.0f (minute: %0.0f) (Exceed Count: "
            L"%d%s)",
            totalCalls_, callsThisMinute_, exceedCount_, reportSuffix_.GetString());
        AddStatusLine(kRealTimeLog, line);
        nextReportMark_ += 100;
    }
}

void CFMPRequestCatalog::NoteLimitReached() {
    CSingleLock hold(&lock_, TRUE);
    if (limitNoted_) return;
    CString line;
    line.Format(
        L"**************************************Limit Reach detected. FMP processsing paused. Total Api "
        L"Calls: "
        L"%0.0f (Exceed Count: %d%s)",
        totalCalls_, exceedCount_, reportSuffix_.GetString());
    AddStatusLine(kRealTimeLog, line);
    AddStatusLine(kHistoricalLog, line);
    limitNoted_ = true;
    ++exceedCount_;
    ++limitEventsSinceReduction_;
    if (limitEventsSinceReduction_ > 10 && threadCount_.load() > 2) {
        threadCount_.fetch_sub(1);
        limitEventsSinceReduction_ = 0;
        reportSuffix_ += L"x";
    }
}

double CFMPRequestCatalog::TotalCalls() const {
    CSingleLock hold(&lock_, TRUE);
    return totalCalls_;
}

double CFMPRequestCatalog::CallsThisMinute() const {
    CSingleLock hold(&lock_, TRUE);
    return callsThisMinute_;
}

int CFMPRequestCatalog::ExceedCount() const {
    CSingleLock hold(&lock_, TRUE);
    return exceedCount_;
}

CFMPRequestCatalog& GetFMPRequestCatalog() {
    static CFMPRequestCatalog catalog;
    return catalog;
}
