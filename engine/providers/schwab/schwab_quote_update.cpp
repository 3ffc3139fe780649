// The quote record's updates from Schwab records, polled or streamed: the members every record
// shares, then each asset kind's own.

#include <cmath>

#include "engine/core/date_helpers.h"
#include "engine/core/number_helpers.h"
#include "engine/providers/schwab/schwab_info.h"
#include "engine/providers/schwab/schwab_quote_records.h"
#include "engine/quotes/quote2.h"

namespace {

constexpr int kR4 = 4;  // prices, changes and ratios keep four decimals
// A negative count tells SetNumber to store the value as it arrived. Zero can't serve for that,
// because it is a real request: the total volume is rounded to a whole number with it.
constexpr int kUnrounded = -1;

// Copies one optional number into the quote field with the given id. The changed flag is passed by
// reference through every setter of an update, so one flag speaks for the whole record.
void SetNumber(CQuote2& quote, int fieldId, const COptionalDouble& number, int decimals, bool& changed) {
    // A number the record does not carry leaves the stored value alone. This lets a record with
    // only a few members, such as a streamed one, update just those fields without wiping the
    // others.
    if (!number.Carried()) return;
    // With kR4 a price of 12.34567 is stored as 12.3457; with kUnrounded it stays 12.34567.
    quote.SetValue(fieldId, decimals >= 0 ? RoundToDecimals(number.value, decimals) : number.value, changed);
}

// Stores a millisecond stamp as a market-time OLE date. A carried stamp of 0, or one too small to
// be milliseconds, converts to 0 and so overwrites an earlier time, while a stamp that is not
// carried leaves it.
void SetMillis(CQuote2& quote, int fieldId, const COptionalDouble& millis, bool& changed) {
    if (millis.Carried()) quote.SetValue(fieldId, MillisecondsToMarketTime(millis.value), changed);
}

void SetString(CQuote2& quote, int fieldId, const COptionalText& text, bool& changed) {
    // Presence alone decides here, so a text that is present but empty replaces the stored one.
    if (text.present) quote.SetText(fieldId, text.value, changed);
}

// A date text: its first 10 characters when it has at least 10, else no date.
void SetDateText(CQuote2& quote, int fieldId, const COptionalText& text, bool& changed) {
    // An absent date keeps the stored one, whereas a present text shorter than 10 characters
    // stores 0 and so clears it.
    if (!text.present) return;
    // Cutting to 10 characters drops a time of day: "2024-06-21T00:00:00Z" is parsed as
    // "2024-06-21".
    const double date = text.value.GetLength() >= 10 ? ParseDateText(text.value.Left(10), CString()) : 0;
    quote.SetValue(fieldId, date, changed);
}

// The expiry of an OCC option symbol (root padded to six, then YYMMDD): whole days, 0 for none.
double OptionSymbolExpiry(const CString& symbol) {
    // Reads up to two digits starting at the given index and stops at the first other character,
    // giving 0 when there is no digit.
    auto number = [&](int at) {
        int value = 0;
        // The length test stands before the character access, so a symbol shorter than the option
        // layout is never read past its end.
        for (int i = at; i < at + 2 && i < symbol.GetLength() && symbol[i] >= L'0' && symbol[i] <= L'9'; ++i)
            value = value * 10 + (symbol[i] - L'0');
        return value;
    };
    // The offsets count from the padded root: in "XYZ   240621C00190000" the digits at 6, 8 and 10
    // give 24, 06 and 21, which is 21 June 2024. A root without its padding would shift the digits
    // away from these positions.
    const int year = number(6), month = number(8), day = number(10);
    // Two-digit years turn at 30: 29 becomes 2029 and 30 becomes 1930.
    const double date = OleDateFromParts(year < 30 ? 2000 + year : 1900 + year, month, day, 0, 0, 0);
    // The caller takes 0 as "no expiry", so a result that is not positive is folded into it.
    return date > 0 ? std::floor(date) : 0;
}

// The end of every asset-kind update: the views hear of a change; only a requested quote
// reports one.
bool ReportChange(CQuote2& quote, bool changed) {
    // The views are told before the requested test, so they also hear of changes to a quote for
    // which the function then returns false.
    if (changed) quote.NotifyAttachedViews();
    return changed && quote.IsRequested();
}

}  // namespace

// Every asset-kind update calls this first and goes on to its own fields only when it returns
// true. On false the caller returns the changed flag at once, so that flag must already be final
// here. The finish argument is true for the market quotes and false for fundamentals, which skip
// the closing steps.
bool CQuote2::UpdateFromSchwabCommon(const CRawQuoteSchwabBase& record, bool& changed, bool finish) {
    NoteFirstUpdate();
    const CSchwabInfo* holder = GetSchwabHolder();
    // An asset type is refused only when the record names one and a Schwab holder exists to ask.
    // Without either, the record is accepted unless it is marked not found.
    const bool refused = record.assetMainType.present && holder &&
                         !holder->IsAssetTypeServed(record.assetMainType.value, true);
    // A symbol Schwab does not know, like an asset type the account is not served, leaves the
    // quote not found: its "Symbol not found" text never becomes the quote's name.
    if (refused || record.notFound) {
        // Only the move into the not-found state counts as a change, so repeated answers for the
        // same unknown symbol do not report one each time.
        if (GetStatus() != kQuoteStatusNotFound) {
            SetNotFoundNow();
            changed = true;
        }
        // This path does not reach ReportChange, so the rule that only a requested quote reports a
        // change is applied here as well.
        if (!IsRequested()) changed = false;
        return false;
    }
    SetString(*this, 166, record.assetMainType, changed);
    SetNumber(*this, 107, record.bidPrice, kR4, changed);
    SetNumber(*this, 108, record.askPrice, kR4, changed);
    SetNumber(*this, 100, record.lastPrice, kR4, changed);
    SetNumber(*this, 123, record.bidSize, kUnrounded, changed);
    SetNumber(*this, 122, record.askSize, kUnrounded, changed);
    SetNumber(*this, 105, record.totalVolume, 0, changed);
    SetNumber(*this, 121, record.lastSize, kUnrounded, changed);
    SetNumber(*this, 103, record.highPrice, kR4, changed);
    SetNumber(*this, 104, record.lowPrice, kR4, changed);
    SetNumber(*this, 114, record.closePrice, kR4, changed);
    SetNumber(*this, 102, record.openPrice, kR4, changed);
    SetNumber(*this, 101, record.netChange, kR4, changed);
    SetNumber(*this, 115, record.netPercentChange, kR4, changed);
    SetNumber(*this, 111, record.high52Week, kR4, changed);
    SetNumber(*this, 110, record.low52Week, kR4, changed);
    SetString(*this, 113, record.exchangeName, changed);
    SetString(*this, 112, record.description, changed);
    SetString(*this, 270, record.cusip, changed);
    SetNumber(*this, 359, record.mark, kUnrounded, changed);
    SetNumber(*this, 360, record.markChange, kUnrounded, changed);
    SetNumber(*this, 361, record.markPercentChange, kUnrounded, changed);
    // The open is read back from the quote, after the record's own open was stored above, so a
    // record with only a last price is compared with the open already known. An open of 0 counts
    // as unknown and leaves field 149 as it was.
    if (record.lastPrice.Carried() && GetValue(102) != 0) {
        // Follows the price; a move of the open alone is no change of the quote.
        bool followChanged = false;
        // The last price is rounded as it was for field 100, so the difference agrees with the
        // stored price.
        SetDifference(149, RoundToDecimals(record.lastPrice.value, kR4), GetValue(102), followChanged);
    }
    SetMillis(*this, 106, record.tradeTime, changed);
    if (finish) {
        StampUpdate(changed);
        // Bid and ask come from the quote and not from the record, since a record may carry one
        // side only. With a stored bid of 10.00 and a new ask of 10.10, the midpoint in field 312
        // becomes 10.05. This has to run after the prices above are stored.
        const double bid = GetValue(107), ask = GetValue(108);
        SetDifference(140, ask, bid, changed);
        // High and low are likewise the stored values, so the range stays right when only one of
        // them arrives.
        SetDifference(138, GetValue(103), GetValue(104), changed);
        SetValue(312, (ask + bid) / 2, changed);
        // Runs last, when the derived fields are set and the flag covers them too.
        FinishUpdate(changed);
    }
    return true;
}

// Several ids written here, among them 124, 168, 117, 118, 120 and 271, are also written by the
// fundamentals update, so the later of the two records wins. Keep the rounding of such a field
// equal in both, or its value would flip between two forms.
bool CQuote2::UpdateFromSchwabEquity(const CRawQuoteSchwabEquity& record) {
    bool changed = false;
    if (!UpdateFromSchwabCommon(record, changed, true)) return changed;
    // The flag is stored as the number 1 or 0; an absent flag keeps the earlier value.
    if (record.isShortable.present) SetValue(210, record.isShortable.value ? 1 : 0, changed);
    SetNumber(*this, 124, record.peRatio, kR4, changed);
    SetNumber(*this, 168, record.divAmount, kR4, changed);
    SetNumber(*this, 117, record.divYield, kR4, changed);
    SetNumber(*this, 167, record.divPayAmount, kUnrounded, changed);
    // The dividend and earnings dates arrive as texts and go through SetDateText, while the trade,
    // bid and ask times further down are millisecond stamps and need SetMillis.
    SetDateText(*this, 170, record.divExDate, changed);
    SetDateText(*this, 169, record.divPayDate, changed);
    SetDateText(*this, 362, record.declarationDate, changed);
    SetDateText(*this, 364, record.nextDivExDate, changed);
    SetDateText(*this, 365, record.nextDivPayDate, changed);
    SetDateText(*this, 366, record.lastEarningsDate, changed);
    SetNumber(*this, 118, record.eps, kR4, changed);
    SetNumber(*this, 271, record.avg10DaysVolume, kUnrounded, changed);
    SetNumber(*this, 155, record.regularMarketLastPrice, kR4, changed);
    SetNumber(*this, 356, record.regularMarketLastSize, kR4, changed);
    SetNumber(*this, 146, record.regularMarketNetChange, kR4, changed);
    SetNumber(*this, 357, record.regularMarketPercentChange, kR4, changed);
    SetNumber(*this, 145, record.nAV, kUnrounded, changed);
    SetNumber(*this, 120, record.sharesOutstanding, kUnrounded, changed);
    SetMillis(*this, 358, record.regularMarketTradeTime, changed);
    SetMillis(*this, 223, record.bidTime, changed);
    SetMillis(*this, 224, record.askTime, changed);
    return ReportChange(*this, changed);
}

bool CQuote2::UpdateFromSchwabOption(const CRawQuoteSchwabOption& record) {
    bool changed = false;
    if (!UpdateFromSchwabCommon(record, changed, true)) return changed;
    // The expiry is taken from the quote's own symbol, not from the record's expiration members,
    // and only when the record has a description. A symbol that yields no date leaves field 156
    // untouched.
    if (record.description.present) {
        const double expiry = OptionSymbolExpiry(GetSymbol());
        if (expiry > 0) SetValue(156, expiry, changed);
    }
    SetNumber(*this, 139, record.openInterest, kUnrounded, changed);
    // Volatility, strike and the greeks keep four decimals, so a gamma of 0.01234 is stored as
    // 0.0123.
    SetNumber(*this, 152, record.volatility, kR4, changed);
    SetNumber(*this, 141, record.strikePrice, kR4, changed);
    SetNumber(*this, 157, record.daysToExpiration, kUnrounded, changed);
    SetNumber(*this, 204, record.delta, kR4, changed);
    SetNumber(*this, 205, record.gamma, kR4, changed);
    SetNumber(*this, 207, record.theta, kR4, changed);
    SetNumber(*this, 206, record.vega, kR4, changed);
    SetNumber(*this, 208, record.rho, kR4, changed);
    SetString(*this, 355, record.contractType, changed);
    SetString(*this, 353, record.underlying, changed);
    SetNumber(*this, 367, record.moneyIntrinsicValue, kUnrounded, changed);
    SetNumber(*this, 369, record.theoreticalOptionValue, kUnrounded, changed);
    SetNumber(*this, 370, record.impliedYield, kUnrounded, changed);
    SetNumber(*this, 368, record.multiplier, kUnrounded, changed);
    SetNumber(*this, 377, record.timeValue, kUnrounded, changed);
    return ReportChange(*this, changed);
}

bool CQuote2::UpdateFromSchwabFuture(const CRawQuoteSchwabFuture& record) {
    bool changed = false;
    if (!UpdateFromSchwabCommon(record, changed, true)) return changed;
    SetNumber(*this, 139, record.openInterest, kUnrounded, changed);
    // Fields 223 and 224 hold the bid and ask times for equities as well, so readers of these ids
    // need not know the asset kind.
    SetMillis(*this, 223, record.bidTime, changed);
    SetMillis(*this, 224, record.askTime, changed);
    return ReportChange(*this, changed);
}

bool CQuote2::UpdateFromSchwabFutureOption(const CRawQuoteSchwabFutureOption& record) {
    bool changed = false;
    if (!UpdateFromSchwabCommon(record, changed, true)) return changed;
    SetNumber(*this, 139, record.openInterest, kUnrounded, changed);
    return ReportChange(*this, changed);
}

// Forex adds no field of its own: what the shared step stores is all the quote takes from the
// record.
bool CQuote2::UpdateFromSchwabForex(const CRawQuoteSchwabForex& record) {
    bool changed = false;
    if (!UpdateFromSchwabCommon(record, changed, true)) return changed;
    return ReportChange(*this, changed);
}

bool CQuote2::UpdateFromSchwabFundamental(const CRawQuoteSchwabFundamental& record) {
    bool changed = false;
    // Passing false skips the update stamp, the spread, range and midpoint, and FinishUpdate. The
    // shared members the record does carry, such as the description or the 52-week range, are
    // still stored.
    if (!UpdateFromSchwabCommon(record, changed, false)) return changed;
    // One table row: the quote field, the record member that feeds it and its rounding. The
    // pointer to member names a field of the class, not of one record, so the static tables can
    // serve every call.
    struct Rounded {
        int fieldId;
        const COptionalDouble CRawQuoteSchwabFundamental::*number;
        int decimals;
    };
    static const Rounded kNumbers[] = {{124, &CRawQuoteSchwabFundamental::peRatio, kR4},
                                       {168, &CRawQuoteSchwabFundamental::dividendAmount, kR4},
                                       {117, &CRawQuoteSchwabFundamental::dividendYield, kR4},
                                       {167, &CRawQuoteSchwabFundamental::dividendPayAmount, kUnrounded},
                                       {363, &CRawQuoteSchwabFundamental::dividendFreq, kUnrounded}};
    // The dot binds tighter than the pointer-to-member operator, so the expression picks the
    // member named by entry.number out of record.
    for (const Rounded& entry : kNumbers)
        SetNumber(*this, entry.fieldId, record.*entry.number, entry.decimals, changed);
    // dividendDate goes to field 170, which the equity update fills from divExDate.
    SetDateText(*this, 170, record.dividendDate, changed);
    SetDateText(*this, 169, record.dividendPayDate, changed);
    SetDateText(*this, 362, record.declarationDate, changed);
    SetDateText(*this, 364, record.nextDividendDate, changed);
    SetDateText(*this, 365, record.nextDividendPayDate, changed);
    // Only eps is rounded in this table, matching the equity update. A new number needs a row here
    // besides its entry in the header's list, since the list only declares the member; dtnVolume
    // and fundLeverageFactor, for instance, have no row and are not copied.
    static const Rounded kLater[] = {{118, &CRawQuoteSchwabFundamental::eps, kR4},
                                     {228, &CRawQuoteSchwabFundamental::marketCap, kUnrounded},
                                     {174, &CRawQuoteSchwabFundamental::beta, kUnrounded},
                                     {109, &CRawQuoteSchwabFundamental::avg1DayVolume, kUnrounded},
                                     {120, &CRawQuoteSchwabFundamental::sharesOutstanding, kUnrounded},
                                     {129, &CRawQuoteSchwabFundamental::pbRatio, kUnrounded},
                                     {134, &CRawQuoteSchwabFundamental::pegRatio, kUnrounded},
                                     {240, &CRawQuoteSchwabFundamental::returnOnEquity, kUnrounded},
                                     {254, &CRawQuoteSchwabFundamental::returnOnAssets, kUnrounded},
                                     {249, &CRawQuoteSchwabFundamental::epsTTM, kUnrounded},
                                     {271, &CRawQuoteSchwabFundamental::avg10DaysVolume, kUnrounded},
                                     {272, &CRawQuoteSchwabFundamental::avg3MonthVolume, kUnrounded},
                                     {273, &CRawQuoteSchwabFundamental::prRatio, kUnrounded},
                                     {274, &CRawQuoteSchwabFundamental::pcfRatio, kUnrounded},
                                     {275, &CRawQuoteSchwabFundamental::quickRatio, kUnrounded},
                                     {276, &CRawQuoteSchwabFundamental::currentRatio, kUnrounded},
                                     {277, &CRawQuoteSchwabFundamental::grossMarginTTM, kUnrounded},
                                     {278, &CRawQuoteSchwabFundamental::grossMarginMRQ, kUnrounded},
                                     {279, &CRawQuoteSchwabFundamental::netProfitMarginTTM, kUnrounded},
                                     {280, &CRawQuoteSchwabFundamental::netProfitMarginMRQ, kUnrounded},
                                     {281, &CRawQuoteSchwabFundamental::operatingMarginTTM, kUnrounded},
                                     {282, &CRawQuoteSchwabFundamental::operatingMarginMRQ, kUnrounded},
                                     {283, &CRawQuoteSchwabFundamental::returnOnInvestment, kUnrounded},
                                     {284, &CRawQuoteSchwabFundamental::interestCoverage, kUnrounded},
                                     {285, &CRawQuoteSchwabFundamental::totalDebtToCapital, kUnrounded},
                                     {286, &CRawQuoteSchwabFundamental::ltDebtToEquity, kUnrounded},
                                     {287, &CRawQuoteSchwabFundamental::totalDebtToEquity, kUnrounded},
                                     {288, &CRawQuoteSchwabFundamental::epsChangePercentTTM, kUnrounded},
                                     {289, &CRawQuoteSchwabFundamental::epsChangeYear, kUnrounded},
                                     {290, &CRawQuoteSchwabFundamental::epsChange, kUnrounded},
                                     {291, &CRawQuoteSchwabFundamental::revChangeYear, kUnrounded},
                                     {292, &CRawQuoteSchwabFundamental::revChangeTTM, kUnrounded},
                                     {293, &CRawQuoteSchwabFundamental::revChangeIn, kUnrounded},
                                     {294, &CRawQuoteSchwabFundamental::marketCapFloat, kUnrounded},
                                     {295, &CRawQuoteSchwabFundamental::bookValuePerShare, kUnrounded},
                                     {296, &CRawQuoteSchwabFundamental::shortIntToFloat, kUnrounded},
                                     {297, &CRawQuoteSchwabFundamental::shortIntDayToCover, kUnrounded},
                                     {298, &CRawQuoteSchwabFundamental::divGrowthRate3Year, kUnrounded}};
    for (const Rounded& entry : kLater)
        SetNumber(*this, entry.fieldId, record.*entry.number, entry.decimals, changed);
    return ReportChange(*this, changed);
}
