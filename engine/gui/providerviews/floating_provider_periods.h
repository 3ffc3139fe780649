#pragma once
// The period windows of the EODHD and FMP databases. "JOV2 EODHistoricalData Period": the day's
// bars and the month's dividends, earnings and insider transactions; a new day has the EODHD
// updater fetch the day's bulk bars (not for a day after today) and its bulk dividends.
// "JOV2 FinancialModelingPrep Period": the same with the month's splits; a new day has the FMP
// updater fetch the day's bulk data (not for a future day). The grid sets are the windows' first
// bases, so that the grids outlive the tab window that shows them.

#include "engine/gui/grids/grid_dividend_period.h"
#include "engine/gui/grids/grid_eodhd_earnings_period.h"
#include "engine/gui/grids/grid_fmp_earnings_period.h"
#include "engine/gui/grids/grid_insiders_period.h"
#include "engine/gui/grids/grid_splits_period.h"
#include "engine/gui/providerviews/provider_period_window.h"

struct CEODHDPeriodGrids {
    explicit CEODHDPeriodGrids(const CProviderGridServices& services);

    CGridEODHDPeriod m_gridDay;
    CGridDividendPeriod m_gridDividends;
    CGridEODHDEarningsPeriod m_gridEarnings;
    CGridEODHDInsidersPeriod m_gridInsiders;
};

class CFloatingEODHDPeriod2 : private CEODHDPeriodGrids, public CProviderPeriodWindow {
  public:
    // The day goes to the EODHD updater's bulk jobs; by default the running engine's.
    explicit CFloatingEODHDPeriod2(CProviderGridServices services = CProviderGridServices::FromEngine(),
                                   DayQueue queueDay = EngineDayQueue());
    ~CFloatingEODHDPeriod2() override;

    CGridEODHDPeriod& GetDayGrid() { return m_gridDay; }
    CGridDividendPeriod& GetDividendGrid() { return m_gridDividends; }
    CGridEODHDEarningsPeriod& GetEarningsGrid() { return m_gridEarnings; }
    CGridEODHDInsidersPeriod& GetInsidersGrid() { return m_gridInsiders; }

    static DayQueue EngineDayQueue();
};

struct CFMPPeriodGrids {
    explicit CFMPPeriodGrids(const CProviderGridServices& services);

    CGridEODHDPeriod m_gridDay;
    CGridDividendPeriod m_gridDividends;
    CGridSplitsPeriod m_gridSplits;
    CGridFMPEarningsPeriod m_gridEarnings;
    CGridFMPInsidersPeriod m_gridInsiders;
};

class CFloatingFMPPeriod2 : private CFMPPeriodGrids, public CProviderPeriodWindow {
  public:
    // The day goes to the FMP updater's bulk queue; by default the running engine's.
    explicit CFloatingFMPPeriod2(CProviderGridServices services = CProviderGridServices::FromEngine(),
                                 DayQueue queueDay = EngineDayQueue());
    ~CFloatingFMPPeriod2() override;

    CGridEODHDPeriod& GetDayGrid() { return m_gridDay; }
    CGridDividendPeriod& GetDividendGrid() { return m_gridDividends; }
    CGridSplitsPeriod& GetSplitsGrid() { return m_gridSplits; }
    CGridFMPEarningsPeriod& GetEarningsGrid() { return m_gridEarnings; }
    CGridFMPInsidersPeriod& GetInsidersGrid() { return m_gridInsiders; }

    static DayQueue EngineDayQueue();
};
