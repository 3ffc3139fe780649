#include "engine/database/rec_intra_dates.h"

#include "engine/database/framework_error.h"
#include "engine/database/period_code.h"
#include "engine/database/rec_hist_intraday.h"
#include "engine/database/rec_hist_symbol.h"
#include "engine/database/selection.h"

using jov::database::kit::KitValue;

CVDBRecIntraDates::CVDBRecIntraDates() : CVDBRecBase(CVDBTableIntraDates::kCount) {}

void CVDBRecIntraDates::TakeCode(std::int32_t code) {
    if (code > kPeriodOffsetIntraday) {
        symbolNumber_ = code - kPeriodOffsetIntraday;
        letter_ = L'I';
    } else {
        symbolNumber_ = code;
    }
    ReplaceSelectionWith(nullptr);
}

bool CVDBRecIntraDates::SelectDatesForSymbol(const CVDBRecHistSymbol* symbol) {
    return SelectDatesForSymbol(symbol ? symbol->GetPeriodKey(L'I') : 0);
}

bool CVDBRecIntraDates::SelectDatesForSymbol(std::int32_t code) {
    TakeCode(code);
    LockTable();
    if (!GetTable() || symbolNumber_ == 0) return false;
    return jov::database::GuardedCall("select intraday dates", false, [&] {
        CVDBTableBase& table = *GetTable();
        CVDBSelection* selection = CVDBSelection::CVDBSelectionFromSet(
            table.SortSet(CVDBTableIntraDates::kKey, 0, table.FindKeyPrefixRange(symbolNumber_)),
            &table.GetSchema());
        ReplaceSelectionWith(selection);
        return selection->Count() > 0 && GoToSelectionItem(0);
    });
}

void CVDBRecIntraDates::AddDatesFromDays(CVDBRecHistIntraday& days) {
    const std::int32_t count = days.GetSelection() ? days.GetSelection()->Count() : 0;
    for (std::int32_t position = 0; position < count && days.GoToSelectionItem(position); ++position)
        AddDay(days.RowDay());
}

bool CVDBRecIntraDates::AddDay(std::int32_t day) {
    key_ = CVDBRecHistIntraday::RowKey(symbolNumber_, day);
    longB_ = day;
    Values().SetNewRecord(true);
    PlainHasValue()[CVDBTableIntraDates::kKey] = 1;
    PlainChanged()[CVDBTableIntraDates::kKey] = key_ != 0;
    return StoreRow();
}

bool CVDBRecIntraDates::StoreRow() {
    CVDBTableBase* table = GetTable();
    if (!table || !table->GetKitTable()) return false;
    return jov::database::GuardedCall("store intraday date", false, [&] {
        jov::database::kit::KitTable& kit = *table->GetKitTable();
        kit.SetBlank();
        // Only the key is written: its halves are computed by the database.
        if (PlainChanged()[CVDBTableIntraDates::kKey]) kit.PutValue("fldAB", KitValue(key_));
        if (Values().IsNewRecord()) {
            const auto added = table->AddRecord(this);
            if (!added) return false;
            SetRecId(*added);
        } else if (kit.CurrentRecId() == table->GetCurrentRecId()) {
            kit.UpdateRecord();
        }
        PlainChanged()[CVDBTableIntraDates::kKey] = 0;
        Values().SetNewRecord(false);
        return true;
    });
}

void CVDBRecIntraDates::SelectIntradayDates(std::int32_t code, const CGridColumnFilterList* filters,
                                            const CGridColDBSortList* sorts) {
    TakeCode(code);
    LockTable();
    if (GetTable() && GetTable()->GetKitTable()) {
        jov::database::GuardedCall("select intraday dates for the grid", [&] {
            CVDBTableBase& table = *GetTable();
            CVDBTableBase::OptionalSet set = table.FindKeyPrefixRange(symbolNumber_);
            set = table.ApplyFilters(filters, set);
            set = table.SortByList(CVDBTableIntraDates::kKey, false, sorts, set);
            ReplaceSelectionWith(CVDBSelection::CVDBSelectionFromSet(set ? *set : CVDBTableBase::RecIdSet{},
                                                                     &table.GetSchema()));
        });
    }
    UnlockTable();
}

void CVDBRecIntraDates::Load() {
    CVDBTableBase* table = GetTable();
    if (!table || !table->GetKitTable()) return;
    jov::database::GuardedCall("load intraday date", [&] {
        jov::database::kit::KitTable& kit = *table->GetKitTable();
        key_ = kit.CurrentValue("fldAB").AsInt64();
        longA_ = static_cast<std::int32_t>(kit.CurrentValue("fld_Long_A").AsInt64());
        longB_ = static_cast<std::int32_t>(kit.CurrentValue("fld_Long_B").AsInt64());
        for (std::int32_t c = 0; c < CVDBTableIntraDates::kCount; ++c) {
            PlainHasValue()[static_cast<size_t>(c)] = 1;
            PlainChanged()[static_cast<size_t>(c)] = 0;
        }
    });
}
