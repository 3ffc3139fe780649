// The quote record's updates from the own data service's market list rows: the quote row, the
// statistics row and the company-information row, applied in that order by the service's
// streaming thread.

#include <cmath>

#include "engine/core/date_helpers.h"
#include "engine/providers/jov2/raw_quote_jov2_company_info.h"
#include "engine/providers/jov2/raw_quote_jov2_quote.h"
#include "engine/providers/jov2/raw_quote_jov2_stats.h"
#include "engine/quotes/issue_type_names.h"
#include "engine/quotes/quote2.h"
#include "engine/settings/market_time.h"

namespace {

// Writes a present column.
void SetPresent(CQuote2& record, int fieldId, const CRowNumber& column, bool& changed) {
    if (column.present) record.SetValue(fieldId, column.value, changed);
}

// Writes a UTC date converted to exchange time, when there is one.
void SetMarketTime(CQuote2& record, int fieldId, double utcDate, bool& changed) {
    if (utcDate > 0) record.SetValue(fieldId, jov::options::ConvertUtcToMarketTime(utcDate), changed);
}

void SetPresentText(CQuote2& record, int fieldId, const CRowText& column, bool& changed) {
    if (column.present) record.SetText(fieldId, column.value, changed);
}

// A date text as a whole day number; 0 for an empty or unreadable text.
void SetPresentDay(CQuote2& record, int fieldId, const CRowText& column, bool& changed) {
    if (column.present) record.SetValue(fieldId, std::floor(ParseDateText(column.value, CString())), changed);
}

}  // namespace

bool CQuote2::UpdateFromServiceQuote(const CRawQuoteJOV2Quote* row) {
    if (!row) return false;
    NoteFirstUpdate();
    notFoundTries = 0;
    bool changed = false;
    SetPresent(*this, 102, row->open, changed);
    SetPresent(*this, 103, row->high, changed);
    SetPresent(*this, 104, row->low, changed);
    if (row->lastPrice > 0) SetValue(100, row->lastPrice, changed);
    SetMarketTime(*this, 106, row->lastPriceTime, changed);
    SetPresent(*this, 109, row->avgTotalVolume, changed);
    if (row->latestVolume.present) {
        SetValue(105, row->latestVolume.value, changed);
        const double average = GetValue(109);
        if (average > 0 && row->latestVolume.value > 0)
            SetValue(148, (row->latestVolume.value - average) / average * 100, changed);
    }
    SetValue(121, row->lastSize, changed);
    SetPresent(*this, 114, row->previousClose, changed);
    SetPresent(*this, 101, row->change, changed);
    SetPresent(*this, 115, row->changePercent, changed);
    SetPresent(*this, 107, row->iexBidPrice, changed);
    SetPresent(*this, 123, row->iexBidSize, changed);
    SetPresent(*this, 108, row->iexAskPrice, changed);
    SetDifference(140, GetValue(108), GetValue(107), changed);
    SetValue(312, (GetValue(108) + GetValue(107)) * 0.5, changed);
    SetPresent(*this, 122, row->iexAskSize, changed);
    SetPresent(*this, 228, row->marketCap, changed);
    SetPresent(*this, 116, row->peRatio, changed);
    SetPresent(*this, 111, row->week52High, changed);
    SetPresent(*this, 110, row->week52Low, changed);
    SetPresent(*this, 263, row->ytdChange, changed);
    SetMarketTime(*this, 317, row->highTimeDate, changed);
    SetMarketTime(*this, 318, row->lowTimeDate, changed);
    SetPresent(*this, 319, row->iexOpen, changed);
    SetMarketTime(*this, 320, row->iexOpenTimeDate, changed);
    SetMarketTime(*this, 321, row->lastTradeTimeDate, changed);
    SetPresent(*this, 322, row->iexClose, changed);
    SetMarketTime(*this, 323, row->iexCloseTimeDate, changed);
    SetPresent(*this, 324, row->OddLotDelayedPrice, changed);
    SetMarketTime(*this, 325, row->oddLotDelayedPriceTimeDate, changed);
    SetPresent(*this, 326, row->previousVolume, changed);
    if (row->Volume.present) SetValue(327, row->iexVolume.value, changed);
    if (row->isUSMarketOpen.present) SetValue(225, row->isUSMarketOpen.value, changed);
    SetPresentText(*this, 187, row->currency, changed);
    SetDifference(138, GetValue(103), GetValue(104), changed);
    return CompleteUpdate(changed);
}

bool CQuote2::UpdateFromServiceStats(const CRawQuoteJOV2Stats* row) {
    if (!row) return false;
    NoteFirstUpdate();
    bool changed = false;
    SetPresentText(*this, 112, row->companyName, changed);
    // The quote row's market capitalisation stands; the statistics only fill a missing one.
    if (row->marketcap.present && GetValue(228) == 0) SetValue(228, row->marketcap.value, changed);
    SetPresent(*this, 174, row->beta, changed);
    SetPresent(*this, 111, row->week52highSplitAdjustOnly, changed);
    SetPresent(*this, 110, row->week52lowSplitAdjustOnly, changed);
    SetPresent(*this, 237, row->week52change, changed);
    SetPresent(*this, 168, row->dividendRate, changed);
    SetPresent(*this, 117, row->dividendYield, changed);
    SetPresentDay(*this, 170, row->exDividendDate, changed);
    SetPresentDay(*this, 169, row->nextDividendDate, changed);
    SetPresentDay(*this, 304, row->nextEarningsDate, changed);
    SetPresent(*this, 120, row->sharesOutstanding, changed);
    SetPresent(*this, 239, row->float_, changed);
    SetPresent(*this, 249, row->ttmEPS, changed);
    SetPresent(*this, 257, row->day200MovingAvg, changed);
    SetPresent(*this, 258, row->day50MovingAvg, changed);
    SetPresent(*this, 260, row->year5ChangePercent, changed);
    SetPresent(*this, 261, row->year2ChangePercent, changed);
    SetPresent(*this, 262, row->year1ChangePercent, changed);
    SetPresent(*this, 263, row->ytdChangePercent, changed);
    SetPresent(*this, 264, row->month6ChangePercent, changed);
    SetPresent(*this, 265, row->month3ChangePercent, changed);
    SetPresent(*this, 266, row->month1ChangePercent, changed);
    SetPresent(*this, 267, row->day5ChangePercent, changed);
    SetPresent(*this, 268, row->day30ChangePercent, changed);
    SetPresent(*this, 303, row->employees, changed);
    SetPresent(*this, 124, row->peRatio, changed);
    SetPresent(*this, 329, row->week52high, changed);
    SetPresent(*this, 330, row->week52low, changed);
    SetPresent(*this, 328, row->nextDividendRate, changed);
    // Statistics leave the status and the last-update time as they are.
    if (changed) NotifyAttachedViews();
    return changed && IsRequested();
}

bool CQuote2::UpdateFromServiceInfo(const CRawQuoteJOV2CompanyInfo* row) {
    if (!row) return false;
    NoteFirstUpdate();
    bool changed = false;
    SetPresentText(*this, 112, row->securityName, changed);
    SetPresentText(*this, 113, row->exchange, changed);
    SetPresentText(*this, 299, row->industry, changed);
    SetPresentText(*this, 300, row->sector, changed);
    SetPresentText(*this, 301, row->website, changed);
    SetPresentText(*this, 302, row->CEO, changed);
    if (row->issueType.present) {
        CString issueType;
        GetIssueTypeName(row->issueType.value, issueType);
        SetText(166, issueType, changed);
    }
    if (row->employees.present) SetValue(303, row->employees.value, changed);
    if (row->PrimarySICCode.present) SetValue(182, row->PrimarySICCode.value, changed);
    const struct {
        int fieldId;
        const CRowText& column;
    } address[] = {{331, row->Address1}, {332, row->Address2}, {333, row->State}, {334, row->City},
                   {335, row->Zip},      {336, row->Country},  {337, row->Phone}};
    for (const auto& line : address) SetPresentText(*this, line.fieldId, line.column, changed);
    if (changed) NotifyAttachedViews();
    return changed && IsRequested();
}
