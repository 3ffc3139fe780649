#include "engine/historic/metastock/metastock_values.h"

#include <chrono>
#include <cmath>
#include <cstring>

namespace jov::metastock {

namespace {
constexpr std::int32_t kUnixEpochDay = 25569;
}

std::uint16_t ReadUInt16(const unsigned char* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::int32_t ReadInt32(const unsigned char* bytes) {
    const std::uint32_t value =
        static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
        (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    return static_cast<std::int32_t>(value);
}

float ReadMbf(const unsigned char* bytes) {
    const unsigned exponent = bytes[3];
    if (exponent < 2) return 0.0f;
    const std::uint32_t sign = static_cast<std::uint32_t>(bytes[2] & 0x80u) << 24;
    const std::uint32_t mantissa = (static_cast<std::uint32_t>(bytes[2] & 0x7Fu) << 16) |
                                   (static_cast<std::uint32_t>(bytes[1]) << 8) | bytes[0];
    const std::uint32_t bits = sign | (static_cast<std::uint32_t>(exponent - 2) << 23) | mantissa;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::int32_t DayFromCalendar(int year, int month, int day) {
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    if (month < 1 || month > 12 || day < 1 || !date.ok()) return 0;
    return static_cast<std::int32_t>(std::chrono::sys_days(date).time_since_epoch().count()) + kUnixEpochDay;
}

std::int32_t DayFromMbfDate(float value) {
    if (!(value > 0.0f) || value >= 2.0e7f) return 0;
    // Single-precision steps, as the files' writers compute them.
    const long whole = static_cast<long>(std::trunc(value));
    const int day = static_cast<int>(whole % 100);
    const int month = static_cast<int>(static_cast<long>(std::trunc(value / 100.0f)) % 100);
    int year = static_cast<int>(static_cast<long>(std::trunc(value / 10000.0f)) % 100);
    year += value > 1000000.0f ? 2000 : 1900;
    return DayFromCalendar(year, month, day);
}

std::int32_t DayFromIntegerDate(std::int32_t value) {
    if (value <= 0) return 0;
    const int year = value / 10000;
    const int month = value / 100 - year * 100;
    return DayFromCalendar(year, month, value % 100);
}

}  // namespace jov::metastock
