#pragma once
// CProviderPeriodWindow: what the EODHD and FMP period windows share. For one day they show a
// provider's database across all its symbols, one grid per tab: the day's bars, and the month
// of the day's dividends, earnings and the like. The day starts as yesterday, moved back over a
// weekend when the window is made; the toolbar's date control picks another, and a new day asks
// the provider's updater to fetch that day's bulk data. Ctrl+R (and the requery button) reads the
// grids again on the same day; Ctrl+S (and the add-symbol button) opens Add Symbol.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/gui/floating_tab_window.h"
#include "engine/gui/grids/grid_bulk_day.h"
#include "engine/gui/grids/provider_month_grid.h"
#include "engine/gui/window_roles.h"

class CProviderPeriodWindow : public CFloatingTabWindow, public IPeriodView, public IGridRefresh {
  public:
    static constexpr UINT kToolBarId = 221;
    static constexpr UINT kDateCommand = 32959;
    static constexpr UINT kRequeryCommand = 32943;
    static constexpr UINT kAddSymbolsCommand = 32944;
    // The hidden frame's command that opens the Add Symbol dialog.
    static constexpr UINT kOpenAddSymbolCommand = 32867;
    static constexpr int kDatePickerWidth = 100;

    // A tab of a month grid: it shows the calendar month that holds the window's day.
    struct MonthTab {
        const wchar_t* label;
        CProviderMonthGridCtrl* grid;
        const wchar_t* layoutKey;
    };
    // Asks the provider's updater for the bulk data of a day (whole OLE days).
    using DayQueue = std::function<void(std::int32_t day)>;

    ~CProviderPeriodWindow() override;

    // IPeriodView: an empty name keeps the source, a day of 0 the date. A new source or day
    // points every grid at it (a new day is queued with the updater first); otherwise every grid
    // reads again.
    void SetSourceAndDate(const CString& sourceName, long day) override;
    void RequeryAll() override { SetSourceAndDate(m_strSource, 0); }
    void AddSymbols() override { PostMessage(WM_COMMAND, kOpenAddSymbolCommand, 0); }
    // IGridRefresh: the updater stored new period data; every grid reads it.
    void RequeryAllGrids() override;
    void RefreshCachedRows() override { RequeryAllGrids(); }
    void CreateFaces() override;

    double GetDate() const { return m_date; }
    std::int32_t GetDay() const { return static_cast<std::int32_t>(m_date); }
    const CString& GetSourceName() const { return m_strSource; }
    std::int32_t GetSourceId() const { return m_nSourceId; }
    CBCGPToolbarDateTimeCtrl* GetDatePicker() const { return FindToolbarDateTime(kDateCommand); }

  protected:
    // The grids belong to the derived window and outlive this base; `dayKey` is the day grid's
    // layout key. The day starts as yesterday, by the engine's clock.
    CProviderPeriodWindow(const wchar_t* defaultSource, CProviderGridServices services, DayQueue queueDay,
                          CGridEODHDPeriod& dayGrid, const wchar_t* dayKey, std::vector<MonthTab> monthTabs);

  private:
    LRESULT OnCreate(WPARAM, LPARAM);
    // A day picked that differs from the window's date becomes it.
    void OnDateChanged();
    void StoreSource(const CString& sourceName);
    // Every grid shows the source at the window's day (the month grids its month).
    void ShowGrids();
    void RedrawAll();
    std::vector<CProviderGridCtrl*> AllGrids() const;

    const wchar_t* m_defaultSource;
    CProviderGridServices m_services;
    DayQueue m_queueDay;
    CGridEODHDPeriod& m_dayGrid;
    const wchar_t* m_dayKey;
    std::vector<MonthTab> m_monthTabs;
    CString m_strSource;
    std::int32_t m_nSourceId;
    double m_date;

    DECLARE_MESSAGE_MAP()
};
