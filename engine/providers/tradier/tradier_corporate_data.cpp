#include "engine/providers/tradier/tradier_corporate_data.h"

#include <iterator>

#include "engine/core/date_helpers.h"
#include "engine/model/bars/historic_bar_set.h"

namespace {

using jov::brokers::MemberKind;

using SaleRule = jov::brokers::MemberRule<CRawQuoteTradierTimeSale>;
using T = CRawQuoteTradierTimeSale;
const SaleRule kTimeSale[] = {
    {L"time", MemberKind::Text, &T::time},     {L"timestamp", MemberKind::Number, &T::timestamp},
    {L"price", MemberKind::Number, &T::price}, {L"open", MemberKind::Number, &T::open},
    {L"high", MemberKind::Number, &T::high},   {L"low", MemberKind::Number, &T::low},
    {L"close", MemberKind::Number, &T::close}, {L"volume", MemberKind::Number, &T::volume},
    {L"vwap", MemberKind::Number, &T::vwap},
};

using DividendRule = jov::brokers::MemberRule<CRawQuoteTradierDividend>;
using D = CRawQuoteTradierDividend;
const DividendRule kDividend[] = {
    {L"share_class_id", MemberKind::Text, &D::shareClassId},
    {L"dividend_type", MemberKind::Text, &D::dividendType},
    {L"ex_date", MemberKind::Text, &D::exDate},
    {L"cash_amount", MemberKind::Number, &D::cashAmount},
    {L"currency_i_d", MemberKind::Text, &D::currencyId},
    {L"declaration_date", MemberKind::Text, &D::declarationDate},
    {L"frequency", MemberKind::Integer, &D::frequency},
    {L"pay_date", MemberKind::Text, &D::payDate},
    {L"record_date", MemberKind::Text, &D::recordDate},
};

using SplitRule = jov::brokers::MemberRule<CRawQuoteTradierSplit>;
using S = CRawQuoteTradierSplit;
const SplitRule kSplit[] = {
    {L"share_class_id", MemberKind::Text, &S::shareClassId},
    {L"ex_date", MemberKind::Text, &S::exDate},
    {L"adjustment_factor", MemberKind::Number, &S::adjustmentFactor},
    {L"split_from", MemberKind::Number, &S::splitFrom},
    {L"split_to", MemberKind::Number, &S::splitTo},
    {L"split_type", MemberKind::Text, &S::splitType},
};

using CalendarRule = jov::brokers::MemberRule<CRawQuoteTradierCorporateCalendar>;
using C = CRawQuoteTradierCorporateCalendar;
const CalendarRule kCalendar[] = {
    {L"company_id", MemberKind::Text, &C::companyId},
    {L"begin_date_time", MemberKind::Text, &C::beginDateTime},
    {L"end_date_time", MemberKind::Text, &C::endDateTime},
    {L"event_type", MemberKind::Integer, &C::eventType},
    {L"estimated_date_for_next_event", MemberKind::Text, &C::estimatedDateForNextEvent},
    {L"event", MemberKind::Text, &C::event},
    {L"event_fiscal_year", MemberKind::Integer, &C::eventFiscalYear},
    {L"event_status", MemberKind::Text, &C::eventStatus},
    {L"time_zone", MemberKind::Text, &C::timeZone},
    {L"event_address", MemberKind::Text, &C::eventAddress},
};

std::int32_t DayOf(const CString& dateText) {
    return dateText.IsEmpty() ? 0 : static_cast<std::int32_t>(ParseDateText(dateText, CString()));
}

}  // namespace

CRawQuoteTradierTimeSale::CRawQuoteTradierTimeSale(CJsonItem& item) {
    jov::brokers::ReadMembers(*this, kTimeSale, item);
    const CString& text = time.value;
    dateTime = text.GetLength() >= 10 ? ParseDateText(text.Left(10), text.Mid(11)) : 0;
}

CRawQuoteTradierDividend::CRawQuoteTradierDividend(CJsonItem& item) {
    if (!item.hasCurrent) return;
    jov::brokers::ReadMembers(*this, kDividend, item);
    exDay = DayOf(exDate.value);
    declarationDay = DayOf(declarationDate.value);
    payDay = DayOf(payDate.value);
    recordDay = DayOf(recordDate.value);
}

bool CRawQuoteTradierDividend::IsSame(const CRawQuoteTradierDividend& other) const {
    return dividendType.value == other.dividendType.value && exDate.value == other.exDate.value &&
           cashAmount.value == other.cashAmount.value && currencyId.value == other.currencyId.value &&
           declarationDate.value == other.declarationDate.value && frequency.value == other.frequency.value &&
           payDate.value == other.payDate.value && recordDate.value == other.recordDate.value &&
           exDay == other.exDay && declarationDay == other.declarationDay && payDay == other.payDay &&
           recordDay == other.recordDay;
}

CRawQuoteTradierSplit::CRawQuoteTradierSplit(CJsonItem& item) {
    if (!item.hasCurrent) return;
    jov::brokers::ReadMembers(*this, kSplit, item);
    exDay = DayOf(exDate.value);
}

CRawQuoteTradierCorporateCalendar::CRawQuoteTradierCorporateCalendar(CJsonItem& item) {
    jov::brokers::ReadMembers(*this, kCalendar, item);
}

void InsertTradierDividend(std::list<std::unique_ptr<CRawQuoteTradierDividend>>& dividends,
                           std::unique_ptr<CRawQuoteTradierDividend> dividend) {
    if (dividends.empty() || dividend->exDay < dividends.front()->exDay) {
        dividends.push_front(std::move(dividend));
        return;
    }
    for (auto at = dividends.begin(); at != dividends.end(); ++at) {
        if ((*at)->exDay < dividend->exDay) continue;
        if ((*at)->exDay == dividend->exDay && dividend->IsSame(**at)) return;
        dividends.insert(at, std::move(dividend));
        return;
    }
    dividends.push_back(std::move(dividend));
}

void CTradierCorporateData::FillBundle(CTradierBundle& bundle) const {
    if (quote) {
        bundle.name = quote->description.value;
        bundle.exchange = quote->exch.value;
    }
    for (const auto& dividend : dividends) {
        CDividendItem item;
        item.exDate = dividend->exDay;
        item.paidDate = dividend->payDay;
        item.recordDate = dividend->recordDay;
        item.declaredDate = dividend->declarationDay;
        item.amount = dividend->cashAmount.value;
        item.type = dividend->dividendType.value;
        bundle.dividends.push_back(item);
    }
    for (const auto& split : splits) {
        CSplitItem item;
        item.date = split->exDay;
        // Tradier states a split as from/to shares; the adjustment factor is its inverse.
        if (split->splitFrom.value > 0 && split->splitTo.value > 0)
            item.factor = split->splitTo.value / split->splitFrom.value;
        else if (split->adjustmentFactor.value > 0)
            item.factor = 1.0 / split->adjustmentFactor.value;
        item.reason = split->splitType.value;
        bundle.splits.push_back(item);
    }
}
