#include "engine/database/kit/kit_value.h"

#include <cstdio>
#include <cstdlib>

namespace jov::database::kit {

std::int64_t KitValue::AsInt64() const {
    if (auto* n = std::get_if<std::int64_t>(&value_)) return *n;
    if (auto* x = std::get_if<double>(&value_)) return static_cast<std::int64_t>(*x);
    if (auto* text = std::get_if<std::string>(&value_)) return std::strtoll(text->c_str(), nullptr, 10);
    return 0;
}

double KitValue::AsDouble() const {
    if (auto* x = std::get_if<double>(&value_)) return *x;
    if (auto* n = std::get_if<std::int64_t>(&value_)) return static_cast<double>(*n);
    if (auto* text = std::get_if<std::string>(&value_)) return std::strtod(text->c_str(), nullptr);
    return 0.0;
}

std::string KitValue::AsText() const {
    if (auto* text = std::get_if<std::string>(&value_)) return *text;
    if (auto* n = std::get_if<std::int64_t>(&value_)) return std::to_string(*n);
    if (auto* x = std::get_if<double>(&value_)) {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.15g", *x);
        return buffer;
    }
    if (auto* bytes = std::get_if<Blob>(&value_)) return std::string(bytes->begin(), bytes->end());
    return {};
}

}  // namespace jov::database::kit
