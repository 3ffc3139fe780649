#include "engine/gui/grids/grid_market_cap.h"

#include "engine/database/cursor_corporate.h"

namespace {

constexpr std::int32_t kWidth = 180;

// "Market Cap Date" over the date, "Market Cap" (0 shows empty) over the value.
const ProviderGridColumn kMarketCapColumns[] = {
    {nullptr, 70160, 0, 0, kWidth, 0, 1},
    {nullptr, 70161, 0, 0, kWidth, 0, 2},
};

}  // namespace

CGridMarketCap::CGridMarketCap(CProviderGridServices services)
    : CProviderTwinTableGridCtrl(std::move(services), kMarketCapColumns, L"MarketCap",
                                 &MakeMarketCapGridCursor) {
    m_nSourceId = 0;
}
