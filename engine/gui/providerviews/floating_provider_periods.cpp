#include "engine/gui/providerviews/floating_provider_periods.h"

#include <utility>

#include "engine/gui/global_doc_access.h"
#include "engine/providers/eodhd/threads/eodhd_thread.h"
#include "engine/providers/fmp/threads/fmp_thread.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"

CEODHDPeriodGrids::CEODHDPeriodGrids(const CProviderGridServices& services)
    : m_gridDay(CGridEODHDPeriod::kEODHD, services),
      m_gridDividends(CGridDividendPeriod::kEODHD, services, {}),
      m_gridEarnings(CGridEODHDPeriod::kEODHD, services),
      m_gridInsiders(services) {}

CFloatingEODHDPeriod2::CFloatingEODHDPeriod2(CProviderGridServices services, DayQueue queueDay)
    : CEODHDPeriodGrids(services),
      CProviderPeriodWindow(
          L"EODHD", std::move(services), std::move(queueDay), m_gridDay, CGridEODHDPeriod::kEODHDStateKey,
          {{L"Dividends (Month)", &m_gridDividends, L"EODHDDividendM"},
           {L"Earnings (Month)", &m_gridEarnings, L"EODHDEarningsM2"},
           {L"Insiders (Month)", &m_gridInsiders, CGridEODHDInsidersPeriod::kMember.stateKey}}) {}

CFloatingEODHDPeriod2::~CFloatingEODHDPeriod2() = default;

CProviderPeriodWindow::DayQueue CFloatingEODHDPeriod2::EngineDayQueue() {
    return [](std::int32_t day) {
        CGlobalDoc* doc = GetGlobalDocument();
        auto* thread = doc ? dynamic_cast<CEODHDThread*>(doc->m_pEODHD) : nullptr;
        if (!thread) return;
        // The bars of a day to come do not exist yet, but its dividends may be announced.
        thread->RequestBulkDate(day);
        thread->RequestBulkDividendDate(day);
    };
}

CFMPPeriodGrids::CFMPPeriodGrids(const CProviderGridServices& services)
    : m_gridDay(CGridEODHDPeriod::kFMP, services),
      m_gridDividends(CGridDividendPeriod::kFMP, services, {}),
      m_gridSplits(services),
      m_gridEarnings(services),
      m_gridInsiders(services) {}

CFloatingFMPPeriod2::CFloatingFMPPeriod2(CProviderGridServices services, DayQueue queueDay)
    : CFMPPeriodGrids(services),
      CProviderPeriodWindow(
          L"FMP", std::move(services), std::move(queueDay), m_gridDay, CGridEODHDPeriod::kFMPStateKey,
          {{L"Dividends (Month)", &m_gridDividends, L"FMPDividendM"},
           {CGridSplitsPeriod::kTabCaption, &m_gridSplits, CGridSplitsPeriod::kStateKey},
           {L"Earnings (Month)", &m_gridEarnings, L"FMPEarningsM2"},
           {L"Insiders (Month)", &m_gridInsiders, CGridFMPInsidersPeriod::kMember.stateKey}}) {}

CFloatingFMPPeriod2::~CFloatingFMPPeriod2() = default;

CProviderPeriodWindow::DayQueue CFloatingFMPPeriod2::EngineDayQueue() {
    return [](std::int32_t day) {
        CGlobalDoc* doc = GetGlobalDocument();
        // The worker leaves out a day that lies in the future.
        if (auto* thread = doc ? dynamic_cast<CFMPThread*>(doc->m_pFMP) : nullptr)
            thread->QueueBulkHistoricDay(day);
    };
}
