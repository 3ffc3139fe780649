#include "engine/database/cursor_intraday.h"

#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/database/rec_hist_intraday.h"

namespace {
using Dates = CVDBTableIntraDates;
using Bars = CVDBTableIntraOHLCV;

// The order of a grid without a sort of its own: ascending on each column in turn.
class AscendingOrder {
  public:
    explicit AscendingOrder(std::initializer_list<std::int32_t> columns) {
        for (const std::int32_t column : columns) {
            CGridColDBSortInfo item;
            item.cursorField = column;
            item.ascending = 1;
            items_.push_back(item);
        }
        for (CGridColDBSortInfo& item : items_) list_.push_back(&item);
    }
    AscendingOrder(const AscendingOrder&) = delete;
    AscendingOrder& operator=(const AscendingOrder&) = delete;
    const CGridColDBSortList& Or(const CGridColDBSortList& sorts) const {
        return sorts.empty() ? list_ : sorts;
    }

  private:
    std::vector<CGridColDBSortInfo> items_;
    CGridColDBSortList list_;
};

template <class Record, class Table>
std::unique_ptr<CVDBRecBase> RecordOver(Table* table) {
    auto record = std::make_unique<Record>();
    record->SetTable(table);
    return record;
}
}  // namespace

CVDBIntraDatesGridCursor::CVDBIntraDatesGridCursor(CVDBTableIntraDates* table, std::int32_t symbolCode)
    : CVDBRecordGridCursor(RecordOver<CVDBRecIntraDates>(table)), symbolCode_(symbolCode) {}

bool CVDBIntraDatesGridCursor::Requery(const CGridColumnFilterList& filters,
                                       const CGridColDBSortList& sorts) {
    static const AscendingOrder byDay{Dates::kKey};
    Dates().SelectIntradayDates(symbolCode_, &filters, &byDay.Or(sorts));
    return Dates().GetSelection() != nullptr;
}

double CVDBIntraDatesGridCursor::GetNumber(std::int32_t field) {
    switch (field) {
        case Dates::kKey:
            return static_cast<double>(Dates().Key());
        case Dates::kSymbolNumber:
            return Dates().LongA();
        case Dates::kDay:
            return Dates().LongB();
        default:
            return 0.0;
    }
}

CVDBIntraBarsGridCursor::CVDBIntraBarsGridCursor(CVDBTableIntraOHLCV* table, std::int32_t symbolNumber,
                                                 std::int32_t day, std::int32_t interval,
                                                 std::int32_t hoursMode)
    : CVDBRecordGridCursor(RecordOver<CVDBRecIntraOHLCV>(table)),
      key_(CVDBRecHistIntraday::RowKey(symbolNumber, day)),
      interval_(interval),
      hoursMode_(hoursMode) {}

bool CVDBIntraBarsGridCursor::Requery(const CGridColumnFilterList& filters, const CGridColDBSortList& sorts) {
    static const AscendingOrder byTime{Bars::kKey, Bars::kTimeRef};
    Bars().SelectRange(key_, key_, interval_, hoursMode_, &filters, &byTime.Or(sorts));
    return Bars().GetSelection() != nullptr;
}

double CVDBIntraBarsGridCursor::GetNumber(std::int32_t field) {
    if (field < 0 || field >= Bars::kCount) return 0.0;
    switch (field) {
        case Bars::kKey:
            return static_cast<double>(Bars().Key());
        case Bars::kSymbolNumber:
            return static_cast<double>(Bars().Key() >> 32);
        case Bars::kDay:
            return Bars().Day();
        default:
            return Bars().Get(field);
    }
}
