#include "platform/com/automation/value_text.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/com/ole_date.h"

namespace jov::automation {

namespace {

bool ReadNumber(const std::string& text, double& number) {
    if (text.empty()) return false;
    const char first = text[0];
    if (!(std::isdigit(static_cast<unsigned char>(first)) || first == '-' || first == '+' || first == '.'))
        return false;
    char* end = nullptr;
    number = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && std::isfinite(number);
}

bool ReadDate(const std::string& text, double& date) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    const int read = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &year, &month, &day, &hour,
                                 &minute, &second, &tail);
    if (read != 3 && read != 5 && read != 6) return false;
    DATE ole = 0;
    if (!jov::com::OleDateFromParts(year, month, day, hour, minute, second, ole)) return false;
    date = ole;
    return true;
}

// A cell of an array: a number or a text (a quoted one keeps its commas and semicolons out).
jov_value* Cell(const std::string& text) {
    double number = 0;
    if (ReadNumber(text, number)) return jov_value_number(number);
    return jov_value_text(text.c_str());
}

jov_value* ParseArray(const std::string& body, std::string& why) {
    std::vector<std::vector<std::string>> rows(1);
    std::string cell;
    for (char c : body) {
        if (c == ',') {
            rows.back().push_back(cell);
            cell.clear();
        } else if (c == ';') {
            rows.back().push_back(cell);
            cell.clear();
            rows.emplace_back();
        } else {
            cell += c;
        }
    }
    rows.back().push_back(cell);
    const std::size_t columns = rows.front().size();
    for (const auto& row : rows)
        if (row.size() != columns) {
            why = "every row of an array has the same number of cells";
            return nullptr;
        }
    jov_value* array = jov_value_array(static_cast<int>(rows.size()), static_cast<int>(columns));
    if (!array) {
        why = jov_last_error();
        return nullptr;
    }
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < columns; ++c)
            jov_array_put(array, static_cast<int>(r), static_cast<int>(c), Cell(rows[r][c]));
    return array;
}

std::string NumberText(double number) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.15g", number);
    return text;
}

std::string DateText(double date) {
    jov::com::OleDateParts parts;
    if (!jov::com::OleDateToParts(date, parts)) return NumberText(date);
    char text[32];
    if (parts.hour == 0 && parts.minute == 0 && parts.second == 0)
        std::snprintf(text, sizeof(text), "%04d-%02d-%02d", parts.year, parts.month, parts.day);
    else
        std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02d", parts.year, parts.month, parts.day,
                      parts.hour, parts.minute, parts.second);
    return text;
}

std::string CellText(const jov_value* value) {
    switch (jov_value_kind(value)) {
        case JOV_NUMBER:
        case JOV_INTEGER:
            return NumberText(jov_value_number_of(value));
        case JOV_TEXT:
            return jov_value_text_of(value);
        case JOV_DATE:
            return DateText(jov_value_number_of(value));
        case JOV_BOOL:
            return jov_value_number_of(value) != 0 ? "TRUE" : "FALSE";
        case JOV_ERROR: {
            char text[24];
            std::snprintf(text, sizeof(text), "#ERROR 0x%08x",
                          static_cast<unsigned>(static_cast<long long>(jov_value_number_of(value))));
            return text;
        }
        default:
            return "";
    }
}

}  // namespace

jov_value* ParseArgument(const std::string& text, std::string& why) {
    if (text == "?") return jov_value_empty();
    if (text == "true" || text == "TRUE") return jov_value_bool(1);
    if (text == "false" || text == "FALSE") return jov_value_bool(0);
    if (text.rfind("text:", 0) == 0) return jov_value_text(text.c_str() + 5);
    if (text.rfind("date:", 0) == 0) {
        double date = 0;
        if (ReadDate(text.substr(5), date)) return jov_value_date(date);
        why = "a date is date:YYYY-MM-DD or date:YYYY-MM-DDTHH:MM:SS, not " + text;
        return nullptr;
    }
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']')
        return ParseArray(text.substr(1, text.size() - 2), why);
    double number = 0;
    if (ReadNumber(text, number)) return jov_value_number(number);
    return jov_value_text(text.c_str());
}

std::string ValueText(const jov_value* value) {
    if (jov_value_kind(value) != JOV_ARRAY) return CellText(value) + "\n";
    std::string lines;
    for (int r = 0; r < jov_array_rows(value); ++r) {
        for (int c = 0; c < jov_array_columns(value); ++c) {
            if (c > 0) lines += '\t';
            lines += CellText(jov_array_get(value, r, c));
        }
        lines += '\n';
    }
    return lines;
}

}  // namespace jov::automation
