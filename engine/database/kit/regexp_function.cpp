#define PCRE2_CODE_UNIT_WIDTH 8
#include "engine/database/kit/regexp_function.h"

#include <pcre2.h>

#include <cctype>
#include <memory>

namespace jov::database::kit {
namespace {

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
using CodePtr = std::unique_ptr<pcre2_code, CodeDeleter>;

CodePtr Compile(const std::string& pattern) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    return CodePtr(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                 PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr));
}

void FreeCode(void* code) { pcre2_code_free(static_cast<pcre2_code*>(code)); }

void Regexp(sqlite3_context* context, int, sqlite3_value** args) {
    if (sqlite3_value_type(args[0]) == SQLITE_NULL || sqlite3_value_type(args[1]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    // The compiled pattern lives as long as the statement keeps the same pattern argument.
    auto* code = static_cast<pcre2_code*>(sqlite3_get_auxdata(context, 0));
    if (!code) {
        const auto* pattern = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
        CodePtr compiled = Compile(std::string(pattern, static_cast<size_t>(sqlite3_value_bytes(args[0]))));
        if (!compiled) {
            sqlite3_result_error(context, "invalid regular expression", -1);
            return;
        }
        code = compiled.release();
        sqlite3_set_auxdata(context, 0, code, FreeCode);
        code = static_cast<pcre2_code*>(sqlite3_get_auxdata(context, 0));
        if (!code) {
            sqlite3_result_error_nomem(context);
            return;
        }
    }
    const auto* text = sqlite3_value_text(args[1]);
    const auto length = static_cast<PCRE2_SIZE>(sqlite3_value_bytes(args[1]));
    std::unique_ptr<pcre2_match_context, void (*)(pcre2_match_context*)> matchContext(
        pcre2_match_context_create(nullptr), pcre2_match_context_free);
    std::unique_ptr<pcre2_match_data, void (*)(pcre2_match_data*)> matchData(
        pcre2_match_data_create_from_pattern(code, nullptr), pcre2_match_data_free);
    if (!matchContext || !matchData) {
        sqlite3_result_error_nomem(context);
        return;
    }
    pcre2_set_match_limit(matchContext.get(), kRegexpMatchLimit);
    const int rc = pcre2_match(code, text, length, 0, 0, matchData.get(), matchContext.get());
    sqlite3_result_int(context, rc >= 0 ? 1 : 0);
}

}  // namespace

void RegisterRegexpFunction(sqlite3* db) {
    sqlite3_create_function(db, "regexp", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, Regexp, nullptr,
                            nullptr);
}

bool IsValidPattern(const std::string& utf8Pattern) { return Compile(utf8Pattern) != nullptr; }

std::string LiteralPattern(const std::string& utf8Text) {
    std::string pattern;
    pattern.reserve(utf8Text.size() * 2);
    for (unsigned char c : utf8Text) {
        if (c < 0x80 && !std::isalnum(c)) pattern += '\\';
        pattern += static_cast<char>(c);
    }
    return pattern;
}

}  // namespace jov::database::kit
