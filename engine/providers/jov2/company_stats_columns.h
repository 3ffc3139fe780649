/*
 * Keeps one set of fields and one column list for two row types, so a shared column is described
 * in a single place. A row type inherits the struct and calls the template with itself as Row; the
 * entries then point at the inherited members as if the row had declared them. Each entry joins a
 * column name, a number, a member, the caller's layouts value and an SQL column name, and some add
 * a flag. The template keeps no state and returns a new vector on each call, which the caller may
 * extend with columns of its own.
 */
#pragma once
// The 31 columns that the company-statistics row and the advanced-statistics row share:
// identity, price statistics, dividend and earnings dates and change percentages. Both rows
// hold them as CCompanyStatsFields and list them with SharedStatsColumns, in the order of the
// server tables, which write `beta` after every other shared column.

#include <vector>

#include "engine/providers/jov2/row_format.h"

// Must be an unambiguous, non-virtual base of Row, or the casts in SharedStatsColumns do not
// compile. A field added here is not part of the shared list until it also gets an entry there.
struct CCompanyStatsFields {
    CRowText companyName;
    // The name float_ ends in an underscore because float is a C++ keyword; its column is still
    // called "float".
    CRowNumber marketcap, beta, week52high, week52low, week52change, sharesOutstanding, float_;
    CRowText Symbol;
    CRowNumber avg10Volume, avg30Volume, day200MovingAvg, day50MovingAvg, employees, ttmEPS, dividendRate,
        dividendYield;
    // These dates are held as text, and their three entries are the ones marked kSqlNullable.
    CRowText nextDividendDate, exDividendDate, nextEarningsDate;
    CRowNumber peRatio, maxChangePercent, year5ChangePercent, year2ChangePercent, year1ChangePercent,
        ytdChangePercent, month6ChangePercent, month3ChangePercent, month1ChangePercent, day5ChangePercent,
        day30ChangePercent;
};

// A member named through &S:: has the type "member of CCompanyStatsFields", while the column holds
// a "member of Row" pointer; the static_cast makes that step from base to derived. The layouts
// value goes unchanged into every entry, so the shared columns cannot differ in their layouts.
template <class Row>
std::vector<CRowColumn<Row>> SharedStatsColumns(unsigned layouts) {
    using S = CCompanyStatsFields;
    // The numbers run from 0 to 30 without a gap, but the place in the list does not give the
    // number: beta has number 3 and stands last. Two SQL names differ from the column name,
    // "floattt" for "float" and "ttmdividendRate" for "dividendRate", so one name cannot be
    // derived from the other.
    return {
        {L"Symbol", 0, static_cast<CRowText Row::*>(&S::Symbol), layouts, L"Symbol", kSqlNotUpdated},
        {L"companyName", 1, static_cast<CRowText Row::*>(&S::companyName), layouts, L"companyName"},
        {L"marketcap", 2, static_cast<CRowNumber Row::*>(&S::marketcap), layouts, L"marketcap"},
        {L"week52high", 4, static_cast<CRowNumber Row::*>(&S::week52high), layouts, L"week52high"},
        {L"week52low", 5, static_cast<CRowNumber Row::*>(&S::week52low), layouts, L"week52low"},
        {L"week52change", 6, static_cast<CRowNumber Row::*>(&S::week52change), layouts, L"week52change"},
        {L"sharesOutstanding", 7, static_cast<CRowNumber Row::*>(&S::sharesOutstanding), layouts,
         L"sharesOutstanding"},
        {L"float", 8, static_cast<CRowNumber Row::*>(&S::float_), layouts, L"floattt"},
        {L"avg10Volume", 9, static_cast<CRowNumber Row::*>(&S::avg10Volume), layouts, L"avg10Volume"},
        {L"avg30Volume", 10, static_cast<CRowNumber Row::*>(&S::avg30Volume), layouts, L"avg30Volume"},
        {L"day200MovingAvg", 11, static_cast<CRowNumber Row::*>(&S::day200MovingAvg), layouts,
         L"day200MovingAvg"},
        {L"day50MovingAvg", 12, static_cast<CRowNumber Row::*>(&S::day50MovingAvg), layouts,
         L"day50MovingAvg"},
        {L"employees", 13, static_cast<CRowNumber Row::*>(&S::employees), layouts, L"employees"},
        {L"ttmEPS", 14, static_cast<CRowNumber Row::*>(&S::ttmEPS), layouts, L"ttmEPS"},
        {L"dividendRate", 15, static_cast<CRowNumber Row::*>(&S::dividendRate), layouts, L"ttmdividendRate"},
        {L"dividendYield", 16, static_cast<CRowNumber Row::*>(&S::dividendYield), layouts, L"dividendYield"},
        {L"nextDividendDate", 17, static_cast<CRowText Row::*>(&S::nextDividendDate), layouts,
         L"nextDividendDate", kSqlNullable},
        {L"exDividendDate", 18, static_cast<CRowText Row::*>(&S::exDividendDate), layouts, L"exDividendDate",
         kSqlNullable},
        {L"nextEarningsDate", 19, static_cast<CRowText Row::*>(&S::nextEarningsDate), layouts,
         L"nextEarningsDate", kSqlNullable},
        {L"peRatio", 20, static_cast<CRowNumber Row::*>(&S::peRatio), layouts, L"peRatio"},
        {L"maxChangePercent", 21, static_cast<CRowNumber Row::*>(&S::maxChangePercent), layouts,
         L"maxChangePercent"},
        {L"year5ChangePercent", 22, static_cast<CRowNumber Row::*>(&S::year5ChangePercent), layouts,
         L"year5ChangePercent"},
        {L"year2ChangePercent", 23, static_cast<CRowNumber Row::*>(&S::year2ChangePercent), layouts,
         L"year2ChangePercent"},
        {L"year1ChangePercent", 24, static_cast<CRowNumber Row::*>(&S::year1ChangePercent), layouts,
         L"year1ChangePercent"},
        {L"ytdChangePercent", 25, static_cast<CRowNumber Row::*>(&S::ytdChangePercent), layouts,
         L"ytdChangePercent"},
        {L"month6ChangePercent", 26, static_cast<CRowNumber Row::*>(&S::month6ChangePercent), layouts,
         L"month6ChangePercent"},
        {L"month3ChangePercent", 27, static_cast<CRowNumber Row::*>(&S::month3ChangePercent), layouts,
         L"month3ChangePercent"},
        {L"month1ChangePercent", 28, static_cast<CRowNumber Row::*>(&S::month1ChangePercent), layouts,
         L"month1ChangePercent"},
        {L"day5ChangePercent", 29, static_cast<CRowNumber Row::*>(&S::day5ChangePercent), layouts,
         L"day5ChangePercent"},
        {L"day30ChangePercent", 30, static_cast<CRowNumber Row::*>(&S::day30ChangePercent), layouts,
         L"day30ChangePercent"},
        {L"beta", 3, static_cast<CRowNumber Row::*>(&S::beta), layouts, L"beta"},
    };
}
