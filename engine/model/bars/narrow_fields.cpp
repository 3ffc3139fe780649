#include "engine/model/bars/narrow_fields.h"

#include <charconv>
#include <cstdlib>

#include "engine/core/date_helpers.h"

namespace jov::historic {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int Digits(std::string_view text, size_t from, size_t count) {
    int value = 0;
    for (size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

}  // namespace

bool ReadIsoDate(std::string_view text, double& date) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!IsDigit(text[i])) return false;
    date = OleDateFromParts(Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2), 0, 0, 0);
    return true;
}

bool ReadPlainNumber(std::string_view field, double& value) {
    if (field.empty()) return false;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    return error == std::errc() && end == field.data() + field.size();
}

double LeadingNumberOf(std::string_view field) {
    double value = 0;
    if (ReadPlainNumber(field, value)) return value;
    char buffer[64];
    if (field.size() >= sizeof buffer) return 0.0;
    field.copy(buffer, field.size());
    buffer[field.size()] = 0;
    char* stop = nullptr;
    value = std::strtod(buffer, &stop);
    return stop == buffer ? 0.0 : value;
}

}  // namespace jov::historic
