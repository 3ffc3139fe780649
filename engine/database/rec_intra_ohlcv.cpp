#include "engine/database/rec_intra_ohlcv.h"

#include <cmath>

#include "engine/database/framework_error.h"
#include "engine/database/rec_hist_intraday.h"
#include "engine/database/selection.h"
#include "engine/model/intraday_day/intraday_day.h"

using jov::database::kit::KitValue;

namespace {
using C = CVDBTableIntraOHLCV;
// The columns the record writes (the prior close and the changes stay blank).
constexpr std::int32_t kWritten[] = {
    C::kInterval, C::kIsRegularHours, C::kTimeRef,     C::kOpen,         C::kHigh, C::kLow,
    C::kClose,    C::kVolume,         C::kTotalVolume, C::kTypicalPrice, C::kVwap};
}  // namespace

CVDBRecIntraOHLCV::CVDBRecIntraOHLCV() : CVDBRecBase(CVDBTableIntraOHLCV::kCount) {}

void CVDBRecIntraOHLCV::NewRow(std::int32_t symbolNumber, std::int32_t day) {
    key_ = CVDBRecHistIntraday::RowKey(symbolNumber, day);
    day_ = day;
    values_.fill(0);
    set_.fill(false);
    Values().SetNewRecord(true);
}

void CVDBRecIntraOHLCV::Set(std::int32_t column, double value) {
    double& held = values_[static_cast<size_t>(column)];
    if (held != 0 && std::fabs(held - value) < 0.000001) return;
    held = value;
    set_[static_cast<size_t>(column)] = true;
}

bool CVDBRecIntraOHLCV::Store() {
    CVDBTableBase* table = GetTable();
    if (!table || !table->GetKitTable()) return false;
    return jov::database::GuardedCall("store intraday bar", false, [&] {
        jov::database::kit::KitTable& kit = *table->GetKitTable();
        const CVDBTableSchema& schema = table->GetSchema();
        kit.SetBlank();
        kit.PutValue("fldAB", KitValue(key_));
        for (std::int32_t column : kWritten) {
            const double value = values_[static_cast<size_t>(column)];
            const bool integral =
                column == C::kInterval || column == C::kIsRegularHours || column == C::kTimeRef;
            kit.PutValue(schema.Column(column).NameUtf8(),
                         integral ? KitValue(static_cast<std::int64_t>(value)) : KitValue(value));
        }
        const auto added = table->AddRecord(this);
        if (!added) return false;
        SetRecId(*added);
        set_.fill(false);
        Values().SetNewRecord(false);
        return true;
    });
}

void CVDBRecIntraOHLCV::Load() {
    CVDBTableBase* table = GetTable();
    if (!table || !table->GetKitTable()) return;
    jov::database::GuardedCall("load intraday bar", [&] {
        jov::database::kit::KitTable& kit = *table->GetKitTable();
        const CVDBTableSchema& schema = table->GetSchema();
        key_ = kit.CurrentValue("fldAB").AsInt64();
        day_ = static_cast<std::int32_t>(kit.CurrentValue("fld_Long_B").AsInt64());
        for (std::int32_t column : kWritten)
            values_[static_cast<size_t>(column)] =
                kit.CurrentValue(schema.Column(column).NameUtf8()).AsDouble();
    });
}

void CVDBRecIntraOHLCV::SelectRange(std::int64_t keyFrom, std::int64_t keyTo, std::int32_t interval,
                                    std::int32_t mode, const CGridColumnFilterList* filters,
                                    const CGridColDBSortList* sorts) {
    ReplaceSelectionWith(nullptr);
    LockTable();
    CVDBTableBase* table = GetTable();
    if (table && table->GetKitTable()) {
        jov::database::GuardedCall("select intraday bars", [&] {
            jov::database::kit::KitTable& kit = *table->GetKitTable();
            CVDBTableBase::RecIdSet set = kit.FindRange(
                "fldAB", jov::database::kit::KitRange{jov::database::kit::KitBound{KitValue(keyFrom)},
                                                      jov::database::kit::KitBound{KitValue(keyTo)}});
            set = table->FindLong(C::kInterval, interval, &set);
            if (mode == 0 || mode == 2) set = table->FindBoolTrue(&set);
            CVDBTableBase::OptionalSet narrowed = table->ApplyFilters(filters, set);
            narrowed = table->SortByKeyAndColumn5(sorts, narrowed);
            ReplaceSelectionWith(CVDBSelection::CVDBSelectionFromSet(
                narrowed ? *narrowed : CVDBTableBase::RecIdSet{}, &table->GetSchema()));
        });
    }
    UnlockTable();
}

std::int32_t WriteDayBars(CVDBRecIntraOHLCV& record, std::int32_t symbolNumber, std::int32_t interval,
                          std::int32_t mode, const CIntradayDay& day) {
    const bool regularOnly = mode == 0 || mode == 2;
    std::int32_t end = std::min(day.LastBarIndex(), day.barCount - 1);
    if (day.rebased) --end;  // the bar in progress
    std::int32_t written = 0;
    for (std::int32_t bar = 0; bar <= end; ++bar) {
        if (!day.present[bar]) continue;
        const bool regular = day.InRegularHours(bar);
        if (regularOnly && !regular) continue;
        const CIntradayBar& b = day.bars[bar];
        record.NewRow(symbolNumber, day.day);
        record.Set(C::kInterval, interval);
        record.Set(C::kIsRegularHours, regular ? 1 : 0);
        record.Set(C::kTimeRef, day.BarTime(bar));
        record.Set(C::kOpen, b.open);
        record.Set(C::kClose, b.close);
        record.Set(C::kHigh, b.high);
        record.Set(C::kLow, b.low);
        record.Set(C::kVolume, b.volume);
        record.Set(C::kTotalVolume, b.runningVolume);
        record.Set(C::kTypicalPrice, b.TypicalPrice());
        record.Set(C::kVwap, regularOnly ? b.regularVwap : b.vwap);
        if (record.Store()) ++written;
    }
    return written;
}
