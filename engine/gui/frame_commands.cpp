#include "engine/gui/frame_commands.h"

#include <array>

namespace {

using S = FloatingSlot;
constexpr OpenRule O = OpenRule::Standard;
constexpr OpenRule B = OpenRule::DockedView;

// In slot order.
constexpr std::array<FloatingWindowSpec, kFloatingSlotCount> kWindows = {{
    {S::StockManager, 32850, L"JOV Stock Manager", L"Stock Manager", O, true, nullptr},
    {S::DayView, 32854, L"JOV Day View", L"DayView", B, false, nullptr},
    {S::DayList, 32852, L"JOV Day List", L"DayList", B, true, nullptr},
    {S::HistList, 0, L"JOV Historic List", L"HistoricList", O, true, nullptr},
    {S::Intraday, 32855, L"JOV Intraday", L"Intraday", O, true, nullptr},
    {S::HistoricIntraday2, 32950, L"JOV Intraday2", L"Intraday2", O, true, nullptr},
    {S::Status, 32856, L"JOV Status", L"Status", O, true, nullptr},
    {S::SQN, 32900, L"JOV SQN View", L"SQN View", O, true, nullptr},
    {S::Norgate, 32901, L"JOV Norgate Data", L"Norgate DataView", O, true, nullptr},
    {S::EODHD2, 32957, L"JOV2 EODHistoricalData", L"EODHD DataView2", O, true, L"EODHD"},
    {S::EODHDPeriod2, 32958, L"JOV2 EODHistoricalData Period", L"EODHD PeriodView2", O, true, L"EODHD"},
    {S::FMP, 32960, L"JOV2 Financial Modeling Prep", L"FMP DataView1", O, true, L"FMP"},
    {S::FMPPeriod2, 32961, L"JOV2 FinancialModelingPrep Period", L"FMP PeriodView2", O, true, L"FMP"},
    {S::Tradier, 32964, L"JOV2 Tradier", L"TRADIER DataView", O, true, L"TRADIER"},
    {S::Schwab, 32965, L"JOV2 Schwab", L"SCHWAB DataView", O, true, L"SCHWAB"},
    {S::Statistics, 32905, L"JOV Statistics View", L"JOV Statistics", O, true, nullptr},
    {S::Statistics2, 32905, L"JOV Statistics2 View", L"JOV Statistics2", O, true, nullptr},
    {S::Dashboard, 32906, L"JOV Dashboard", L"JOV Dashboard", O, true, nullptr},
    {S::Portfolio, 32967, L"JOV2 Portfolio", L"JOV2 Portfolio", O, true, nullptr},
    {S::FxData, 32966, L"JOV2 FX Data View", L"JOV2 FX Data View", O, true, nullptr},
    {S::IntradayDownLoader, 32902, L"JOV Intraday Downloader", L"Intraday Downloader", O, true, nullptr},
    {S::JOVXHViewer, 32903, L"JOVXH View", L"JOV XH Viewer", O, true, nullptr},
    {S::Historic2, 32853, L"JOV Historic View", L"HistoricView", B, false, nullptr},
    {S::HistoricPeriod2, 32948, L"JOV Historic Period View", L"HistoricPeriodView", B, true, nullptr},
}};

struct RefreshEntry {
    UINT command;
    std::span<const int> sources;
};

constexpr int kYahoo[] = {1};
constexpr int kSchwab[] = {14};
constexpr int kSchwabHist[] = {1028};
constexpr int kEodhd[] = {16};
constexpr int kYahooHist[] = {1001};
constexpr int kTiingoHist[] = {1025};
constexpr int kIqfeedHist[] = {1003};
constexpr int kIbHist[] = {1004};
constexpr int kTdaHist[] = {1005};
constexpr int kPremiumHist[] = {1009, 1010, 1011, 1013, 1012};
constexpr int kNorgateHist[] = {1015, 1016, 1017, 1019, 1020, 1018, 1021,
                                1023, 1022, 1024, 1033, 1034, 1035, 1036};
constexpr int kEodhdHist[] = {1031};
constexpr int kFmp[] = {18};
constexpr int kFmpHist[] = {1037};
constexpr int kTradierHist[] = {1002};
constexpr int kTradier[] = {13};

constexpr RefreshEntry kRefresh[] = {
    {32878, kYahoo},     {32880, kSchwab},      {32881, kSchwabHist},  {32884, kEodhd},
    {32886, kYahooHist}, {32888, kTiingoHist},  {32889, kIqfeedHist},  {32890, kIbHist},
    {32891, kTdaHist},   {32892, kPremiumHist}, {32893, kNorgateHist}, {32894, kEodhdHist},
    {32895, kFmp},       {32896, kFmpHist},     {32897, kTradierHist}, {32898, kTradier},
};

}  // namespace

const FloatingWindowSpec& GetFloatingWindowSpec(FloatingSlot slot) {
    return kWindows[static_cast<std::size_t>(slot)];
}

const FloatingWindowSpec* FindOpenerCommand(UINT command) {
    // The statistics command opens two windows and is not a plain opener.
    if (command == 0 || command == 32905) return nullptr;
    for (const FloatingWindowSpec& spec : kWindows)
        if (spec.command == command) return &spec;
    return nullptr;
}

RECT GetStartRect(FloatingSlot slot) {
    if (slot == FloatingSlot::DayView) return RECT{200, 100, 600, 450};
    return RECT{100, 100, 600, 450};
}

std::span<const int> GetRefreshSources(UINT command) {
    for (const RefreshEntry& entry : kRefresh)
        if (entry.command == command) return entry.sources;
    return {};
}
