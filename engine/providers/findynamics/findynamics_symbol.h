#pragma once
// The FinDynamics quote set's records of one symbol: the facts (field 219, `jovFinDynamics`) by
// period and item, and the estimates (field 220, `jovFinDynamicsEstimate`) by item and period.
// Answers come from these records only; an item not there yet is made empty and answered as
// pending, and the FinDynamics streaming thread fills it later. Everything here runs under the
// quote set's lock.

#include <map>
#include <memory>
#include <string>

#include "engine/providers/findynamics/findynamics_quote_set.h"

class CRequestArray;

// One fact item of one period.
struct CFinDynamicsTidData {
    CString key;          // as requested, upper-cased, brackets or braces included
    CString requestName;  // the provider's name the item was asked under
    CString text;
    double value = 0.0;
    bool isNumeric = true;
    bool answered = false;
    bool notAvailable = false;
};

// One year, period and extra text of fact requests, with its items.
struct CFinDynamicsPeriod {
    CString year;
    CString period;
    CString extra;
    std::map<std::wstring, std::unique_ptr<CFinDynamicsTidData>> items;

    // Answers the row from its item, made when missing; true when it made one.
    bool AnswerFact(CRequestArray& request, LONG row);
};

// One estimate of one period.
struct CFinDynamicsEstimatePeriod {
    CString fiscalYear;
    CString fiscalPeriod;
    CString calendarYear;
    CString calendarPeriod;
    double value = 0.0;
    double standardDeviation = 0.0;
    double high = 0.0;
    double low = 0.0;
    double count = 0.0;
};

// One estimate item with its periods, by fiscal and by calendar key.
struct CFinDynamicsTidEstimateData {
    CString key;
    bool failed = false;
    bool hasData = false;
    std::map<std::wstring, std::unique_ptr<CFinDynamicsEstimatePeriod>> byFiscal;
    std::map<std::wstring, CFinDynamicsEstimatePeriod*> byCalendar;

    void AnswerEstimate(CRequestArray& request, LONG row, const CString& year, const CString& period,
                        const CString& extra) const;
    void StoreEstimate(const CString& fiscalYear, const CString& fiscalPeriod, const CString& calendarYear,
                       const CString& calendarPeriod, double value, double high, double low, double count,
                       double standardDeviation);
};

// Normalises a year cell that holds year and period together ("2023-Q4", "Q4-2023", "Q4'23"):
// the period cell's text then becomes the extra text. False when no year is named.
bool SplitFinDynamicsYearPeriod(CString& year, CString& period, CString& extra);

class CFinDynamicsSymbol : public IFinDynamicsSymbol {
  public:
    bool AnswerRows(CRequestArray& request) override;

    bool estimatesPending = false;
    std::map<std::wstring, std::unique_ptr<CFinDynamicsPeriod>> periods;
    std::map<std::wstring, std::unique_ptr<CFinDynamicsTidEstimateData>> estimates;
};

// Makes the quote set keep CFinDynamicsSymbol records.
void RegisterFinDynamicsSymbols();
