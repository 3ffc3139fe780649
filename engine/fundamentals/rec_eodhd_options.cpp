/*
 * Stores option contracts in OptionSymbols and answers reads by strike; the call and the put of a
 * strike share one row, in two column blocks of equal width. SelectStrikes has to run first: it
 * loads the strikes of one symbol and expiry in ascending order along with the matching row
 * selection, and the lookups turn their argument into a position in that list. Column values are
 * fetched on first use and lined up with the same positions. Rows are written from an EODHD chain
 * or from one broker contract, and only when a value changed. StoreEODHDOptionChain runs the whole
 * path expiry by expiry.
 */
#include "engine/fundamentals/rec_eodhd_options.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "engine/brokers/option_chains.h"
#include "engine/database/database.h"
#include "engine/database/framework_error.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/kit/kit_statement.h"
#include "engine/database/kit/kit_value.h"
#include "engine/database/selection.h"
#include "engine/database/table_base.h"
#include "engine/fundamentals/eodhd_list_store.h"
#include "engine/fundamentals/rec_eodhd_option_date.h"

namespace {

constexpr std::int32_t kStrikeColumn = 2;
// The call block is columns 5 to 33 and the put block 34 to 62, in the same order, so adding
// kSideWidth to a call column gives the put's column of the same meaning.
constexpr std::int32_t kCallFirst = 5;
constexpr std::int32_t kSideWidth = 29;
constexpr std::int32_t kPutFirst = kCallFirst + kSideWidth;
// Side columns the fill computes rather than copies.
constexpr std::int32_t kLastTraderTime = 4;
// Counted from the first column of a side, not an absolute column: the call's midpoint is column 5
// + 8 = 13, the put's 34 + 8 = 42.
constexpr std::int32_t kMidpoint = 8;
constexpr std::int32_t kChangePercent = 10;
constexpr std::int32_t kUpdatedAt = 22;
// The two at-or-above lookups take no strike beyond this one.
constexpr double kHighestStrike = 999999999.0;

// The cast is unchecked, so the column must be one whose slot holds a double.
void SetDouble(CVDBRecEODHDLayout& record, std::int32_t column, double value) {
    static_cast<CVDBFieldValNewDouble*>(record.Values().Slot(column))->SetIfDifferent(value);
}

// The contracts of one expiry.
constexpr const char* kContractsOfExpiry = " FROM OptionSymbols WHERE fldSymbolKey = ? AND fld_L_dDate = ?";

}  // namespace

// Rebuilds the strikes, the row positions and the selection together. The column cache is cleared
// with them because its values belong to the previous expiry, and the symbol and day are kept so
// that StrikeColumn can repeat the same select later.
bool CVDBRecEODHDOptionSymbols::SelectStrikes(const CString& symbol, std::int32_t expiryDay) {
    strikes_.clear();
    strikeColumns_.clear();
    positionOfRow_.clear();
    selectedSymbol_ = symbol;
    selectedExpiry_ = expiryDay;
    SetKey(symbol);  // for the rows the writers add; the selection is the expiry's below
    CVDBSelection::RecIdSet rows;
    using jov::database::kit::KitValue;
    // In the order of their strikes: the answers rely on it.
    const bool read = ForEachSelectedRow(
        std::string("SELECT rowid, Strike") + kContractsOfExpiry + " ORDER BY Strike, rowid",
        {KitValue(symbol.ToUtf8()), KitValue(static_cast<std::int64_t>(expiryDay))},
        [&](jov::database::kit::KitStatement& statement) {
            rows.push_back(statement.ColumnInt64(0));
            strikes_.push_back(statement.Column(1).AsDouble());
        });
    if (!read) return false;
    // Index i now means the same contract in strikes_, in positionOfRow_ and in the selection. The
    // positions are taken before the next line, which moves the rows away.
    for (size_t i = 0; i < rows.size(); ++i) positionOfRow_.emplace(rows[i], i);
    // Done for an empty result too, so that the selection of an earlier expiry does not linger.
    ReplaceSelectionWith(CVDBSelection::CVDBSelectionFromSet(std::move(rows), &GetTable()->GetSchema()));
    return !strikes_.empty();
}

// Reads one column for all selected strikes at its first use. The returned reference stays valid
// while further columns are added, since std::map does not move its entries, but not past the next
// SelectStrikes, which clears them.
const std::vector<jov::database::kit::KitValue>& CVDBRecEODHDOptionSymbols::StrikeColumn(
    std::int32_t column) {
    // The empty entry is in place before the read. A column that could not be read whole therefore
    // stays empty and is not read again until the next SelectStrikes; the caller recognises it by
    // its size.
    auto [entry, added] = strikeColumns_.try_emplace(column);
    if (!added || !GetTable()) return entry->second;
    using jov::database::kit::KitValue;
    // A column name cannot be bound as a parameter, so it goes into the SQL text as a quoted
    // identifier.
    const std::string name =
        jov::database::kit::QuoteIdentifier(GetTable()->GetSchema().Column(column).NameUtf8());
    // Placed by row, unsorted: the strikes' order is the selection's, read once.
    std::vector<KitValue> values(strikes_.size());
    size_t placed = 0;
    ForEachSelectedRow(
        "SELECT rowid, " + name + kContractsOfExpiry,
        {KitValue(selectedSymbol_.ToUtf8()), KitValue(static_cast<std::int64_t>(selectedExpiry_))},
        [&](jov::database::kit::KitStatement& statement) {
            // With strikes 100, 105 and 110 on rows 7, 3 and 9, row 3 may arrive first and still
            // lands at index 1. Rows that are not in the selection are skipped and not counted.
            const auto at = positionOfRow_.find(statement.ColumnInt64(0));
            if (at == positionOfRow_.end()) return;
            values[at->second] = statement.Column(1);
            ++placed;
        });
    // A contract removed since the strikes were read would leave the column out of step: it is
    // kept only whole (a contract stored since is not one of the strikes and is left out).
    if (placed == strikes_.size()) entry->second = std::move(values);
    return entry->second;
}

// Both bounds of the fill are inclusive, so a put covers columns 34 to 62. The caller chooses the
// side by the first column alone.
void CVDBRecEODHDOptionSymbols::FillSide(const CEODHDData_Option& contract, std::int32_t first) {
    FillColumnsFromEODHD(contract, first, first + kSideWidth - 1);
    SetDouble(*this, first + kLastTraderTime, contract.lastTradeTime);
    SetDouble(*this, first + kUpdatedAt, contract.updateTime);
    // The midpoint even when one side of the quote is 0; EODHD sends the change as a fraction.
    SetDouble(*this, first + kMidpoint, (contract.Number(L"bid") + contract.Number(L"ask")) * 0.5);
    // A fraction of 0.0125 is stored as 1.25.
    SetDouble(*this, first + kChangePercent, contract.Number(L"changePercent") * 100.0);
}

// The contract that is there, the call before the put, supplies the key of a new row. Without
// newRow the record must already stand on the strike's row. A null side is not filled, so its
// stored columns stay. False can mean no contract, no change or a failed store.
bool CVDBRecEODHDOptionSymbols::UpdateFromEODHD(const CEODHDData_Option* call, const CEODHDData_Option* put,
                                                bool newRow) {
    const CEODHDData_Option* keyed = call ? call : put;
    if (!keyed) return false;
    // StartNewRow gets only the day: the symbol's key was set by SelectStrikes, which has to run
    // before this even for an expiry without rows. The strike follows the start because starting a
    // row clears its values.
    if (newRow) {
        SetRecId(0);
        StartNewRow(EODHDDayOf(keyed->Text(L"expirationDate")));
        SetDouble(*this, kStrikeColumn, keyed->Number(L"strike"));
    }
    if (call) FillSide(*call, kCallFirst);
    if (put) FillSide(*put, kPutFirst);
    // Currency and days to expiry: the put's when there is one. Filled once, so that a call and
    // a put that differ do not mark an unchanged row as changed.
    FillColumnsFromEODHD(put ? *put : *call, 3, 4);
    // Storing the same chain a second time ends here, without a write.
    if (!HasChanges()) return false;
    return Store();
}

namespace {

void SetText(CVDBRecEODHDLayout& record, std::int32_t column, const CString& value) {
    static_cast<CVDBFieldValNewCString*>(record.Values().Slot(column))->SetIfDifferent(value);
}

}  // namespace

// The expiry and strike are used only with newRow; otherwise the caller has already moved the
// record to the row.
bool CVDBRecEODHDOptionSymbols::UpdateSideFromBroker(const COptionSideValues& side, bool put,
                                                     std::int32_t expiryDay, double strike, bool newRow) {
    if (newRow) {
        SetRecId(0);
        StartNewRow(expiryDay);
        SetDouble(*this, kStrikeColumn, strike);
    }
    const std::int32_t first = put ? kPutFirst : kCallFirst;
    // Columns 3 and 4 lie outside both blocks and are shared by the two sides, so the side updated
    // last decides them.
    SetText(*this, 3, side.currency);
    static_cast<CVDBFieldValNewLong*>(Values().Slot(4))->SetIfDifferent(side.daysBeforeExpiry);
    const CString* texts[] = {&side.contractName, &side.contractSize, &side.contractPeriod, &side.inTheMoney};
    for (std::int32_t i = 0; i < 4; ++i) SetText(*this, first + i, *texts[i]);
    // The order is that of the side's columns from offset 4 on: the midpoint is element 4 and
    // lands on offset 8, updatedAt is element 18 and lands on offset 22. The change in percent is
    // stored as given, without the factor of 100 that FillSide applies.
    const double numbers[] = {side.lastTradeTime,
                              side.lastPrice,
                              side.bid,
                              side.ask,
                              (side.bid + side.ask) * 0.5,
                              side.change,
                              side.changePercent,
                              side.volume,
                              side.openInterest,
                              side.impliedVolatility,
                              side.delta,
                              side.gamma,
                              side.theta,
                              side.vega,
                              side.rho,
                              side.theoretical,
                              side.intrinsicValue,
                              side.timeValue,
                              side.updatedAt,
                              side.phi,
                              side.bidImpliedVolatility,
                              side.midImpliedVolatility,
                              side.askImpliedVolatility,
                              side.theoreticalVolatility,
                              side.extrinsicValue};
    // Checks the count only, 4 texts + 25 numbers = 29; two values swapped in the list would still
    // compile and end up in each other's columns.
    static_assert(4 + std::size(numbers) == kSideWidth, "one value per side column");
    for (std::size_t i = 0; i < std::size(numbers); ++i)
        SetDouble(*this, first + kLastTraderTime + static_cast<std::int32_t>(i), numbers[i]);
    if (!HasChanges()) return false;
    return Store();
}

// With strikes 95, 100 and 105, p = 10200 means 102.0 and gives position 2 (strike 100), while p =
// 9000 gives 0. From the top, p = -1 gives 3 + -1 + 1 = 3 (strike 105), -3 gives 1 and -4 falls
// out of range to 0.
std::int32_t CVDBRecEODHDOptionSymbols::StrikePosition(std::int32_t p) const {
    const auto count = static_cast<std::int32_t>(strikes_.size());
    std::int32_t position = 0;  // 1-based
    if (p >= 0) {
        const double value = p / 100.0;
        // upper_bound counts the strikes at or below the value, which is already the 1-based
        // position of the last of them. Of equal strikes it takes the last.
        position = static_cast<std::int32_t>(std::upper_bound(strikes_.begin(), strikes_.end(), value) -
                                             strikes_.begin());
        if (!strikes_.empty() && strikes_.front() < 0) position = 0;  // no strike lies below 0
    } else {
        position = count + p + 1;
    }
    return position < 1 || position > count ? 0 : position;
}

bool CVDBRecEODHDOptionSymbols::GoToStrike(std::int32_t p) {
    if (!GetSelection() || !GetTable()) return false;
    const std::int32_t position = StrikePosition(p);
    if (position == 0) return false;
    LockTable();
    // Positions count from 1, selection items from 0.
    const bool found = GoToSelectionItem(position - 1);
    UnlockTable();
    return found;
}

// Works on the strikes in memory, so it needs neither the table nor a lock. The strike is set to 0
// when there is none.
bool CVDBRecEODHDOptionSymbols::StrikeAt(std::int32_t p, double& strike) const {
    const std::int32_t position = StrikePosition(p);
    strike = position == 0 ? 0.0 : strikes_[static_cast<size_t>(position - 1)];
    return position != 0;
}

// Only call columns are shifted: column 13 becomes 42 for the put. The shared columns, the strike
// and the -1 of an unknown field come back as they are.
std::int32_t CVDBRecEODHDOptionSymbols::SideColumn(std::int32_t fieldId, std::int32_t put) const {
    std::int32_t column = Layout().ColumnOfField(fieldId);
    if (put != 0 && column >= kCallFirst && column < kPutFirst) column += kSideWidth;
    return column;
}

bool CVDBRecEODHDOptionSymbols::AnswerOptionValueAtStrike(std::int32_t fieldId, std::int32_t p,
                                                          std::int32_t put, CFieldAnswer& answer) {
    const std::int32_t position = GetSelection() && GetTable() ? StrikePosition(p) : 0;
    const std::int32_t column = SideColumn(fieldId, put);
    if (position == 0 || column < 0) return answer.SetNumber(0.0, CFieldAnswer::kNotServed);
    const std::vector<jov::database::kit::KitValue>& values = StrikeColumn(column);
    // A size that differs from the strikes' means the column was not read whole, and indexing it
    // by position would run past its end.
    if (values.size() != strikes_.size()) return answer.SetNumber(0.0, CFieldAnswer::kNotServed);
    return AnswerReadValue(column, values[static_cast<size_t>(position - 1)], answer);
}

// lower_bound includes an equal strike: with 95, 100 and 105, p = 10000 gives 100 and p = 10001
// gives 105. Above the last strike the result is false and the strike 0.
bool CVDBRecEODHDOptionSymbols::GetStrikeAtOrAbove(std::int32_t p, double& strike) {
    strike = 0.0;
    if (!GetSelection() || !GetTable()) return false;
    if (p < 0) {
        strike = p;
        return true;
    }
    const auto at = std::lower_bound(strikes_.begin(), strikes_.end(), p / 100.0);
    if (at == strikes_.end() || *at > kHighestStrike) return false;
    strike = *at;
    return true;
}

// The result can be passed on to GoToStrike. With strikes 95, 100 and 105, p = 9700 finds two
// strikes at or above 97 and gives -2, which GoToStrike resolves to position 3 - 2 + 1 = 2, strike
// 100. When no strike qualifies the index is 0 and the call still succeeds.
bool CVDBRecEODHDOptionSymbols::GetStrikeIndexAtOrAbove(std::int32_t p, std::int32_t& index) {
    index = 0;
    if (!GetSelection() || !GetTable()) return false;
    if (p < 0) {
        index = p;
        return true;
    }
    const auto low = std::lower_bound(strikes_.begin(), strikes_.end(), p / 100.0);
    const auto high = std::upper_bound(strikes_.begin(), strikes_.end(), kHighestStrike);
    index = -static_cast<std::int32_t>(std::max<std::ptrdiff_t>(high - low, 0));
    return true;
}

// Reads the row the record stands on, so the caller has to move it first; the cached strike
// columns are not used.
bool CVDBRecEODHDOptionSymbols::GetOptionValue(std::int32_t fieldId, std::int32_t put, CFieldAnswer& answer) {
    return AnswerColumn(SideColumn(fieldId, put), answer);
}

std::unique_ptr<CVDBRecEODHDOptionSymbols> FindEODHDOptionSymbolsRecord(CVDBTableBase* table,
                                                                        const CString& symbol,
                                                                        std::int32_t expiryDay, bool& found) {
    auto record = std::make_unique<CVDBRecEODHDOptionSymbols>();
    record->SetTable(table);
    // A failed read counts as not found, just like an expiry without contracts.
    found = table && record->SelectStrikes(symbol, expiryDay);
    record->UnlockTable();
    return found ? std::move(record) : nullptr;
}

std::unique_ptr<CVDBRecEODHDOptionSymbols> LoadEODHDOptionSymbolRecord(CVDBTableBase* table,
                                                                       const CString& symbol,
                                                                       std::int32_t expiryDay, double strike,
                                                                       bool& found) {
    auto record = std::make_unique<CVDBRecEODHDOptionSymbols>();
    record->SetTable(table);
    found = false;
    if (table && record->SelectStrikes(symbol, expiryDay)) {
        const auto& strikes = record->strikes_;
        // Compares doubles exactly, so the strike must equal the stored value; of equal strikes
        // the first is taken.
        const auto at = strike == 0.0 ? strikes.begin() : std::find(strikes.begin(), strikes.end(), strike);
        // A row that was listed but cannot be reached counts as not found, and the caller gets a
        // new row instead.
        found =
            at != strikes.end() && record->GoToSelectionItem(static_cast<std::int32_t>(at - strikes.begin()));
    }
    record->UnlockTable();
    if (!found) {
        record->SetRecId(0);
        record->StartNewRow(expiryDay);
        SetDouble(*record, kStrikeColumn, strike);
    }
    return record;
}

namespace {

// The expiry's totals on its OptionDate row, from every contract of the expiry.
void StoreEODHDExpiry(CVDBTableBase& table, const CString& symbol, const CEODHDData_OptionsDate& expiry,
                      const CString& expiryText, std::int32_t expiryDay) {
    COptionSymbolDate date(expiryText);
    // Replaces whatever day the constructor set from the text.
    date.expiryDay = expiryDay;  // the contract rows' day, so that the two tables key the expiry alike
    // Borrowed pointers into the expiry, valid only as long as it is.
    std::vector<const CEODHDData_Option*> contracts;
    for (const auto& call : expiry.calls) contracts.push_back(call.get());
    for (const auto& put : expiry.puts) contracts.push_back(put.get());
    date.ComputeStatisticsOver(contracts, &EODHDOptionFigures);
    CEODHDStoreScope scope(table);
    bool found = false;  // a missing row comes back started, keyed by the symbol and expiry
    auto record = LoadEODHDOptionDateRecord(&table, symbol, date.expiryDay, found);
    record->LockTable();
    // The loader has started a missing row already; starting it again would clear the volatility.
    SetDouble(*record, CVDBRecEODHDOptionDate::kImpliedVolatility, expiry.Number(L"impliedVolatility"));
    record->UpdateFromOptionDate(date, false);
    record->UnlockTable();
}

}  // namespace

std::int32_t StoreEODHDOptionChain(CVDBTableBase* table, CVDBTableBase* dateTable,
                                   const CEODHDData_Options& chain) {
    const CString& code = chain.Text(L"code");
    const CString& exchange = chain.Text(L"exchange");
    // Nothing is written without both parts of the key, which together give a symbol such as
    // AAPL.US.
    if (!table || code.IsEmpty() || exchange.IsEmpty()) return 0;
    const CString symbol = code + L"." + exchange;
    std::int32_t written = 0;
    for (const auto& expiry : chain.data) {
        // The call and the put of each strike, in ascending order of strike.
        std::map<double, std::pair<const CEODHDData_Option*, const CEODHDData_Option*>> strikes;
        // operator[] adds a pair of null pointers at the first sight of a strike, so a strike with
        // one side keeps null for the other. If a strike comes twice on one side, the later
        // contract wins.
        for (const auto& call : expiry->calls) strikes[call->Number(L"strike")].first = call.get();
        for (const auto& put : expiry->puts) strikes[put->Number(L"strike")].second = put.get();
        if (strikes.empty()) continue;
        // The map is not empty here, and each of its entries has at least one side, so one of the
        // two pointers can be followed.
        const auto& [firstCall, firstPut] = strikes.begin()->second;
        const CString& expiryText = (firstCall ? firstCall : firstPut)->Text(L"expirationDate");
        const std::int32_t day = EODHDDayOf(expiryText);
        {
            // The inner block ends the scope before StoreEODHDExpiry opens its own on the date
            // table.
            CEODHDStoreScope scope(*table);
            CVDBRecEODHDOptionSymbols record;
            record.SetTable(table);
            // The result is not needed: an expiry without rows is simply new, and the call also
            // sets the key for the rows added below.
            record.SelectStrikes(symbol, day);
            // Filled before the first write, so that the lookups below need no further select. If
            // two rows hold the same strike, emplace keeps the first.
            std::map<double, std::int32_t> stored;  // strike -> position in the selection
            for (std::int32_t i = 0; record.GetSelection() && i < record.GetSelection()->Count(); ++i)
                if (record.GoToSelectionItem(i)) stored.emplace(record.GetDouble(kStrikeColumn), i);
            for (const auto& [strike, pair] : strikes) {
                const auto found = stored.find(strike);
                // The test also moves the record: for a stored strike it goes to the row to
                // update, and a new row is started only if there is none or the move fails.
                const bool newRow = found == stored.end() || !record.GoToSelectionItem(found->second);
                // Counts rows written, not contracts seen: a chain of 50 strikes with 2 changed
                // adds 2.
                if (record.UpdateFromEODHD(pair.first, pair.second, newRow)) ++written;
            }
        }
        // Runs even when no contract row of the expiry changed.
        if (dateTable) StoreEODHDExpiry(*dateTable, symbol, *expiry, expiryText, day);
    }
    return written;
}
