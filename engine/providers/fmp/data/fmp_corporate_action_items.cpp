#include "engine/providers/fmp/data/fmp_corporate_action_items.h"

#include "common/helpers/number_text.h"
#include "engine/providers/fmp/data/fmp_item_fields.h"

namespace {

constexpr CEODHDKey kDividendKeys[] = {
    {L"symbol", CEODHDValue::kText},          {L"date", CEODHDValue::kText},
    {L"declarationDate", CEODHDValue::kText}, {L"recordDate", CEODHDValue::kText},
    {L"paymentDate", CEODHDValue::kText},     {L"adjDividend", CEODHDValue::kDouble},
    {L"dividend", CEODHDValue::kDouble},      {L"yield", CEODHDValue::kDouble},
    {L"frequency", CEODHDValue::kText},
};

constexpr CEODHDKey kDividendCalendarKeys[] = {
    {L"symbol", CEODHDValue::kText},      {L"label", CEODHDValue::kText},
    {L"date", CEODHDValue::kText},        {L"adjDividend", CEODHDValue::kDouble},
    {L"dividend", CEODHDValue::kDouble},  {L"recordDate", CEODHDValue::kText},
    {L"paymentDate", CEODHDValue::kText}, {L"declarationDate", CEODHDValue::kText},
    {L"yield", CEODHDValue::kDouble},     {L"frequency", CEODHDValue::kText},
};

constexpr CEODHDKey kSplitKeys[] = {
    {L"date", CEODHDValue::kText},          {L"numerator", CEODHDValue::kDouble},
    {L"denominator", CEODHDValue::kDouble}, {L"splitType", CEODHDValue::kText},
    {L"symbol", CEODHDValue::kText},
};

constexpr CEODHDKey kMarketCapKeys[] = {
    {L"date", CEODHDValue::kText},
    {L"marketCap", CEODHDValue::kDouble},
    {L"symbol", CEODHDValue::kText},
};

constexpr CEODHDKey kIntradayBarKeys[] = {
    {L"formated", CEODHDValue::kText}, {L"o", CEODHDValue::kDouble}, {L"h", CEODHDValue::kDouble},
    {L"l", CEODHDValue::kDouble},      {L"c", CEODHDValue::kDouble}, {L"v", CEODHDValue::kDouble},
};

CFMPDividendDays DividendDays(const CEODHDValue& date, const CEODHDValue& declaration,
                              const CEODHDValue& record, const CEODHDValue& payment) {
    return {FMPDayOf(date.text), FMPDayUnlessNull(declaration), FMPDayUnlessNull(record),
            FMPDayUnlessNull(payment)};
}

}  // namespace

CFMPData_Dividends::CFMPData_Dividends(std::unique_ptr<CJsonItem> item)
    : CEODHDEntry(std::move(item), kDividendKeys) {
    if (WalkedAnyMember())
        days = DividendDays(At(kDate), At(kDeclarationDate), At(kRecordDate), At(kPaymentDate));
}

CFMPData_DividendCalendar::CFMPData_DividendCalendar(std::unique_ptr<CJsonItem> item)
    : CEODHDEntry(std::move(item), kDividendCalendarKeys) {
    if (WalkedAnyMember())
        days = DividendDays(At(kDate), At(kDeclarationDate), At(kRecordDate), At(kPaymentDate));
}

CFMPData_Splits::CFMPData_Splits(std::unique_ptr<CJsonItem> item) : CEODHDEntry(std::move(item), kSplitKeys) {
    if (!WalkedAnyMember()) return;
    dateDay = FMPDayOf(At(kDate).text);
    const double numerator = At(kNumerator).number;
    const double denominator = At(kDenominator).number;
    if (denominator != 0) ratio = numerator / denominator;
    const CEODHDValue& type = At(kSplitType);
    if (type.present && type.text != L"stock-split")
        label.Format(L"%0.3f : %0.3f (%s)", numerator, denominator, type.text.GetString());
    else
        label.Format(L"%0.3f : %0.3f", numerator, denominator);
}

CFMPData_MarketCap::CFMPData_MarketCap(std::unique_ptr<CJsonItem> item)
    : CEODHDEntry(std::move(item), kMarketCapKeys) {
    if (WalkedAnyMember()) dateDay = FMPDayOf(At(kDate).text);
}

CFMPData_IntradayBar::CFMPData_IntradayBar(std::unique_ptr<CJsonItem> item)
    : CEODHDEntry(std::move(item), kIntradayBarKeys) {}

CString FormatFMPIntradayCsvLine(const CFMPData_IntradayBar* bar, bool header) {
    if (header || !bar) return L"DateTime,Open,High,Low,Close,Volume\n";
    CString line = bar->At(CFMPData_IntradayBar::kFormated).text;
    for (size_t field : {CFMPData_IntradayBar::kOpen, CFMPData_IntradayBar::kHigh, CFMPData_IntradayBar::kLow,
                         CFMPData_IntradayBar::kClose, CFMPData_IntradayBar::kVolume}) {
        line += L",";
        line += FormatNumberTrimmed(bar->At(field).number);
    }
    line += L"\n";
    return line;
}
