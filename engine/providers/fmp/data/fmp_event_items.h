#pragma once
// One element of FMP's earnings-calendar and insider-trading answers as a typed item. Fields are
// read by their keys in the order of the Field enums; the computed values follow the walk.

#include <cstdint>
#include <memory>

#include "engine/fundamentals/eodhd_answer_fields.h"

class CFMPData_Earnings : public CEODHDEntry {
  public:
    enum Field : size_t {
        kSymbol,
        kDate,
        kEps,
        kEpsEstimated,
        kRevenue,
        kRevenueEstimated,
        kTime,
        kFiscalDateEnding,
        kUpdatedFromDate,
    };
    explicit CFMPData_Earnings(std::unique_ptr<CJsonItem> item);

    // eps - epsEstimated and that as a percentage of the signed estimate; present only when
    // both are non-zero.
    double surprise = 0;
    bool surprisePresent = false;
    double surprisePercent = 0;
    bool surprisePercentPresent = false;
    std::int32_t dateDay = 0;
    std::int32_t fiscalDateEndingDay = 0;
    std::int32_t updatedFromDateDay = 0;
    // The day the earnings record keys the event by: the fiscal period end, else the date.
    std::int32_t KeyDay() const { return fiscalDateEndingDay != 0 ? fiscalDateEndingDay : dateDay; }
};

class CFMPData_InsiderTrading : public CEODHDEntry {
  public:
    enum Field : size_t {
        kReportingCik,
        kReportingName,
        kTransactionType,
        kSecuritiesTransacted,
        kPrice,
        kAcquistionOrDisposition,
        kLink,
        kSymbol,
        kTypeOfOwner,
        kSecuritiesOwned,
        kCompanyCik,
        kFormType,
        kSecurityName,
        kTransactionDate,
        kFilingDate,
    };
    explicit CFMPData_InsiderTrading(std::unique_ptr<CJsonItem> item);

    // The holding after the trade: FMP reports it as "securitiesOwned", so FMP insider rows
    // carry it as the other providers' rows do.
    double postTransactionAmount = 0;
    CString ownerTitle;  // FMP answers carry no owner title
    CString filingDateShort;
    CString transactionDateShort;
};
