#pragma once
// The 24 floating windows the hidden frame owns, by slot in construction order, and the orders
// in which the frame closes them and re-applies their grid colours.

#include <array>
#include <cstddef>

enum class FloatingSlot : std::size_t {
    StockManager,        // CFloatingStockManager
    DayView,             // CFloatingDayView
    DayList,             // CFloatingDayList
    HistList,            // CFloatingHistList
    Intraday,            // CFloatingIntraday
    HistoricIntraday2,   // CFloatingHistoricIntraday2
    Status,              // CFloatingStatus
    SQN,                 // CFloatingSQN
    Norgate,             // CFloatingNorgate
    EODHD2,              // CFloatingEODHD2
    EODHDPeriod2,        // CFloatingEODHDPeriod2
    FMP,                 // CFloatingFMP
    FMPPeriod2,          // CFloatingFMPPeriod2
    Tradier,             // CFloatingTradier
    Schwab,              // CFloatingSchwab
    Statistics,          // CFloatingStatistics
    Statistics2,         // CFloatingStatistics2
    Dashboard,           // CFloatingDashboard
    Portfolio,           // CFloatingPortfolio
    FxData,              // CFloatingFxData
    IntradayDownLoader,  // CFloatingIntradayDownLoader
    JOVXHViewer,         // CFloatingJOVXHViewer
    Historic2,           // CFloatingHistoric2
    HistoricPeriod2,     // CFloatingHistoricPeriod2
};

inline constexpr std::size_t kFloatingSlotCount = 24;

// After the stock manager (which releases its cursors first), the frame's close destroys the
// other windows in this order.
inline constexpr std::array<FloatingSlot, 23> kFloatingCloseOrder = {FloatingSlot::DayView,
                                                                     FloatingSlot::DayList,
                                                                     FloatingSlot::HistList,
                                                                     FloatingSlot::Historic2,
                                                                     FloatingSlot::HistoricPeriod2,
                                                                     FloatingSlot::Intraday,
                                                                     FloatingSlot::HistoricIntraday2,
                                                                     FloatingSlot::Status,
                                                                     FloatingSlot::SQN,
                                                                     FloatingSlot::Norgate,
                                                                     FloatingSlot::EODHD2,
                                                                     FloatingSlot::EODHDPeriod2,
                                                                     FloatingSlot::FMP,
                                                                     FloatingSlot::FMPPeriod2,
                                                                     FloatingSlot::Tradier,
                                                                     FloatingSlot::Schwab,
                                                                     FloatingSlot::Statistics,
                                                                     FloatingSlot::Statistics2,
                                                                     FloatingSlot::Dashboard,
                                                                     FloatingSlot::FxData,
                                                                     FloatingSlot::Portfolio,
                                                                     FloatingSlot::IntradayDownLoader,
                                                                     FloatingSlot::JOVXHViewer};

// ApplyGridColorsToAllWindows goes through every slot in this order.
inline constexpr std::array<FloatingSlot, kFloatingSlotCount> kGridColorOrder = {
    FloatingSlot::StockManager, FloatingSlot::DayView,
    FloatingSlot::DayList,      FloatingSlot::HistList,
    FloatingSlot::Intraday,     FloatingSlot::HistoricIntraday2,
    FloatingSlot::Status,       FloatingSlot::SQN,
    FloatingSlot::Norgate,      FloatingSlot::IntradayDownLoader,
    FloatingSlot::JOVXHViewer,  FloatingSlot::Statistics,
    FloatingSlot::Statistics2,  FloatingSlot::Dashboard,
    FloatingSlot::Portfolio,    FloatingSlot::FxData,
    FloatingSlot::Historic2,    FloatingSlot::HistoricPeriod2,
    FloatingSlot::EODHD2,       FloatingSlot::EODHDPeriod2,
    FloatingSlot::FMP,          FloatingSlot::FMPPeriod2,
    FloatingSlot::Tradier,      FloatingSlot::Schwab};

// A window whose grids hold database cursors that must go before its window (the stock
// manager).
class ICursorOwner {
  public:
    virtual ~ICursorOwner() = default;
    virtual void ReleaseCursors() = 0;
};
