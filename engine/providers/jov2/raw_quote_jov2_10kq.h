#pragma once
// CRawQuoteJOV210KQ: a 10-K or 10-Q filing of a symbol ("10KV2.csv", "10QV2.csv"), laid out
// with one column per filing period: descriptive lines ("id", "source", "date"...) and one line
// per numeric line item. The header line announces the period count; every later line, also of
// a second file of the same type, is added to the same report.

#include <map>
#include <string>
#include <vector>

#include "engine/providers/jov2/raw_quote_jov2iex2_base.h"

struct C10KQPeriodInfo {
    CRowText id, source, key, subkey;
    CRowInteger fiscalYear;
    CRowText version;
    CRowInteger fiscalQuarter;
    CRowText reportLink;
    double date = 0, updated = 0, periodStart = 0, periodEnd = 0, dateFiled = 0;
};

class CRawQuoteJOV210KQ : public CRawQuotejov2iex2Base {
  public:
    static constexpr int kPeriodLineCount = 13;

    explicit CRawQuoteJOV210KQ(std::wstring_view headerLine);

    void AddLine(std::wstring_view line);
    void SetValue(const CString& label, double value, int periodIndex, int periodCount);
    CString RenderPeriodLine(int lineNumber) const;

    CString RenderRow(bool header, int layout) const override;
    void WriteText(IRowTextSink& sink) const override;
    void InitColumnCount() override { m_nColumnCount = -1; }
    void InitFileType() override { m_nFileType = 13; }

    int PeriodCount() const { return periodCount_; }
    const std::vector<C10KQPeriodInfo>& Periods() const { return periods_; }
    // The numbers of a line item by period, null for a label the report does not hold.
    const std::vector<double>* Values(const CString& label) const;

  private:
    void ApplyPeriodColumn(const std::wstring& label, C10KQPeriodInfo& period, std::wstring_view text);

    std::vector<C10KQPeriodInfo> periods_;
    // Line items in ascending (ordinal) order of their labels.
    std::map<std::wstring, std::vector<double>> values_;
    int periodCount_ = 0;
};
