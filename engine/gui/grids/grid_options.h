#pragma once
// The option grids of the Tradier, Schwab and EODHD windows over an underlying symbol's stored
// options: its expiries with each expiry's statistics, and its chain (one row per expiry and
// strike) with the call and the put columns side by side, the calls only or the puts only. The
// source's own database holds the tables; any other source shows no rows. The first two columns
// stay in place while the others scroll.

#include <cstdint>

#include "engine/gui/grids/provider_symbol_grid.h"

class CProviderOptionGridCtrl : public CProviderSymbolGridCtrl {
  public:
    using CProviderSymbolGridCtrl::CProviderSymbolGridCtrl;

    // The pattern's set-up with two frozen columns instead of one.
    void InitGrid() override;

  protected:
    // The option table of that name in the database of the grid's source; null for a source that
    // stores no options.
    CVDBTableBase* OptionTable(const wchar_t* name) const;
};

class CGridOptionDates : public CProviderOptionGridCtrl {
  public:
    static constexpr const wchar_t* kEODHDStateKey = L"EODHDOptionsDates3";
    static constexpr const wchar_t* kSchwabStateKey = L"SCHWABOptionsDates3";
    static constexpr const wchar_t* kTradierStateKey = L"TRADIEROptionsDates3";
    // The columns, in display order.
    enum Column : size_t {
        kPriceTrend,
        kPriceTarget,
        kOptionDate,
        kImpliedVolatility,
        kOptionCount,
        kPutVolume,
        kCallVolume,
        kPutCallVolumeRatio,
        kPutOpenInterest,
        kCallOpenInterest,
        kPutCallOpenInterestRatio,
        kTotalVolume,
        kTotalOpenInterest,
        kTotalVolumeStrike,
        kTotalOpenInterestStrike,
    };

    explicit CGridOptionDates(CProviderGridServices services);
};

class CGridOptionsAll : public CProviderOptionGridCtrl {
  public:
    // Which sides the chain shows; fixed at construction.
    enum Kind : std::int32_t { kAll = 0, kCalls = 1, kPuts = 2 };
    static constexpr const wchar_t* kEODHDAllStateKey = L"EODHDOptionsAll5";
    static constexpr const wchar_t* kEODHDCallsStateKey = L"EODHDOptionCalls5";
    static constexpr const wchar_t* kEODHDPutsStateKey = L"EODHDOptionPuts5";
    static constexpr const wchar_t* kSchwabAllStateKey = L"SCHWABOptionsAll5";
    static constexpr const wchar_t* kSchwabCallsStateKey = L"SCHWABOptionCalls5";
    static constexpr const wchar_t* kSchwabPutsStateKey = L"SCHWABOptionPuts5";
    static constexpr const wchar_t* kTradierAllStateKey = L"TRADIEROptionsAll5";
    static constexpr const wchar_t* kTradierCallsStateKey = L"TRADIEROptionCalls5";
    static constexpr const wchar_t* kTradierPutsStateKey = L"TRADIEROptionPuts5";
    // The columns every kind begins with.
    enum Column : size_t { kOptionDate, kStrike, kDaysBeforeExpiry };

    // kind 1 the calls, 2 the puts, any other both sides.
    CGridOptionsAll(CProviderGridServices services, std::int32_t kind);

    std::int32_t GetKind() const { return m_nKind; }

  private:
    std::int32_t m_nKind;
};
