#pragma once
// CFloatingHistoricPeriod2: the window "JOV Historic Period View": for one date, the bars every
// symbol of a source's historic database has for that day, its week and its month, and the
// month's dividends and earnings. The date starts as the day before the window was made, moved
// back over a weekend; the toolbar's date picker and source list change it.

#include <cstdint>

#include "engine/gui/localviews/historic_window.h"
#include "engine/gui/window_roles.h"

class CFloatingHistoricPeriod2 : private CHistPeriodGrids, public CHistoricWindowBase, public IPeriodView {
  public:
    static constexpr int kDatePickerWidth = 100;

    explicit CFloatingHistoricPeriod2(CProviderGridServices services = CProviderGridServices::FromEngine());
    ~CFloatingHistoricPeriod2() override;

    // IPeriodView: an empty name keeps the source, a day of 0 the date. A new source or day shows
    // its periods; otherwise every grid reads again.
    void SetSourceAndDate(const CString& sourceName, long day) override;
    // Every grid reads again, on the same source and date (Ctrl+R, Refresh Data).
    void Refresh() override { SetSourceAndDate(m_strSource, 0); }
    void CreateFaces() override;

    // The window's date as an OLE date.
    double GetDate() const { return m_date; }
    std::int32_t GetDay() const { return static_cast<std::int32_t>(m_date); }
    CBCGPToolbarDateTimeCtrl* GetDatePicker() const { return FindToolbarDateTime(kDateCommand); }
    using CHistPeriodGrids::AllGrids;
    CGridHistoricPeriod& GetDayGrid() { return m_gridDay; }
    CGridHistoricPeriod& GetWeekGrid() { return m_gridWeek; }
    CGridHistoricPeriod& GetMonthGrid() { return m_gridMonth; }
    CGridDividendPeriod& GetDividendGrid() { return m_gridDividends; }
    CGridEODHDEarningsPeriod& GetEarningsGrid() { return m_gridEarnings; }

  private:
    LRESULT OnCreate(WPARAM, LPARAM);
    // A day picked that differs from the window's date becomes it.
    void OnDateChanged();
    void OnSourceSelected() override;

    double m_date;

    DECLARE_MESSAGE_MAP()
};
