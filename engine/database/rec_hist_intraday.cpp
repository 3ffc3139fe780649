#include "engine/database/rec_hist_intraday.h"

#include <cmath>
#include <cstring>

#include "engine/core/status_log_map.h"
#include "engine/core/status_logs.h"
#include "engine/database/framework_error.h"
#include "engine/database/period_code.h"
#include "engine/database/rec_hist_symbol.h"
#include "engine/database/selection.h"
#include "engine/model/intraday_day/intraday_day_block.h"
#include "platform/win/clock.h"

namespace {

using jov::database::kit::KitValue;

std::int32_t Today() { return static_cast<std::int32_t>(std::floor(jov::Clock::OleNow())); }

// The compact copy of a day that holds empty slots around its bars; null when it has none.
std::unique_ptr<CIntradayDay> CompactIfPartial(const CIntradayDay& day) {
    if (day.LastBarIndex() < day.barCount - 1 || day.Base() > 0 || day.first > 0)
        return CIntradayDay::Copy(day, false);
    return nullptr;
}

}  // namespace

CVDBRecHistIntraday::CVDBRecHistIntraday() : CVDBRecBase(CVDBTableHistIntraday::kCount) {}

std::int32_t CVDBRecHistIntraday::SymbolNumberOf(std::int32_t code) {
    return code > kPeriodOffsetIntraday ? code - kPeriodOffsetIntraday : code;
}

bool CVDBRecHistIntraday::SelectSymbol(CVDBRecHistSymbol& symbol) {
    return SelectSymbol(symbol.GetPeriodKey(L'I'), &symbol);
}

bool CVDBRecHistIntraday::SelectSymbol(std::int32_t code, CVDBRecHistSymbol* lockOwner) {
    symbolNumber_ = SymbolNumberOf(code);
    lockOwner_ = lockOwner;
    ReplaceSelectionWith(nullptr);
    position_ = -1;
    if (lockOwner_)
        lockOwner_->LockTable();
    else
        LockTable();
    if (!GetTable() || symbolNumber_ <= 0) return false;
    return jov::database::GuardedCall("select intraday days", false, [&] {
        CVDBTableBase& table = *GetTable();
        CVDBSelection* selection = CVDBSelection::CVDBSelectionFromSet(
            table.SortSet(CVDBTableHistIntraday::kKey, 1, table.FindKeyPrefixRange(symbolNumber_)),
            &table.GetSchema());
        ReplaceSelectionWith(selection);
        if (selection->Count() == 0) return false;
        position_ = 0;
        return GoToSelectionItem(0);
    });
}

void CVDBRecHistIntraday::ReleaseLock() {
    if (lockOwner_)
        lockOwner_->UnlockTable();
    else
        UnlockTable();
}

bool CVDBRecHistIntraday::NextRow() {
    if (!GetSelection() || position_ + 1 >= GetSelection()->Count()) {
        position_ = GetSelection() ? GetSelection()->Count() : 0;
        return false;
    }
    return GoToSelectionItem(++position_);
}

void CVDBRecHistIntraday::Load() {
    CVDBTableBase* table = GetTable();
    if (!table || !table->GetKitTable()) return;
    jov::database::GuardedCall("load intraday day", [&] {
        jov::database::kit::KitTable& kit = *table->GetKitTable();
        key_ = kit.CurrentValue("fldAB").AsInt64();
        longA_ = static_cast<std::int32_t>(key_ >> 32);
        longB_ = static_cast<std::int32_t>(key_ & 0xFFFFFFFF);
        LoadBlob(kit.CurrentValue("fld_Blob"));
    });
}

void CVDBRecHistIntraday::LoadBlob(const KitValue& blob) {
    day_.reset();
    const auto* bytes = std::get_if<jov::database::kit::Blob>(&blob.Get());
    if (!bytes || bytes->empty()) return;
    auto day = std::make_unique<CIntradayDay>(0);
    const CDayBlockResult result = LoadIntradayDayBlock(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), *day);
    if (!result) {
        CString line;
        line.Format(L"Intraday day %d of symbol %d not read (%s)", longB_, longA_,
                    CString(result.detail.empty() ? "damaged block" : result.detail.c_str()).GetString());
        AddStatusLine(kMainStatusLog, line);
        return;
    }
    day_ = std::move(day);
}

bool CVDBRecHistIntraday::StoreDay(const CIntradayDay& day, bool update) {
    if (day.closedBars <= 0) return false;
    return StoreBlock(day.day, SaveIntradayDayBlock(day), update);
}

bool CVDBRecHistIntraday::ReplaceDayIfChanged(const CIntradayDay& day) {
    if (day.closedBars <= 0) return false;
    const std::string block = SaveIntradayDayBlock(day);
    return !CurrentRowHolds(block) && StoreBlock(day.day, block, true);
}

bool CVDBRecHistIntraday::CurrentRowHolds(const std::string& block) {
    CVDBTableBase* table = GetTable();
    if (!table || !table->GetKitTable() || GetRecId() <= 0) return false;
    return jov::database::GuardedCall("read intraday day", false, [&] {
        if (!table->GoToRecordToLoad(this)) return false;
        const KitValue stored = table->GetKitTable()->CurrentValue("fld_Blob");
        const auto* bytes = std::get_if<jov::database::kit::Blob>(&stored.Get());
        return bytes && bytes->size() == block.size() &&
               std::memcmp(bytes->data(), block.data(), block.size()) == 0;
    });
}

bool CVDBRecHistIntraday::StoreBlock(std::int32_t dayNumber, const std::string& block, bool update) {
    CVDBTableBase* table = GetTable();
    if (!table || !table->GetKitTable()) return false;
    return jov::database::GuardedCall("store intraday day", false, [&] {
        jov::database::kit::KitTable& kit = *table->GetKitTable();
        kit.SetBlank();
        kit.PutValue("fldAB", KitValue(RowKey(symbolNumber_, dayNumber)));
        kit.PutValue("fld_Blob", KitValue(jov::database::kit::Blob(block.begin(), block.end())));
        if (update && GetRecId() > 0) {
            if (!table->GoToRecord(this)) return false;
            kit.UpdateRecord();
        } else {
            const auto added = table->AddRecord(this);
            if (!added) return false;
        }
        return true;
    });
}

void CVDBRecHistIntraday::MergeDays(const std::vector<std::unique_ptr<CIntradayDay>>& days,
                                    CIntradayMergeCounts& counts) {
    const std::int32_t today = Today();
    const std::int32_t rowCount = GetSelection() ? GetSelection()->Count() : 0;
    std::int32_t row = position_ >= 0 && position_ < rowCount ? position_ : rowCount;
    std::size_t next = 0;
    bool firstStep = true;
    // Rows after the last incoming day stay as they are: the walk ends with the days.
    while (next < days.size()) {
        const std::int32_t rowDay = row < rowCount ? longB_ : 0;
        bool advanceRow = false, advanceDay = false;
        if (days[next]->day >= today) {
            advanceDay = true;
        } else {
            const CIntradayDay& incoming = *days[next];
            const std::unique_ptr<CIntradayDay> compact = CompactIfPartial(incoming);
            const CIntradayDay& stored = compact ? *compact : incoming;
            if (row >= rowCount || incoming.day < rowDay) {
                if (StoreDay(stored, false)) ++counts.added;
                // The table goes back to the row the walk is on.
                if (row < rowCount) GoToSelectionItem(row);
                advanceDay = true;
            } else if (incoming.day == rowDay) {
                // A day sent again as it is stored is no change: fetching a stored quarter again
                // must not read as the provider rewriting its history, which asks for everything.
                if (ReplaceDayIfChanged(stored)) ++counts.changed;
                advanceDay = advanceRow = true;
            } else {
                advanceRow = true;
            }
        }
        if (firstStep) {
            counts.firstDate = days[next]->day;
            firstStep = false;
        }
        ++counts.retrieved;
        counts.lastDate = advanceDay ? days[next]->day : rowDay;
        if (advanceRow && ++row < rowCount) GoToSelectionItem(row);
        if (advanceDay) ++next;
    }
    position_ = row;
    ReleaseLock();
}
