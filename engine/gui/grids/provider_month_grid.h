#pragma once
// CProviderMonthGridCtrl: the grids that show one calendar month of a source's stored rows
// (dividends, earnings reports, insider transactions). The window hands them its source and
// date; the grid keeps the month's first and last day and asks its table for them. The same grids
// serve the historic period window, which lists only the symbols already retrieved and leaves
// the double click to the window.

#include <cstdint>

#include "engine/gui/grids/provider_grid.h"

class CProviderMonthGridCtrl : public CProviderGridCtrl {
  public:
    using CProviderGridCtrl::CProviderGridCtrl;

    // The historic-window mode is kept for the grid's life.
    void InitGrid(bool historicWindow) {
        m_bHistoricWindow = historicWindow;
        CProviderGridCtrl::InitGrid();
    }
    void InitGrid() override { InitGrid(false); }

    // The month of an OLE day number, from its 1st to its last day, then a requery.
    void SetSourceAndMonth(const CString& sourceName, std::int32_t date) {
        SetSource(sourceName);
        MonthBounds(date, m_nFirstDay, m_nLastDay);
        Requery();
    }
    std::int32_t GetFirstDay() const { return m_nFirstDay; }
    std::int32_t GetLastDay() const { return m_nLastDay; }

  protected:
    bool m_bHistoricWindow = false;
    std::int32_t m_nFirstDay = 0;
    std::int32_t m_nLastDay = 0;
};
