#include "engine/database/rec_hist_data.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/database/date_index.h"
#include "engine/database/framework_error.h"
#include "engine/database/hist_indicator_set.h"
#include "engine/database/period_code.h"
#include "engine/database/rec_hist_symbol.h"
#include "engine/database/selection.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/model/bars/historic_settings.h"

using namespace hist_columns;
using jov::database::kit::KitValue;

namespace {

constexpr std::int32_t kInteractiveBrokers = 1004;
constexpr std::int32_t kTiingo = 1025;
constexpr std::int32_t kFmp = 1037;

}  // namespace

CVDBRecHistData::CVDBRecHistData() : CVDBRecBase(kCount) {
    for (std::int32_t c = 3; c < kCount; ++c) {
        if (c == kBbScore)
            Values().RegisterValue(&bbScore_, c);
        else if (c == kFveScore)
            Values().RegisterValue(&fveScore_, c);
        else
            Values().RegisterValue(&doubles_[static_cast<size_t>(c)], c);
    }
}

CVDBFieldValNew& CVDBRecHistData::Value(std::int32_t column) const { return *Values().Slot(column); }

double CVDBRecHistData::Get(std::int32_t column) const {
    if (column == kDate) return rawDate_;
    if (column == kSymbolId) return rawSymbolId_;
    if (column < 3 || column >= kCount) return 0.0;
    return Value(column).GetDouble();
}

bool CVDBRecHistData::Set(std::int32_t column, double value) {
    if (column == kBbScore) return bbScore_.SetIfDifferent(static_cast<std::int32_t>(value));
    if (column == kFveScore) return fveScore_.SetIfDifferent(static_cast<std::int32_t>(value));
    if (column < 3 || column >= kCount || (column >= kFirstComputed && column <= kLastComputed)) return false;
    return doubles_[static_cast<size_t>(column)].SetIfDifferent(value);
}

bool CVDBRecHistData::HasUnsavedChanges() const {
    if (Values().IsAnyChanged() || Values().IsNewRecord()) return true;
    return const_cast<CVDBRecHistData*>(this)->PlainChanged()[kKey] != 0;
}

std::int32_t CVDBRecHistData::SetPeriodFromCode(std::int32_t code) {
    // A bare id keeps the letter the record has.
    if (code <= kPeriodOffsetDay) return code;
    const PeriodCodeParts parts = SplitPeriodCode(code);
    letter_ = parts.letter;
    return parts.number;
}

std::int32_t CVDBRecHistData::GetPeriodKey() const {
    if (symbolId_ == 0) return 0;
    if (symbolId_ >= kPeriodOffsetDay) return symbolId_;
    return symbolId_ + PeriodOffsetOf(letter_);
}

bool CVDBRecHistData::SelectSymbol(CVDBRecHistSymbol* symbol, std::int32_t code) {
    const std::int32_t id = SetPeriodFromCode(code);
    ReplaceSelectionWith(nullptr);
    symbolId_ = id;
    lockOwner_ = symbol;
    if (symbol)
        symbol->LockTable();
    else
        LockTable();
    if (!GetTable() || id == 0) return false;
    return jov::database::GuardedCall("select symbol", false, [&] {
        CVDBSelection* selection =
            CVDBSelection::CVDBSelectionFromSet(GetTable()->FindKeyPrefixRange(id), &GetTable()->GetSchema());
        selection->Rebind(GetTable()->GetField(kDate), {}, {});
        ReplaceSelectionWith(selection);
        return selection->SetPosition(1);
    });
}

void CVDBRecHistData::ReleaseLock() {
    if (lockOwner_)
        lockOwner_->UnlockTable();
    else
        UnlockTable();
}

void CVDBRecHistData::SelectForGrid(std::int32_t code, const CGridColumnFilterList* filters,
                                    const CGridColDBSortList* sorts) {
    symbolId_ = SetPeriodFromCode(code);
    ReplaceSelectionWith(nullptr);
    if (!GetTable()) return;
    LockTable();
    jov::database::GuardedCall("select for grid", [&] {
        CVDBTableBase::OptionalSet set = GetTable()->FindKeyPrefixRange(symbolId_);
        // Without a sort of the grid's, the newest bar comes first. The key range comes in key
        // order, oldest first, so unfiltered it only needs turning round: a symbol with decades
        // of bars is shown without sorting them again.
        const bool filtered = filters && !filters->empty();
        if (!filtered && (!sorts || sorts->empty())) {
            std::reverse(set->begin(), set->end());
        } else {
            set = GetTable()->ApplyFilters(filters, std::move(set));
            set = GetTable()->SortByList(kKey, false, sorts, set);
        }
        CVDBSelection* selection = CVDBSelection::CVDBSelectionFromSet(
            std::move(set).value_or(CVDBTableBase::RecIdSet{}), &GetTable()->GetSchema());
        selection->Rebind(GetTable()->GetField(kDate), {}, {});
        ReplaceSelectionWith(selection);
    });
    UnlockTable();
}

bool CVDBRecHistData::ResolveDate(std::int32_t n, std::int32_t& date) {
    date = 0;
    if (!GetTable()) return false;
    if (n < 0) {
        if (!GoToSelectionItemFromEnd(n)) return false;
        date = Table()->GetDateOfRecord(GetSelection()->GetRecId());
        return true;
    }
    RecId found = 0;
    if (!Table()->FindFirstOnOrAfter(symbolId_, n, found)) return false;
    date = Table()->GetDateOfRecord(found);
    return true;
}

bool CVDBRecHistData::GoToDate(std::int32_t n) {
    if (!GetTable()) return false;
    LockTable();
    bool found = false;
    if (n < 0) {
        if (GoToSelectionItemFromEnd(n)) {
            SetRecId(GetSelection()->GetRecId());
            found = GetTable()->GoToRecord(this);
        }
    } else {
        RecId recId = 0;
        if (Table()->GoToLastOnOrBefore(symbolId_, n, recId)) {
            SetRecId(recId);
            found = GetTable()->GoToRecord(this);
        }
    }
    if (found) Load();
    UnlockTable();
    return found;
}

void CVDBRecHistData::NewRow(std::int32_t date) {
    Values().ClearValues();
    Values().SetNewRecord(true);
    rawKey_ = HistoryRowKey(symbolId_, date);
    rawDate_ = date;
    rawSymbolId_ = symbolId_;
    PlainHasValue()[kKey] = 1;
    PlainHasValue()[kDate] = 1;
    PlainChanged()[kKey] = rawKey_ != 0;
    PlainChanged()[kDate] = date != 0;
}

void CVDBRecHistData::Load() {
    CVDBTableBase* table = GetTable();
    if (!table || !table->GetKitTable()) return;
    jov::database::GuardedCall("load bar", [&] {
        table->GetSchema().ReadFieldValues(Values());
        jov::database::kit::KitTable& kit = *table->GetKitTable();
        rawKey_ = kit.CurrentValue("fldAB").AsInt64();
        rawSymbolId_ = static_cast<std::int32_t>(rawKey_ >> 32);
        rawDate_ = static_cast<std::int32_t>(rawKey_ & 0xFFFFFFFF);
        for (std::int32_t c = kKey; c <= kDate; ++c) {
            PlainHasValue()[static_cast<size_t>(c)] = 1;
            PlainChanged()[static_cast<size_t>(c)] = 0;
        }
    });
}

bool CVDBRecHistData::Store() {
    CVDBTableBase* table = GetTable();
    if (!table || !table->GetKitTable()) return false;
    return jov::database::GuardedCall("store bar", false, [&] {
        jov::database::kit::KitTable& kit = *table->GetKitTable();
        const CVDBTableSchema& schema = table->GetSchema();
        kit.SetBlank();
        if (Values().IsNewRecord()) {
            const auto added = Table()->InsertRow(rawKey_, Values());
            if (!added) return false;
            SetRecId(*added);
        } else {
            schema.WriteFieldValues(Values(), false);
            if (kit.CurrentRecId() == table->GetCurrentRecId())
                kit.UpdateRecord();
            else
                kit.SetBlank();
        }
        Values().ClearChangedFlags();
        std::fill(PlainChanged().begin(), PlainChanged().end(), 0);
        return true;
    });
}

bool CVDBRecHistData::WriteListBar(const CHistoricBar& bar, std::int32_t sourceId, bool adjusted) {
    const bool useAdjusted = adjusted && !bar.plainPrices;
    bool changed = false;
    changed |= Set(kOpen, useAdjusted ? bar.adjustedOpen : bar.open);
    changed |= Set(kClose, useAdjusted ? bar.adjustedClose : bar.close);
    changed |= Set(kHigh, useAdjusted ? bar.adjustedHigh : bar.high);
    changed |= Set(kLow, useAdjusted ? bar.adjustedLow : bar.low);
    // Bars built from values carry their volume twice and no open interest.
    changed |= Set(kOpenInterest, bar.builtFromValues ? 0.0 : bar.intervalVolume);
    changed |= Set(kTrades, bar.count);
    changed |= Set(kExtra1004, sourceId == kInteractiveBrokers ? bar.adjustedOpen : 0.0);
    changed |= Set(kVwap, sourceId == kFmp ? bar.vwap : 0.0);
    changed |= Set(kUnadjClose, bar.unadjustedClose);
    changed |= Set(kAdjustedClose, bar.adjustedClose);
    changed |= Set(kBondYield, bar.yield);
    changed |= Set(kVolume, bar.volume);
    return changed;
}

bool CVDBRecHistData::StoreBars(const CHistoricBarSet* bars, std::int32_t sourceId, bool merge,
                                IHistIndicatorSet& indicators) {
    if (!bars || bars->Bars().empty()) {
        ReleaseLock();
        return true;
    }
    const bool adjusted = sourceId == kTiingo && jov::historic::HistoricLongSetting(
                                                     jov::historic::setting::kTiingoHistAdjusted) == 1;
    const bool norgate = jov::historic::IsNorgateSource(sourceId);
    indicators.retrieved = bars->BarCount();
    if (!lockOwner_) LockTable();

    jov::database::kit::KitDatabase* kitDatabase =
        GetTable() && GetTable()->GetKitTable() ? &GetTable()->GetKitTable()->Database() : nullptr;
    // One transaction around the whole walk: a retrieval lands completely or not at all.
    const bool ownTransaction = kitDatabase && !kitDatabase->InTransaction();
    if (ownTransaction) kitDatabase->SetJournaled(false);

    bool rowLoaded = false;
    std::int32_t position = 0;
    if (merge && GetSelection() && GetSelection()->Count() > 0) {
        rowLoaded = GoToSelectionItem(0);
        position = 1;
    }
    bool stored = true;
    auto bar = bars->Bars().begin();
    const auto end = bars->Bars().end();
    auto advanceRow = [&] {
        ++position;
        if (position > GetSelection()->Count()) {
            GetSelection()->SetPosition(0);
            rowLoaded = false;
            return;
        }
        rowLoaded = GoToSelectionItem(position - 1);
    };

    while (rowLoaded || bar != end) {
        const std::int32_t q = rowLoaded ? rawDate_ : 0;
        bool advanceBar = false;
        bool advanceStored = false;
        RecId rememberedRow = 0;
        if (rowLoaded && bar == end) {
            advanceStored = true;
        } else {
            CHistoricBar prepared = **bar;
            PrepareBarForStore(prepared, sourceId);
            const std::int32_t c = prepared.day;
            if (norgate && rowLoaded && c < q) {
                // Norgate history never rewrites the past: an older bar is dropped, the row passes.
                advanceBar = advanceStored = true;
            } else if (rowLoaded && c == q) {
                if (WriteListBar(prepared, sourceId, adjusted)) ++indicators.changed;
                advanceBar = advanceStored = true;
            } else if (rowLoaded && c > q) {
                advanceStored = true;
            } else {
                if (rowLoaded) rememberedRow = GetRecId();
                NewRow(c);
                WriteListBar(prepared, sourceId, adjusted);
                ++indicators.added;
                advanceBar = true;
            }
        }

        indicators.AddBar(rawDate_, Get(kOpen), Get(kClose), Get(kHigh), Get(kLow), Get(kVolume));
        indicators.StoreResults(*this);

        if (HasUnsavedChanges()) {
            const bool wasNew = Values().IsNewRecord();
            // A bar the database refused (its disk full, say) ends the walk: the retrieval
            // cannot land whole, and the rows after it would only fail too.
            if (!Store()) {
                stored = false;
                break;
            }
            if (!wasNew) ++indicators.rewritten;
            if (rememberedRow != 0) {
                SetRecId(rememberedRow);
                GetTable()->GoToRecord(this);
                Load();
            }
        }
        if (advanceBar) ++bar;
        if (advanceStored) advanceRow();
    }

    indicators.FinishCalculators();
    if (stored && ownTransaction)
        stored = jov::database::GuardedCall("commit bars", false, [&] {
            kitDatabase->SetJournaled(true);
            return true;
        });
    CDateIndex* dates = indicators.DateIndex();
    if (!stored) {
        // Nothing of the walk is kept: the dates it went through are read again when asked.
        if (ownTransaction) kitDatabase->Rollback();
        if (dates) dates->Reset();
    } else if (dates) {
        dates->SetLoaded(true);
    }
    ReleaseLock();
    return stored;
}

double CVDBRecHistData::GetValueByFieldId(std::int32_t fieldId, bool& notServed) const {
    return HistFieldValue(
        fieldId, [this](std::int32_t column) { return Get(column); }, notServed);
}

double CVDBRecHistData::GetCalcInput(std::int32_t kind) const {
    const double o = Get(kOpen), h = Get(kHigh), l = Get(kLow), c = Get(kClose), p = Get(kPriorClose);
    // Values built from prices exist only when every price they use is above 0.
    auto positive = [](std::initializer_list<double> xs) {
        for (double x : xs)
            if (!(x > 0)) return false;
        return true;
    };
    switch (kind) {
        case 1:
            return o;
        case 2:
            return l;
        case 3:
            return h;
        case 4:
            return positive({h, l, c}) ? (h + l + c) / 3 : 0.0;
        case 5:
            return positive({o, h, l, c}) ? (o + h + l + c) / 4 : 0.0;
        case 6:
            return positive({c, p}) ? (c - p) / p * 100 : 0.0;
        case 7:
            return positive({h, l}) ? h - l : 0.0;
        case 8:
            return Get(kTrueRange);
        case 9:
            return Get(kAtrPercent);
        case 10:
            return positive({c, o}) ? c - o : 0.0;
        case 11:
            return positive({c, o}) ? (c - o) / o * 100 : 0.0;
        case 12:
            return positive({h, o}) ? h - o : 0.0;
        case 13:
            return positive({h, o}) ? (h - o) / o * 100 : 0.0;
        case 14:
            return positive({l, o}) ? l - o : 0.0;
        case 15:
            return positive({l, o}) ? (l - o) / o * 100 : 0.0;
        case 16:
            return positive({c, l}) ? c - l : 0.0;
        case 17:
            return positive({c, l}) ? (c - l) / l * 100 : 0.0;
        case 18:
            return positive({c, h}) ? c - h : 0.0;
        case 19:
            return positive({c, h}) ? (c - h) / h * 100 : 0.0;
        case 20:
            return Get(kVolume);
        case 21:
            return Get(kOnBalanceVolume);
        default:
            return c;
    }
}

std::vector<double> NewestCloses(CVDBRecHistData& selected, std::size_t count) {
    std::vector<double> closes;
    const CVDBSelection* selection = selected.GetSelection();
    const std::int32_t rows = selection ? selection->Count() : 0;
    for (std::int32_t n = rows - 1; n >= 0 && closes.size() < count; --n) {
        if (!selected.GoToSelectionItem(n)) break;
        closes.push_back(selected.Get(hist_columns::kClose));
    }
    return closes;
}
