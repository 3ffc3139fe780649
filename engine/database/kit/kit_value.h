#pragma once
// One value as the kit stores it: nothing, a 64-bit integer, a double, UTF-8 text or bytes.
// Readers convert as SQLite would, so a column read with another type than it was written
// with still gives a sensible number or text.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace jov::database::kit {

using Blob = std::vector<unsigned char>;

class KitValue {
  public:
    KitValue() = default;
    KitValue(std::int64_t n) : value_(n) {}
    KitValue(int n) : value_(static_cast<std::int64_t>(n)) {}
    KitValue(double x) : value_(x) {}
    KitValue(std::string text) : value_(std::move(text)) {}
    KitValue(const char* text) : value_(std::string(text)) {}
    KitValue(Blob bytes) : value_(std::move(bytes)) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(value_); }
    std::int64_t AsInt64() const;
    double AsDouble() const;
    std::string AsText() const;

    const std::variant<std::monostate, std::int64_t, double, std::string, Blob>& Get() const {
        return value_;
    }
    friend bool operator==(const KitValue&, const KitValue&) = default;

  private:
    std::variant<std::monostate, std::int64_t, double, std::string, Blob> value_;
};

}  // namespace jov::database::kit
