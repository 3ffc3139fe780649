#pragma once
// The numbers of MetaStock files: little-endian integers, Microsoft Binary Format reals and the
// two date forms (a real YYYMMDD with YYY = year - 1900, an integer yyyymmdd), read from bytes.

#include <cstdint>

namespace jov::metastock {

std::uint16_t ReadUInt16(const unsigned char* bytes);
std::int32_t ReadInt32(const unsigned char* bytes);
// An MBF single: the last byte the exponent (bias 129), bit 7 of the third byte the sign. An
// exponent byte of 0 is zero whatever the other bytes say; 1 is below what an IEEE single
// holds in normal form and reads as zero too.
float ReadMbf(const unsigned char* bytes);
// The day serial (day 25569 is 1 January 1970) of a real YYYMMDD date; 0 when it names no
// calendar day.
std::int32_t DayFromMbfDate(float value);
// The day serial of an integer yyyymmdd date; 0 when it names no calendar day.
std::int32_t DayFromIntegerDate(std::int32_t value);
// The day serial of a calendar date; 0 when the date does not exist.
std::int32_t DayFromCalendar(int year, int month, int day);

}  // namespace jov::metastock
