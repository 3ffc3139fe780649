#include "engine/database/kit/method_expression.h"

#include <regex>

namespace jov::database::kit {

std::string TranslateMethodExpression(const std::string& kitExpression) {
    static const std::regex bitAnd(R"(BIT_AND\s*\(\s*([^,()]+?)\s*,\s*[xX]'([0-9A-Fa-f]{1,15})'\s*\))",
                                   std::regex::icase);
    static const std::regex ifCall(R"(\bIF\s*\()", std::regex::icase);
    std::string result;
    std::string rest = kitExpression;
    std::smatch match;
    while (std::regex_search(rest, match, bitAnd)) {
        const unsigned long long mask = std::stoull(match[2].str(), nullptr, 16);
        result += match.prefix().str() + "(" + match[1].str() + " & " + std::to_string(mask) + ")";
        rest = match.suffix().str();
    }
    result += rest;
    return std::regex_replace(result, ifCall, "iif(");
}

}  // namespace jov::database::kit
