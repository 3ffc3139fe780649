#include "platform/win/clock.h"

#include <time.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/win/monotonic_clock.h"

namespace jov {
namespace {

using std::chrono::duration_cast;
using std::chrono::milliseconds;
using std::chrono::seconds;

// The fixed time in ticks of the system clock since the epoch; kRunning while the clock follows
// the real time. One atomic word keeps reads and test control free of locks.
constexpr std::int64_t kRunning = std::numeric_limits<std::int64_t>::min();
std::atomic<std::int64_t> gFixedTicks{kRunning};

// The zone's offset from UTC at the second `t`, from the C library's zone rules.
long ZoneOffsetAt(time_t t) {
    struct tm parts {};
    if (!localtime_r(&t, &parts)) return 0;
    return parts.tm_gmtoff;
}

// The last offset read on this thread, with the UTC second and the zone it was read for. Local
// now is asked for at high rates and localtime_r is the dearest part of it; within one second and
// one zone the answer cannot change, as zone rules move only at whole seconds. A zone switch is
// noticed by its TZ text (setenv) and by what tzset publishes (the zone names and the standard
// offset), so a read between the setenv and the tzset of a switch is not kept past the tzset. A
// TZ text too long to keep is never cached.
class CZoneOffsetCache {
  public:
    long OffsetAt(time_t t) {
        const char* zone = getenv("TZ");
        if (valid_ && t == second_ && CPublishedZone::Current() == published_ && SameZoneText(zone))
            return offset_;
        const long offset = ZoneOffsetAt(t);
        valid_ = RememberZoneText(zone);
        // The first read of a thread may be what loads the zone: keep what it published.
        published_ = CPublishedZone::Current();
        second_ = t;
        offset_ = offset;
        return offset;
    }

  private:
    static constexpr std::size_t kZoneTextLimit = 128;

    struct CPublishedZone {
        const char* standardName = nullptr;
        const char* daylightName = nullptr;
        long standardOffset = 0;

        static CPublishedZone Current() { return {tzname[0], tzname[1], timezone}; }
        bool operator==(const CPublishedZone&) const = default;
    };

    bool SameZoneText(const char* zone) const {
        if (!zone) return !zoneSet_;
        return zoneSet_ && std::strcmp(zone, zone_) == 0;
    }
    bool RememberZoneText(const char* zone) {
        zoneSet_ = zone != nullptr;
        if (!zone) return true;
        const std::size_t length = std::strlen(zone);
        if (length >= kZoneTextLimit) return false;
        std::memcpy(zone_, zone, length + 1);
        return true;
    }

    bool valid_ = false;
    bool zoneSet_ = false;
    CPublishedZone published_;
    time_t second_ = 0;
    long offset_ = 0;
    char zone_[kZoneTextLimit] = {};
};

// The zone's offset from UTC at the instant `utc`, in seconds east of Greenwich.
long UtcOffsetSeconds(Clock::time_point utc) {
    time_t t = std::chrono::system_clock::to_time_t(utc);
    // to_time_t truncates towards zero; an instant before the epoch with a fraction belongs to
    // the second below it.
    if (std::chrono::system_clock::from_time_t(t) > utc) --t;
    thread_local CZoneOffsetCache cache;
    return cache.OffsetAt(t);
}

// Proleptic Gregorian day number since 1970-01-01 (H. Hinnant's days_from_civil).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

SYSTEMTIME PartsOf(std::chrono::sys_time<Clock::duration> t) {
    auto day = std::chrono::floor<std::chrono::days>(t);
    std::chrono::year_month_day ymd{day};
    std::chrono::hh_mm_ss<Clock::duration> hms{t - day};
    std::chrono::weekday wd{day};
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(static_cast<int>(ymd.year()));
    st.wMonth = static_cast<WORD>(static_cast<unsigned>(ymd.month()));
    st.wDay = static_cast<WORD>(static_cast<unsigned>(ymd.day()));
    st.wDayOfWeek = static_cast<WORD>(wd.c_encoding());
    st.wHour = static_cast<WORD>(hms.hours().count());
    st.wMinute = static_cast<WORD>(hms.minutes().count());
    st.wSecond = static_cast<WORD>(hms.seconds().count());
    st.wMilliseconds = static_cast<WORD>(duration_cast<milliseconds>(hms.subseconds()).count());
    return st;
}

}  // namespace

Clock::time_point Clock::UtcNow() {
    std::int64_t fixed = gFixedTicks.load(std::memory_order_acquire);
    if (fixed == kRunning) return std::chrono::system_clock::now();
    return time_point(duration(fixed));
}

double Clock::UtcSeconds() { return std::chrono::duration<double>(UtcNow().time_since_epoch()).count(); }

Clock::local_time_point Clock::LocalNow() { return ToLocalTime(UtcNow()); }

namespace {

std::int64_t NanosecondsOf(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// How far before the end of a second the coarse reading stops vouching for it. The coarse clock
// is the system time of the last timer tick, so it trails the precise one by up to a tick (its
// resolution); the rest covers a tick that comes late on a busy machine.
std::chrono::nanoseconds CoarseMargin() {
    static const std::chrono::nanoseconds margin = [] {
        timespec resolution{};
        std::chrono::nanoseconds tick = milliseconds(10);
        if (clock_getres(CLOCK_REALTIME_COARSE, &resolution) == 0)
            tick = seconds(resolution.tv_sec) + std::chrono::nanoseconds(resolution.tv_nsec);
        return 2 * tick + milliseconds(10);
    }();
    return margin;
}

}  // namespace

std::int64_t Clock::CoarseNanoseconds() {
    if (gFixedTicks.load(std::memory_order_acquire) != kRunning) return -1;
    timespec coarse{};
    return clock_gettime(CLOCK_REALTIME_COARSE, &coarse) == 0 ? NanosecondsOf(coarse) : -1;
}

// The span runs from the coarse reading taken just before the precise one (a later reading below
// it means the clock was set back) to the end of the second less the margin.
Clock::LocalSecondSpan Clock::LocalSecondSpanNow() {
    LocalSecondSpan span;
    const std::int64_t fixed = gFixedTicks.load(std::memory_order_acquire);
    if (fixed != kRunning) {
        span.second = std::chrono::floor<seconds>(ToLocalTime(time_point(duration(fixed))));
        return span;
    }
    const std::int64_t coarse = CoarseNanoseconds();
    const time_point utc = std::chrono::system_clock::now();
    span.second = std::chrono::floor<seconds>(ToLocalTime(utc));
    if (coarse < 0) return span;
    const auto secondEnd = std::chrono::floor<seconds>(utc) + seconds(1);
    span.from = coarse;
    span.until =
        std::chrono::duration_cast<std::chrono::nanoseconds>(secondEnd.time_since_epoch() - CoarseMargin())
            .count();
    return span;
}

Clock::local_second Clock::LocalSecondNow() {
    thread_local LocalSecondSpan span;
    if (span.Holds(CoarseNanoseconds())) return span.second;
    span = LocalSecondSpanNow();
    return span.second;
}

double Clock::OleNow() { return OleDateFromSystemTime(SystemTimeFromLocal(LocalNow())); }

void Clock::SetFixed(time_point utc) {
    MonotonicClock::Stop();
    gFixedTicks.store(utc.time_since_epoch().count(), std::memory_order_release);
}

void Clock::Advance(duration by) {
    MonotonicClock::Advance(by);
    std::int64_t current = gFixedTicks.load(std::memory_order_acquire);
    for (;;) {
        std::int64_t base =
            current == kRunning ? std::chrono::system_clock::now().time_since_epoch().count() : current;
        if (gFixedTicks.compare_exchange_weak(current, base + by.count(), std::memory_order_acq_rel)) return;
    }
}

void Clock::ResetToReal() {
    gFixedTicks.store(kRunning, std::memory_order_release);
    MonotonicClock::Run();
}

bool Clock::IsFixed() { return gFixedTicks.load(std::memory_order_acquire) != kRunning; }

Clock::local_time_point ToLocalTime(Clock::time_point utc) {
    return Clock::local_time_point((utc + seconds(UtcOffsetSeconds(utc))).time_since_epoch());
}

SYSTEMTIME ToSystemTime(Clock::time_point utc) { return PartsOf(utc); }

SYSTEMTIME ToLocalSystemTime(Clock::time_point utc) { return SystemTimeFromLocal(ToLocalTime(utc)); }

SYSTEMTIME SystemTimeFromLocal(Clock::local_time_point local) {
    return PartsOf(std::chrono::sys_time<Clock::duration>(local.time_since_epoch()));
}

double OleDateFromSystemTime(const SYSTEMTIME& t) {
    static const std::int64_t kOleEpoch = DaysFromCivil(1899, 12, 30);
    const double days = static_cast<double>(DaysFromCivil(t.wYear, t.wMonth, t.wDay) - kOleEpoch);
    const double secondsOfDay = t.wHour * 3600.0 + t.wMinute * 60.0 + t.wSecond + t.wMilliseconds / 1000.0;
    return days + secondsOfDay / 86400.0;
}

}  // namespace jov

void GetLocalTime(SYSTEMTIME* time) {
    if (time) *time = jov::ToLocalSystemTime(jov::Clock::UtcNow());
}

void GetSystemTime(SYSTEMTIME* time) {
    if (time) *time = jov::ToSystemTime(jov::Clock::UtcNow());
}
