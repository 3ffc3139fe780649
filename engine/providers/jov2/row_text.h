#pragma once
// The text rules every own-service row shares: how a tab-separated line splits into columns,
// how a column reads as a number or an integer, and how a value is quoted for the service's
// server-side tables.

#include <cstdint>
#include <string_view>

#include "platform/win/cstring.h"

// How a line whose first character is a tab is read: most rows read nothing of it, a few read
// an empty column 0 and go on.
enum class LeadingTab { ReadsNothing, ReadsEmptyColumn };

// Calls visit(columnNumber, text) for each column of the line, from 0, until `limit` columns
// were read (a limit of 0 or below reads every column). A column ends at the next tab, the last
// one at the line feed; text after the last delimiter without a line feed is not a column. A
// line without a tab reads nothing.
template <class Visit>
void ForEachRowColumn(std::wstring_view line, int limit, LeadingTab leadingTab, Visit&& visit) {
    size_t separator = line.find(L'\t');
    if (separator == std::wstring_view::npos) return;
    if (separator == 0 && leadingTab == LeadingTab::ReadsNothing) return;
    size_t start = 0;
    for (int column = 0; limit <= 0 || column < limit; ++column) {
        visit(column, line.substr(start, separator - start));
        start = separator + 1;
        if (start >= line.size()) return;
        separator = line.find(L'\t', start);
        if (separator == std::wstring_view::npos) separator = line.find(L'\n', start);
        if (separator == std::wstring_view::npos) return;
    }
}

// A number column: grouped, currency and accounting forms are read ("1,234.5", "$7", "(12)");
// a text that is no number gives 0. A carriage return that ends the line is not part of the
// number, so the last column of a CR LF line reads like any other.
double ReadRowNumber(std::wstring_view text);
// An integer column: the C library's leading-digits reading (leading blanks, a sign, digits up
// to the first other character, 0 without digits), taking thousands commas in groups of three
// as numbers do, so "12,500" is 12500.
std::int32_t ReadRowInteger(std::wstring_view text);
// A boolean column: true only for the exact text "true".
bool ReadRowBool(std::wstring_view text);

// A value as a single-quoted literal of the server's SQL dialect: single quotes doubled and,
// since the dialect also escapes with backslashes, backslashes doubled, so that no value can end
// its literal early.
CString SqlLiteral(const CString& value);

// The server value of a cleaned text: no blanks at the ends, no single quote, at most 40
// characters.
CString CleanServerText(const CString& text);
