#pragma once
// The rule by which a long setting read from the registry is accepted: a value outside what
// the setting allows is corrected in memory (never written back).

#include <cstdint>
#include <initializer_list>

namespace jov::options {

struct LoadRule {
    enum class Kind : std::uint8_t {
        AsStored,   // taken unchanged
        OnOff,      // anything but 1 becomes 0
        NonZeroOn,  // anything but 0 becomes 1
        Bounds,     // below lo becomes belowValue, above hi becomes aboveValue
        OneOf,      // one of the allowed values is kept, anything else becomes other
        ZeroAs,     // 0 becomes other
        Always,     // the stored value is not used: always other
    };
    Kind kind = Kind::AsStored;
    std::int32_t lo = 0;
    std::int32_t hi = 0;
    std::int32_t belowValue = 0;
    std::int32_t aboveValue = 0;
    std::int32_t other = 0;
    std::int32_t allowed[3] = {0, 0, 0};
    int allowedCount = 0;

    constexpr std::int32_t Apply(std::int32_t v) const {
        switch (kind) {
            case Kind::AsStored:
                return v;
            case Kind::OnOff:
                return v == 1 ? 1 : 0;
            case Kind::NonZeroOn:
                return v != 0 ? 1 : 0;
            case Kind::Bounds:
                return v < lo ? belowValue : (v > hi ? aboveValue : v);
            case Kind::OneOf:
                for (int i = 0; i < allowedCount; ++i)
                    if (allowed[i] == v) return v;
                return other;
            case Kind::ZeroAs:
                return v == 0 ? other : v;
            case Kind::Always:
                return other;
        }
        return v;
    }
};

constexpr std::int32_t kNoLimit = INT32_MAX;

constexpr LoadRule AsStored() { return {}; }
constexpr LoadRule OnOff() { return {.kind = LoadRule::Kind::OnOff}; }
constexpr LoadRule NonZeroOn() { return {.kind = LoadRule::Kind::NonZeroOn}; }
// Values below lo load as lo, values above hi as hi.
constexpr LoadRule Clamp(std::int32_t lo, std::int32_t hi) {
    return {.kind = LoadRule::Kind::Bounds, .lo = lo, .hi = hi, .belowValue = lo, .aboveValue = hi};
}
// Values below lo load as value.
constexpr LoadRule Below(std::int32_t lo, std::int32_t value) {
    return {.kind = LoadRule::Kind::Bounds, .lo = lo, .hi = kNoLimit, .belowValue = value, .aboveValue = 0};
}
// Values outside lo..hi load as value.
constexpr LoadRule Outside(std::int32_t lo, std::int32_t hi, std::int32_t value) {
    return {.kind = LoadRule::Kind::Bounds, .lo = lo, .hi = hi, .belowValue = value, .aboveValue = value};
}
// Values below lo load as belowValue, values above hi as aboveValue.
constexpr LoadRule BelowAbove(std::int32_t lo, std::int32_t belowValue, std::int32_t hi,
                              std::int32_t aboveValue) {
    return {.kind = LoadRule::Kind::Bounds,
            .lo = lo,
            .hi = hi,
            .belowValue = belowValue,
            .aboveValue = aboveValue};
}
// Up to three allowed values; any other loads as other.
constexpr LoadRule OneOf(std::initializer_list<std::int32_t> values, std::int32_t other) {
    LoadRule r{.kind = LoadRule::Kind::OneOf, .other = other};
    for (std::int32_t v : values)
        if (r.allowedCount < 3) r.allowed[r.allowedCount++] = v;
    return r;
}
constexpr LoadRule ZeroAs(std::int32_t value) { return {.kind = LoadRule::Kind::ZeroAs, .other = value}; }
constexpr LoadRule Always(std::int32_t value) { return {.kind = LoadRule::Kind::Always, .other = value}; }

// The validation kinds of a long setting descriptor, as rules.
constexpr LoadRule RuleOfDescriptorKind(std::int32_t kind) {
    switch (kind) {
        case 0:
            return OnOff();
        case 1:
            return Outside(0, 1, 0);
        case 3:
            return Below(0, 0);
        case 4:
            return Outside(0, 22, 0);
        case 5:
            return Outside(0, 8, 0);
        default:
            return AsStored();
    }
}

}  // namespace jov::options
