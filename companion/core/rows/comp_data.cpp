/*
 * Keeps one position row up to date: Refresh holds a quote record for the row's source and, given
 * the data thread, fetches the day quote and the history, then Recalculate derives cost, value,
 * gains and alert states from them and the entered fields. The setters store an edit and
 * recalculate without the thread, so an edit asks the engine for nothing; it sets back the update
 * marks where new data is needed, and the next pass of the thread does the asking. An open fill
 * postpones that recalculation until the outermost EndFill. News found by Refresh waits in
 * m_bChanged until Recalculate reports it. The grid reads the results through GetFieldValue and
 * DecorateCell, which change nothing in the row.
 */
#include "companion/core/rows/comp_data.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "common/client/request_array.h"
#include "common/helpers/number_text.h"
#include "common/settings/source_list.h"
#include "companion/core/rows/row_data_thread.h"
#include "companion/core/rows/row_requests.h"
#include "companion/core/settings/companion_option_table.h"
#include "companion/core/settings/global_options_companion.h"
#include "platform/com/variant.h"
#include "platform/win/clock.h"

namespace rows = jov::companion::rows;
namespace ids = jov::companion::ids;

namespace {

constexpr int kSharesPerContract = 100;
// A distance this close below an alert's level draws the distance in red.
constexpr double kNearAlertDistance = -2.0;

// Percent to two decimals, halves away from zero.
double RoundToCents(double value) { return std::round(value * 100.0) / 100.0; }

// The number a text starts with (after blanks); 0 when it starts with none.
double LeadingNumber(const CString& text) {
    // The count of consumed characters tells a real 0 from a text without a number: "12.5 abc"
    // gives 12.5, "abc" consumes nothing and gives 0.
    int consumed = 0;
    const double number = ReadLeadingDouble(text.GetString(), &consumed);
    return consumed > 0 ? number : 0.0;
}

// The whole number a text starts with (after blanks, with a sign); 0 when it starts with none.
long LeadingInteger(const CString& text) {
    // The flags a file holds ("0", "1") and empty texts need no conversion.
    if (text.IsEmpty()) return 0;
    if (const wchar_t c = text.str()[0]; text.GetLength() == 1 && c >= L'0' && c <= L'9') return c - L'0';
    // wcstol gives 0 for a text without digits and clamps a number out of range to the limits of
    // long.
    return std::wcstol(text.GetString(), nullptr, 10);
}

// A typed number in the user's conventions, as Automation reads it; 0 when the text is none.
double TypedNumber(const CString& text) {
    COleVariant typed(text);
    VARIANT number;
    // VariantChangeType clears its destination before it writes there, so the variant must be
    // initialised first. A VT_R8 result owns no memory and needs no clearing afterwards.
    VariantInit(&number);
    if (FAILED(VariantChangeType(&number, &typed, 0, VT_R8))) return 0.0;
    return number.dblVal;
}

// Stores a new value; true when it differs from the old one.
bool Update(double& field, double value) {
    // The comparison is exact, so even a difference in the last binary digit counts as a change.
    if (field == value) return false;
    field = value;
    return true;
}

}  // namespace

CCompData::CCompData(const CGlobalOptionsCompanion& options)
    : m_pOptions(&options), m_pCatalog(options.GetFieldCatalog()) {}

CCompData::~CCompData() = default;

// The marks are compared with the engine's counters for inequality, so -1 makes the next pass with
// the data thread ask for both kinds of data, as long as the counter itself is not -1.
void CCompData::MarkForRefresh() {
    m_dRealtimeMark = -1;
    m_dHistoricMark = -1;
}

// The copy is taken before the row changes, so a caller may hand in the row's own symbol.
void CCompData::SetSymbol(const CString& symbol) { SetSymbol(CString(symbol)); }

void CCompData::SetSymbol(CString&& symbol) {
    // The quote record reads the row's symbol until the two differ; it keeps the one it was
    // set up with.
    const bool blankLine = symbol == kBlankLineSymbol;
    // This must run before m_strSymbol is emptied or replaced below, while the quote can still
    // read the old symbol. A blank line ends with an empty symbol, so for it the test is whether
    // the present one is already empty.
    if (m_quote && (blankLine ? !m_strSymbol.IsEmpty() : symbol != m_strSymbol)) m_quote->KeepOwnSymbol();
    if (blankLine) {
        m_nKind = kBlankLine;
        // The empty symbol, not m_nKind, is what makes Refresh and Recalculate pass over a blank
        // line.
        m_strSymbol.Empty();
        return;
    }
    // An empty text also lands here: the row is then a position without a symbol, and no quote is
    // made for it.
    m_nKind = kPosition;
    m_strSymbol = std::move(symbol);
    MarkForRefresh();
    // A quote record outlives a change of symbol, since KeepQuoteOf compares source codes alone.
    // Its update field and request mark therefore have to be set back by hand.
    if (m_quote) {
        m_quote->SetNumber(CBaseQuote::kLastUpdateField, 0);
        m_quote->SetRequestMark(0);
    }
    RecalculateAfterEdit();
}

void CCompData::RecalculateAfterEdit() {
    // Cleared during a fill too; otherwise the recalculation at the end of the fill would return
    // early for a frozen row.
    m_bFrozenPassDone = false;
    if (m_nFillDepth == 0) Recalculate(nullptr);
}

void CCompData::EndFill(std::optional<double> today, const FillBatch* batch) {
    // With two nested fills the inner one takes the depth from 2 to 1 and returns here; the outer
    // one reaches 0 and goes on.
    if (--m_nFillDepth > 0) return;
    // Another options object may name another default source, so the batch's source is dropped and
    // looked up again; the day passed in stays in use.
    if (batch && batch->m_pOptions != m_pOptions) batch = nullptr;
    if (IsFrozen()) Refresh(nullptr, batch);  // the recalculation does not make the quote record
    Recalculate(nullptr, today ? *today : Today(), batch);
}

// The default source is read once, so a batch does not follow a change of that setting made during
// its life.
CCompData::FillBatch::FillBatch(const CGlobalOptionsCompanion& options, double today)
    : m_pOptions(&options), m_dToday(today) {
    const CString source = options.GetString(ids::kDefaultSource);
    const CSourceList& realtimeList = options.GetRealtimeSourceList();
    m_strDefaultSourceCode = realtimeList.GetSourceCode(source);
    m_nDefaultSourceId = realtimeList.GetSourceId(source);
}

bool CCompData::IsOption() const {
    // The prefix covers both "Option - Call" and "Option - Put" and is case-sensitive. A stock row
    // is settled by the flag, without looking at a text.
    return !m_bStockType && Rare().otherEquityType.str().starts_with(L"Option");
}

const CString& CCompData::EquityType() const {
    // The function returns a reference, so the stock text needs an object that outlives the call.
    static const CString stock(kStock);
    return m_bStockType ? stock : Rare().otherEquityType;
}

const CCompData::RareTexts& CCompData::Rare() const {
    // One empty record serves all rows without rare texts, so readers need no null test. It is
    // const because a write to it would show up in each of those rows.
    static const RareTexts none;
    return m_pRareTexts ? *m_pRareTexts : none;
}

template <class Text>
void CCompData::SetRareText(CString RareTexts::*text, Text&& value) {
    // A record once made stays: an empty text given later overwrites the old text but does not
    // free the record.
    if (!m_pRareTexts) {
        if (value.IsEmpty()) return;
        m_pRareTexts = std::make_unique<RareTexts>();
    }
    (*m_pRareTexts).*text = std::forward<Text>(value);
}

void CCompData::SetOptionUnderlyingStock(CString text) {
    SetRareText(&RareTexts::optionUnderlyingStock, std::move(text));
}

void CCompData::SetOptionUnderlyingSource(CString text) {
    SetRareText(&RareTexts::optionUnderlyingSource, std::move(text));
}

// A quantity of 3 counts as 300 for an option and as 3 for another equity type.
double CCompData::Multiplier() const { return IsOption() ? m_dQuantity * kSharesPerContract : m_dQuantity; }

// A result of 0 stands for "no price yet", and the callers test for it.
double CCompData::LastPrice() const { return m_quote ? m_quote->GetNumber(rows::kLastPrice) : 0.0; }

// The whole part of an OLE date is the day and the fraction the time, so 45000.75 becomes 45000.
double CCompData::Today() { return std::floor(jov::Clock::OleNow()); }

bool CCompData::Recalculate(CRowDataThread* thread) { return Recalculate(thread, Today()); }

// Refresh comes first because the price and the history it brings feed the formulas below. A
// frozen row skips it, is calculated once on the values it has, and then returns false until an
// edit clears m_bFrozenPassDone.
bool CCompData::Recalculate(CRowDataThread* thread, double today, const FillBatch* batch) {
    if (!IsFrozen())
        Refresh(thread, batch);
    else if (m_bFrozenPassDone)
        return false;

    // Takes over what Refresh noted, also from an earlier call of Refresh on its own, and clears
    // it so that the same news is reported once.
    bool changed = m_bChanged;
    m_bChanged = false;
    if (m_strSymbol.IsEmpty()) return changed;

    const double price = LastPrice();
    const double mult = Multiplier();
    // Ten shares at 20 with fees of 5 cost 205. The cost, the alert states and the trailing-stop
    // percentage are compared with their old values here; a moved price has already been counted
    // through m_bChanged.
    changed |= Update(m_dCost, m_dPurchasePrice * mult + m_dFees);

    changed |= UpdatePriceAlert(m_dLowAlert, m_dLowAlert - price, price, m_dLowAlertDistance, m_nLowAlertOn);
    changed |=
        UpdatePriceAlert(m_dHighAlert, price - m_dHighAlert, price, m_dHighAlertDistance, m_nHighAlertOn);

    m_dValue = price * mult;
    // A short position gains when the value falls below the cost. With cost 1000, value 900 and
    // sell fees 5, a short row gains 95 and a long one loses 105.
    m_dGain = (m_bShort ? m_dCost - m_dValue : m_dValue - m_dCost) - m_dSellFees;
    // Without a cost, as when no quantity and no fees are entered, the percentage comes from the
    // prices alone: bought at 20 and now at 25 gives 25, or -25 for a short row. With neither to
    // divide by it is 0.
    if (m_dCost > 0)
        m_dGainPercent = m_dGain / m_dCost * 100.0;
    else if (m_dPurchasePrice > 0 && price > 0)
        m_dGainPercent = (price - m_dPurchasePrice) / m_dPurchasePrice * 100.0 * (m_bShort ? -1.0 : 1.0);
    else
        m_dGainPercent = 0;

    // Bought today: the day's gain runs from the price paid, else from the previous close. The
    // quantity is taken as entered, contracts not counted in shares.
    const bool boughtToday = std::floor(m_dPurchaseDate) == today;
    const double reference = boughtToday ? m_dPurchasePrice : m_dPreviousClose;
    // With a previous close of 48, a price of 50 and a quantity of 10, the day's gain is 20, or
    // -20 for a short row.
    m_dDayGain = (price - reference) * m_dQuantity * (m_bShort ? -1.0 : 1.0);

    // The sell price decides here, not the sell date that IsSold looks at. Ten shares sold at 12
    // with sell fees of 3 realise 117; against a cost of 100 that is a gain of 17, or 17 percent.
    if (m_dSellPrice != 0) {
        m_dRealizedValue = m_dSellPrice * mult - m_dSellFees;
        m_dSellGain = m_bShort ? m_dCost - m_dRealizedValue : m_dRealizedValue - m_dCost;
        m_dSellGainPercent = m_dCost > 0 ? m_dSellGain / m_dCost * 100.0 : 0.0;
    } else {
        m_dRealizedValue = m_dSellGain = m_dSellGainPercent = 0;
    }

    changed |= UpdateTrailingStop(price);

    // The flag is set here and never cleared, so a change stays pending over later passes without
    // one until ClearRedraw is called.
    if (changed) m_bRedraw = true;
    // Set for an unsold row as well, which does no harm: the flag is read for frozen rows alone,
    // and entering a sell date clears it first.
    if (m_bFreezeWhenSold) m_bFrozenPassDone = true;
    return changed;
}

// The caller signs distanceToPrice so that it is negative until the level is reached. A low alert
// at 50 with the price at 55 gives -5, shown as -9.09 percent and off; at 49 it gives 1, shown as
// 2.04 percent and on.
bool CCompData::UpdatePriceAlert(double level, double distanceToPrice, double price, double& distance,
                                 int& on) const {
    int state = 0;
    distance = 0;
    // A level of 0 or less means no alert: the distance and the state both become 0.
    if (level > 0) {
        // Without a price yet there is no distance to show; the state follows the price all the same.
        if (price != 0) distance = distanceToPrice / price * 100.0;
        const bool reached = distanceToPrice >= 0;  // low: price <= level; high: price >= level
        state = reached && !IsSold() ? 1 : 0;
    }
    const bool changed = state != on;
    on = state;
    return changed;
}

bool CCompData::UpdateTrailingStop(double price) {
    // A long row is measured from its highest close and a short one from its lowest, so for both a
    // negative percentage is a move against the position.
    const double reference = m_bShort ? m_dLowestClose : m_dHighestClose;
    int state = 0;
    bool changed = false;
    if (reference != 0 && m_dPreviousClose != 0) {
        double p = price;
        // The previous close stands in when there is no live price, or when the setting restricts
        // the trailing stop to historical prices.
        if (p == 0 || m_pOptions->GetLong(ids::kTrailingStopHistoricOnly) == 1) p = m_dPreviousClose;
        // Long with a highest close of 100 and a price of 91.5 gives -8.5; short with a lowest
        // close of 50 and a price of 54 gives -8.
        const double percent = RoundToCents((m_bShort ? reference - p : p - reference) / reference * 100.0);
        changed = Update(m_dTrailingStopPercent, percent);
        const double threshold =
            m_dTrailingStopAlert != 0
                ? m_dTrailingStopAlert
                : static_cast<double>(m_pOptions->GetLong(ids::kDefaultTrailingStopAlert));
        // The absolute value lets a threshold be entered as 8 or as -8. Both sides are rounded to
        // hundredths, so a fall of 7.996 percent counts as 8 and reaches a limit of -8.
        const double limit = -RoundToCents(std::fabs(threshold));
        state = percent <= limit && !IsSold() ? 1 : 0;
    } else {
        m_dTrailingStopPercent = 0;
    }
    changed |= state != m_nTrailingStopAlertOn;
    m_nTrailingStopAlertOn = state;
    return changed;
}

void CCompData::Refresh(CRowDataThread* thread) { Refresh(thread, nullptr); }

void CCompData::Refresh(CRowDataThread* thread, const FillBatch* batch) {
    if (m_strSymbol.IsEmpty()) return;
    // A batch has resolved the default source once for all its rows; a source of the row's own
    // is looked up.
    if (batch && !thread && m_strSource.IsEmpty()) {
        // Reached at the end of a fill, which has no data thread, so holding a quote record of the
        // right source is all there is to do.
        if (!KeepQuoteOf(batch->m_strDefaultSourceCode))
            MakeQuote(batch->m_strDefaultSourceCode, batch->m_nDefaultSourceId);
        return;
    }
    const CString source = m_strSource.IsEmpty() ? m_pOptions->GetString(ids::kDefaultSource) : m_strSource;

    const CSourceList& realtimeList = m_pOptions->GetRealtimeSourceList();
    const CString sourceCode = realtimeList.GetSourceCode(source);
    if (!KeepQuoteOf(sourceCode)) MakeQuote(sourceCode, realtimeList.GetSourceId(source));
    // Without the data thread the work ends with the quote record in place; the marks stay as they
    // are, so the next pass of the thread still sees what is due.
    if (!thread) return;

    const CString historicSource = Rare().historicSource.IsEmpty()
                                       ? m_pOptions->GetString(ids::kDefaultHistoricSource)
                                       : Rare().historicSource;
    const int realtimeId = realtimeList.GetSourceId(source);
    const int historicId = m_pOptions->GetHistoricSourceList().GetSourceId(historicSource);
    bool changed = false;

    // An unanswered request leaves the values as they were; the row asks again at the next pass.
    const double realtimeCounter = thread->GetRealtimeUpdateCounter(realtimeId);
    if (realtimeCounter != m_dRealtimeMark) {
        bool answered = false;
        changed |= RefreshDayQuote(*thread, realtimeId, answered);
        // The mark takes the counter read before the request went out. If the counter moves while
        // the request is under way, the next pass finds a difference and asks again.
        if (answered) m_dRealtimeMark = realtimeCounter;
    }
    const double historicCounter = thread->GetHistoricUpdateCounter(historicId);
    if (historicCounter != m_dHistoricMark) {
        bool answered = false;
        changed |= RefreshHistory(*thread, historicId, answered);
        if (answered) m_dHistoricMark = historicCounter;
    }

    // Only ever set here, since an earlier change may still be waiting for Recalculate to report
    // it.
    if (changed) m_bChanged = true;
}

bool CCompData::KeepQuoteOf(const CString& sourceCode) {
    // A changed source drops the whole record, so no values of the old source remain in it.
    if (m_quote && m_quote->GetText(CBaseQuote::kSourceCodeField) != sourceCode) m_quote.reset();
    return m_quote.has_value();
}

// The quote goes on reading this row's m_strSymbol, so the row has to stay at its address while it
// holds the quote.
void CCompData::MakeQuote(const CString& sourceCode, int sourceId) {
    m_quote.emplace();
    m_quote->SetCatalog(m_pCatalog);
    m_quote->SetupWithSymbolOf(m_strSymbol, sourceCode, sourceId);
}

// Needs a quote record in place, which Refresh sees to beforehand. When no request can be built,
// answered keeps the caller's false and the mark is not moved.
bool CCompData::RefreshDayQuote(CRowDataThread& thread, int sourceId, bool& answered) {
    CRequestArray request;
    if (!BuildDayQuoteRequest(request, m_strSymbol, sourceId)) return false;
    m_quote->SetRequestMark(1);
    answered = thread.GetGroupInfo(request);
    if (!answered) return false;
    // Must be read before ReadAnswer, which puts the new values into the same record.
    const double previousPrice = LastPrice();
    const bool changed = m_quote->ReadAnswer(request);
    const double price = LastPrice();
    // The first price sets no direction, as there is none to compare with. An unchanged price
    // keeps the last one: after 10.0 to 9.9 the row stays at kFell until the price moves again.
    if (price != previousPrice && previousPrice != 0)
        m_nTickDirection = price < previousPrice ? kFell : kRose;
    return changed;
}

bool CCompData::RefreshHistory(CRowDataThread& thread, int sourceId, bool& answered) {
    const CString& symbol = Rare().historicSymbol.IsEmpty() ? m_strSymbol : Rare().historicSymbol;
    CRequestArray request;
    if (!BuildHistoricRequest(request, symbol, sourceId, m_dPurchaseDate, m_dSellDate)) return false;
    answered = thread.GetGroupInfo(request);
    if (!answered) return false;
    bool changed = false;
    // The answer is read by position from row 1 on, so the field list must have the order, and be
    // chosen by the same purchase-date condition, as the request. Each id in it needs a case in
    // HistoricValue, whose result is dereferenced directly.
    LONG row = 1;
    for (LONG fieldId : HistoricRequestFields(m_dPurchaseDate != 0))
        changed |= Update(*HistoricValue(fieldId), request.GetRowNumber(row++));
    return changed;
}

double* CCompData::HistoricValue(LONG fieldId) {
    switch (fieldId) {
        case rows::kPreviousClose:
            return &m_dPreviousClose;
        case rows::kRangeHighestClose:
            return &m_dHighestClose;
        case rows::kRangeLowestClose:
            return &m_dLowestClose;
        case rows::kRangeHighestHigh:
            return &m_dHighestHigh;
        case rows::kRangeLowestLow:
            return &m_dLowestLow;
        case rows::kRangeHighestHighDate:
            return &m_dHighestHighDate;
        case rows::kRangeLowestLowDate:
            return &m_dLowestLowDate;
        case rows::kRangeHighestCloseDate:
            return &m_dHighestCloseDate;
        case rows::kRangeLowestCloseDate:
            return &m_dLowestCloseDate;
        case rows::kRangeHighestVolume:
            return &m_dHighestVolume;
        case rows::kRangeLowestVolume:
            return &m_dLowestVolume;
        case rows::kRangeHighestVolumeDate:
            return &m_dHighestVolumeDate;
        case rows::kRangeLowestVolumeDate:
            return &m_dLowestVolumeDate;
        default:
            return nullptr;
    }
}

const double* CCompData::HistoricValue(LONG fieldId) const {
    // One switch serves both overloads: the non-const one merely picks an address, and the result
    // is const again for the caller.
    return const_cast<CCompData*>(this)->HistoricValue(fieldId);
}

// Covers entered and derived members alike, because GetFieldValue reads through it. Which of them
// may be written is decided by the cases of SetFieldNumber.
double* CCompData::NumberField(LONG fieldId) {
    switch (fieldId) {
        case rows::kPurchaseDate:
            return &m_dPurchaseDate;
        case rows::kPurchasePrice:
            return &m_dPurchasePrice;
        case rows::kQuantity:
            return &m_dQuantity;
        case rows::kFees:
            return &m_dFees;
        case rows::kCost:
            return &m_dCost;
        case rows::kValue:
            return &m_dValue;
        case rows::kGain:
            return &m_dGain;
        case rows::kGainPercent:
            return &m_dGainPercent;
        case rows::kSellDate:
            return &m_dSellDate;
        case rows::kSellPrice:
            return &m_dSellPrice;
        case rows::kRealizedValue:
            return &m_dRealizedValue;
        case rows::kSellGain:
            return &m_dSellGain;
        case rows::kSellGainPercent:
            return &m_dSellGainPercent;
        case rows::kHighestClose:
            return &m_dHighestClose;
        case rows::kTrailingStop:
            return &m_dTrailingStopPercent;
        case rows::kSellFees:
            return &m_dSellFees;
        case rows::kHighAlert:
            return &m_dHighAlert;
        case rows::kLowAlert:
            return &m_dLowAlert;
        case rows::kTrailingStopAlert:
            return &m_dTrailingStopAlert;
        case rows::kCustomValue1:
            return &m_dCustomValue1;
        case rows::kLowestClose:
            return &m_dLowestClose;
        case rows::kCustomValue2:
            return &m_dCustomValue2;
        case rows::kDayGain:
            return &m_dDayGain;
        case rows::kHighAlertDistance:
            return &m_dHighAlertDistance;
        case rows::kLowAlertDistance:
            return &m_dLowAlertDistance;
        // Caught before the default case, which would find both ids in HistoricValue. With null
        // here GetFieldValue goes on to the quote record for them.
        case rows::kRangeHighestClose:
        case rows::kRangeLowestClose:
            return nullptr;  // no column of their own: shown as 1015 and 1026
        default:
            return HistoricValue(fieldId);
    }
}

const double* CCompData::NumberField(LONG fieldId) const {
    return const_cast<CCompData*>(this)->NumberField(fieldId);
}

// The pointer may lead to the empty record that rows without rare texts share, so it is for
// reading only.
const CString* CCompData::TextField(LONG fieldId) const {
    switch (fieldId) {
        case rows::kSymbol:
            return &m_strSymbol;
        case rows::kSource:
            return &m_strSource;
        case rows::kHistoricSymbol:
            return &Rare().historicSymbol;
        case rows::kHistoricSource:
            return &Rare().historicSource;
        case rows::kCustomText1:
            return &m_strCustomText1;
        case rows::kCustomText2:
            return &m_strCustomText2;
        case rows::kEquityType:
            return &EquityType();
        default:
            return nullptr;
    }
}

// The row's own members come before the quote, so an id known to both shows the row's value. With
// no quote record the result is an empty variant.
COleVariant CCompData::GetFieldValue(LONG fieldId) const {
    if (const double* number = NumberField(fieldId)) return COleVariant(*number);
    if (const CString* text = TextField(fieldId)) return COleVariant(*text);
    if (fieldId == rows::kShort)
        return COleVariant(static_cast<short>(m_bShort ? VARIANT_TRUE : VARIANT_FALSE), VT_BOOL);
    if (fieldId == rows::kFreezeWhenSold)
        return COleVariant(static_cast<short>(m_bFreezeWhenSold ? VARIANT_TRUE : VARIANT_FALSE), VT_BOOL);
    return m_quote ? m_quote->GetValue(fieldId) : COleVariant();
}

void CCompData::DecorateCell(CRowCellDecoration& cell) const {
    // Value, image, text colour and background are all assigned on each call, so one decoration
    // object can be used for cell after cell.
    cell.value = GetFieldValue(cell.columnId);
    cell.image = CRowCellDecoration::kNoImage;
    cell.redText = false;
    auto imageWhen = [](bool on) {
        return on ? CRowCellDecoration::kAlertImage : CRowCellDecoration::kNoImage;
    };
    switch (cell.columnId) {
        case rows::kLastPrice:
            if (m_nTickDirection == kFell) cell.image = CRowCellDecoration::kFallImage;
            if (m_nTickDirection == kRose) cell.image = CRowCellDecoration::kRiseImage;
            cell.redText = m_quote && m_quote->GetNumber(rows::kChange) < 0;
            break;
        case rows::kSymbol:
            cell.redText = !IsSold() && (IsHighAlertOn() || IsLowAlertOn() || IsTrailingStopAlertOn());
            break;
        case rows::kHighAlert:
            cell.image = imageWhen(IsHighAlertOn());
            break;
        case rows::kLowAlert:
            cell.image = imageWhen(IsLowAlertOn());
            break;
        case rows::kTrailingStopAlert:
            cell.image = imageWhen(IsTrailingStopAlertOn());
            break;
        case rows::kHighAlertDistance:
            // The distance is negative until the level is reached. With a high alert at 100, a
            // price of 99 gives -1.01 and red, a price of 95 gives -5.26 and not red; a reached
            // level stays red.
            cell.redText = m_dHighAlert != 0 && m_dHighAlertDistance > kNearAlertDistance;
            break;
        case rows::kLowAlertDistance:
            cell.redText = m_dLowAlert != 0 && m_dLowAlertDistance > kNearAlertDistance;
            break;
        default:
            break;
    }
    cell.background = IsSold() ? std::optional<COLORREF>(kSoldBackground) : std::nullopt;
}

void CCompData::SetFieldText(LONG fieldId, const CString& text) { StoreFieldText(fieldId, text); }

void CCompData::SetFieldText(LONG fieldId, CString&& text) { StoreFieldText(fieldId, std::move(text)); }

template <class Text>
void CCompData::StoreFieldText(LONG fieldId, Text&& text) {
    switch (fieldId) {
        case rows::kSource:
            // The default choice is kept as an empty text, so the row follows a later change of
            // the default setting instead of holding on to today's source.
            if (text == kDefaultSourceChoice)
                m_strSource.Empty();
            else
                m_strSource = std::forward<Text>(text);
            MarkForRefresh();
            break;
        case rows::kHistoricSource:
            SetRareText(&RareTexts::historicSource,
                        text == kDefaultSourceChoice ? CString() : CString(std::forward<Text>(text)));
            MarkForRefresh();
            break;
        case rows::kPurchaseDate:
            // The text is expected to hold the date as a number of days, such as 45000; whatever
            // follows the leading number is ignored.
            m_dPurchaseDate = text.IsEmpty() ? 0.0 : LeadingNumber(text);
            // The day-quote request does not depend on the purchase date, so only the history is
            // asked for again.
            m_dHistoricMark = -1;
            break;
        case rows::kSellDate:
            m_dSellDate = text.IsEmpty() ? 0.0 : LeadingNumber(text);
            break;
        case rows::kHistoricSymbol:
            SetRareText(&RareTexts::historicSymbol, std::forward<Text>(text));
            MarkForRefresh();
            break;
        case rows::kCustomText1:
        case rows::kCustomText2:
            // Free texts are bounded, so that no pasted text grows a row without limit.
            if (CString& target = fieldId == rows::kCustomText1 ? m_strCustomText1 : m_strCustomText2;
                text.GetLength() > kMaxCustomTextLength)
                target = text.Left(kMaxCustomTextLength);
            else
                target = std::forward<Text>(text);
            break;
        case rows::kShort:
            // Accepts the pane's words and a file's flags: "Short" and "1" make the row short,
            // "Long" and "0" long. Another word has no leading number and counts as long.
            m_bShort = text == kShortText || (text != kLong && LeadingInteger(text) != 0);
            break;
        case rows::kEquityType:
            // "Stock" is kept as the flag alone and clears the other type, so the two cannot
            // contradict each other.
            m_bStockType = text == kStock;
            SetRareText(&RareTexts::otherEquityType,
                        m_bStockType ? CString() : CString(std::forward<Text>(text)));
            break;
        case rows::kFreezeWhenSold:
            m_bFreezeWhenSold = LeadingInteger(text) != 0;
            break;
        default:
            // Returns instead of breaking because SetFieldNumber recalculates itself. The symbol's
            // id ends here too and is ignored; SetSymbol is the way to change it.
            SetFieldNumber(fieldId, TypedNumber(text));
            return;
    }
    RecalculateAfterEdit();
}

void CCompData::SetFieldNumber(LONG fieldId, double number) {
    switch (fieldId) {
        case rows::kPurchaseDate:
            m_bFrozenPassDone = false;
            MarkForRefresh();
            // A negative date becomes 0, which means no date.
            m_dPurchaseDate = std::max(number, 0.0);
            break;
        case rows::kSellDate:
            m_dSellDate = std::max(number, 0.0);
            break;
        // Stored as given, negative numbers included; the formulas and alerts test for the values
        // they cannot use.
        case rows::kPurchasePrice:
        case rows::kQuantity:
        case rows::kFees:
        case rows::kSellPrice:
        case rows::kSellFees:
        case rows::kHighAlert:
        case rows::kLowAlert:
        case rows::kTrailingStopAlert:
        case rows::kCustomValue1:
        case rows::kCustomValue2:
            *NumberField(fieldId) = number;
            break;
        // Derived and unknown ids are not stored, so a calculated column cannot be overwritten,
        // though the row is still recalculated.
        default:
            break;
    }
    RecalculateAfterEdit();
}
