#include "engine/providers/tiingo/raw_quote_tiingo_actions.h"

#include "engine/core/date_helpers.h"
#include "engine/net/csv_cache_file.h"

namespace jov::tiingo {

std::int32_t DayOfDateText(const CString& text) {
    if (text.IsEmpty()) return 0;
    return static_cast<std::int32_t>(ParseDateText(text, CString()));
}

}  // namespace jov::tiingo

namespace {

// A row shorter than the header gives empty texts for its missing cells.
CString Cell(CCsvCacheFile& table, int row, int column) {
    return column < table.m_csv.GetNumColumns() ? table.m_csv.GetCell(row, column) : CString();
}

}  // namespace

using jov::tiingo::DayOfDateText;

CRawQuoteTiingoDividend::CRawQuoteTiingoDividend(CCsvCacheFile& table, int row)
    : permaTicker(Cell(table, row, 0)),
      ticker(Cell(table, row, 1)),
      exDate(Cell(table, row, 2)),
      paymentDate(Cell(table, row, 3)),
      recordDate(Cell(table, row, 4)),
      declarationDate(Cell(table, row, 5)),
      distributionFrequency(Cell(table, row, 7)),
      distribution(table.GetCellDouble(row, 6)),
      exDay(DayOfDateText(exDate)),
      paymentDay(DayOfDateText(paymentDate)),
      recordDay(DayOfDateText(recordDate)),
      declarationDay(DayOfDateText(declarationDate)) {}

CDividendItem CRawQuoteTiingoDividend::ToDividendItem() const {
    CDividendItem item;
    item.exDate = exDay;
    item.paidDate = paymentDay;
    item.recordDate = recordDay;
    item.declaredDate = declarationDay;
    item.amount = distribution;
    item.adjustedAmount = distribution;
    item.type = distributionFrequency;
    return item;
}

CRawQuoteTiingoSplit::CRawQuoteTiingoSplit(CCsvCacheFile& table, int row)
    : permaTicker(Cell(table, row, 0)),
      ticker(Cell(table, row, 1)),
      exDate(Cell(table, row, 2)),
      splitFrom(Cell(table, row, 3)),
      splitTo(Cell(table, row, 4)),
      splitFactor(table.GetCellDouble(row, 5)),
      exDay(DayOfDateText(exDate)) {}

CSplitItem CRawQuoteTiingoSplit::ToSplitItem() const {
    CSplitItem item;
    item.date = exDay;
    item.factor = splitFactor;
    item.reason = splitTo + L":" + splitFrom;
    return item;
}
