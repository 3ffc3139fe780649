#pragma once
// Fast readers of the fields of narrow (UTF-8) CSV history lines, for the readers that turn
// long answers into bars without widening every line.

#include <string_view>

namespace jov::historic {

// "YYYY-MM-DD" as a serial date; false for any other form.
bool ReadIsoDate(std::string_view text, double& date);
// The whole field as a plain decimal (the exactly rounded reader); false when the field is
// anything else (empty, text, trailing characters).
bool ReadPlainNumber(std::string_view field, double& value);
// The field's leading number; 0 when it does not start with one (as the shared parser reads it).
double LeadingNumberOf(std::string_view field);

}  // namespace jov::historic
