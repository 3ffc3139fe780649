#include "engine/settings/lookback_start.h"

#include <algorithm>

namespace jov::options {

std::int32_t LookbackLength(std::int32_t kind, std::int32_t fieldId, std::int32_t p0, std::int32_t p1,
                            std::int32_t p2, std::int32_t p3,
                            const std::function<std::int32_t(std::int32_t)>& option) {
    // A parameter, or the option (or fixed number) when the parameter is 0.
    auto orOption = [&](std::int32_t p, std::int32_t id) { return p != 0 ? p : option(id); };
    auto orValue = [](std::int32_t p, std::int32_t v) { return p != 0 ? p : v; };
    switch (kind) {
        case 1:
        case 27:
        case 42:
            return orOption(p0, 58);
        case 2:
            return orOption(p0, 36);
        case 3:
            return orOption(p0, 37);
        case 4:
        case 5:
            return orValue(p0, 14);
        case 6:
            return orOption(p0, 226);
        case 7:
        case 18:
        case 43:
            return orValue(p1, 26) + orValue(p2, 9) + 100;
        case 8:
            return orOption(p0, 70);
        case 9:
            return orOption(p0, 74);
        case 10:
            return orOption(p0, 46);
        case 11:
            return orOption(p0, 74) + (p1 > 0 ? p0 : 0);
        case 12:
            return orOption(p0, 80) + orOption(p1, 81) + orOption(p2, 82);
        case 13:
            return orOption(p0, 83);
        case 14:
        case 45:
            return orOption(p0, 84) + 1;
        case 15:
        case 47:
            return p0 * 3;
        case 16:
            return orValue(p0, 100);
        case 17:
            return orOption(p0, 121) + 1;
        case 19:
            return orOption(p0, 136) + orOption(p1, 137);
        case 20:
            return orOption(p0, 138);
        case 21:
            return orOption(p0, 148) + option(149) + 100;
        case 22:
            return orOption(p0, 152);
        case 23:
            return orOption(p0, 153);
        case 24:
        case 28:
            return orOption(p0, 155) + orOption(p1, 156) + orOption(p2, 157);
        case 26:
            return orOption(p0, 157);
        case 29:
        case 46:
            return orOption(p0, 159) + orOption(p1, 160);
        case 30:
            return orOption(p0, 163);
        case 31:
            return orValue(p0, 1);
        case 33:
            return orOption(p0, 164);
        case 34:
            return orOption(p0, 170);
        case 35:
            return (orOption(p0, 178) + orOption(p1, 179) + orOption(p2, 180)) * 2;
        case 36:
            return orOption(p0, 187);
        case 38:
            return orOption(p0, 199);
        case 40:
            return orOption(p0, 246);
        case 44:
            return orOption(p0, 299);
        case 48:
            return std::max(orValue(p0, 9), p1) + orValue(p2, 13) + (p3 == 0 ? 133 : p2 + 100);
        case 49:
            return orOption(p0, 413);
        case 50:
            return orOption(p0, 448);
        case 51:
            return p2 != 0 ? p2 : orOption(p0, 453) + option(455);
        case 52:
            return orOption(p0, 460);
        default:
            break;
    }
    // No indicator kind that decides: a few plain fields carry their own period.
    switch (fieldId) {
        case 10008:
            return option(38);
        case 10009:
            return option(39);
        case 10017:
            return option(36);
        case 10018:
            return option(37);
        case 10019:
            return option(44);
        case 10020:
            return option(45);
        default:
            return 0;
    }
}

std::int32_t ComputeLookbackStart(std::int32_t kind, std::int32_t fieldId, wchar_t period, std::int32_t start,
                                  std::int32_t p0, std::int32_t p1, std::int32_t p2, std::int32_t p3,
                                  const std::function<std::int32_t(std::int32_t)>& option) {
    const std::int32_t length = LookbackLength(kind, fieldId, p0, p1, p2, p3, option);
    if (length == 0) return start;
    if (start < 0) return start - length - 5;
    const double factor = period == L'W' ? 7.0 : period == L'M' ? 31.0 : 1.5;
    return start - static_cast<std::int32_t>(length * factor);
}

}  // namespace jov::options
