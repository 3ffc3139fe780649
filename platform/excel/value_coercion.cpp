#include "platform/excel/value_coercion.h"

#include <cmath>
#include <cstdlib>

#include "platform/win/text_convert.h"

namespace jov::excel {

std::optional<double> NumberFromText(const std::u16string& text) {
    std::string s = Utf8FromUtf16(text);
    std::size_t begin = s.find_first_not_of(" \t");
    std::size_t end = s.find_last_not_of(" \t");
    if (begin == std::string::npos) return std::nullopt;
    s = s.substr(begin, end - begin + 1);
    bool percent = !s.empty() && s.back() == '%';
    if (percent) s.pop_back();
    if (!s.empty() &&
        (std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-' || s[0] == '+' || s[0] == '.')) {
        char* stop = nullptr;
        double value = std::strtod(s.c_str(), &stop);
        if (stop && *stop == '\0' && stop != s.c_str() && std::isfinite(value))
            return percent ? value / 100.0 : value;
    }
    if (percent) return std::nullopt;
    return DateValue(text);
}

std::optional<ExcelValue> CoerceValue(const ExcelValue& value, int typeMask, bool excel12) {
    if (value.Is(ValueKind::kArray)) {
        if (typeMask & xltypeMulti) return value;
        if (value.elements.empty()) return std::nullopt;
        return CoerceValue(value.elements.front(), typeMask, excel12);
    }
    auto wants = [typeMask](WORD type) { return (typeMask & type) != 0; };
    switch (value.kind) {
        case ValueKind::kNumber:
            if (wants(xltypeNum)) return value;
            if (wants(xltypeInt)) {
                double t = std::trunc(value.number);
                double limit = excel12 ? 2147483647.0 : 32767.0;
                if (t >= -limit - 1 && t <= limit) return ExcelValue::Int(static_cast<int>(t));
            }
            if (wants(xltypeStr)) return ExcelValue::TextUtf8(GeneralNumberText(value.number));
            if (wants(xltypeBool)) return ExcelValue::Bool(value.number != 0.0);
            break;
        case ValueKind::kInt:
            if (wants(xltypeInt)) return value;
            if (wants(xltypeNum)) return ExcelValue::Number(value.code);
            if (wants(xltypeStr)) return ExcelValue::TextUtf8(std::to_string(value.code));
            if (wants(xltypeBool)) return ExcelValue::Bool(value.code != 0);
            break;
        case ValueKind::kText: {
            if (wants(xltypeStr)) return value;
            std::optional<double> number = NumberFromText(value.text);
            if (number && wants(xltypeNum)) return ExcelValue::Number(*number);
            if (number && wants(xltypeInt))
                return CoerceValue(ExcelValue::Number(*number), xltypeInt, excel12);
            if (wants(xltypeBool)) {
                std::string upper = value.TextUtf8();
                for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                if (upper == "TRUE" || upper == "FALSE") return ExcelValue::Bool(upper == "TRUE");
            }
            break;
        }
        case ValueKind::kBool:
            if (wants(xltypeBool)) return value;
            if (wants(xltypeNum)) return ExcelValue::Number(value.boolean ? 1.0 : 0.0);
            if (wants(xltypeInt)) return ExcelValue::Int(value.boolean ? 1 : 0);
            if (wants(xltypeStr)) return ExcelValue::TextUtf8(value.boolean ? "TRUE" : "FALSE");
            break;
        case ValueKind::kError:
            if (wants(xltypeErr)) return value;
            break;
        case ValueKind::kNil:
        case ValueKind::kMissing:
            // An empty cell reads as 0, an empty text or FALSE, whichever is asked for.
            if (wants(xltypeNil)) return ExcelValue::Nil();
            if (wants(xltypeNum)) return ExcelValue::Number(0.0);
            if (wants(xltypeInt)) return ExcelValue::Int(0);
            if (wants(xltypeStr)) return ExcelValue::Text({});
            if (wants(xltypeBool)) return ExcelValue::Bool(false);
            break;
        case ValueKind::kArray:
        case ValueKind::kReference:
            break;
    }
    return std::nullopt;
}

}  // namespace jov::excel
