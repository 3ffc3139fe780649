#include "engine/gui/grids/grid_eodhd_earnings_period.h"

namespace {

constexpr std::int32_t kText = 101;
constexpr std::int32_t kWidth = 100;

// The cursor fields are EODHDEarnings' columns and the names its schema gives the joined symbols
// columns (14 exchange, 15 country, 16 name).
// clang-format off
const ProviderGridColumn kPeriodColumns[] = {
    {L"Symbol", 0, kText, 0, kWidth, 300605, 0},
    {L"Name", 0, kText, 0, 140, 300606, 16},
    {L"Exchange", 0, kText, 0, kWidth, 300607, 14},
    {L"Country", 0, kText, 0, kWidth, 300702, 15},
    {nullptr, 70200, 0, 0, kWidth, 0, 2},
    {nullptr, 70201, 0, 0, kWidth, 0, 1},
    {nullptr, 70202, 0, 0, kWidth, 0, 3},
    {nullptr, 70204, 0, 0, kWidth, 0, 4},
    {nullptr, 70205, 0, 0, kWidth, 0, 5},
    {nullptr, 70211, 0, 0, kWidth, 0, 6},
    {nullptr, 70208, 0, 0, kWidth, 0, 7},
    {nullptr, 70212, 0, 0, kWidth, 0, 8},
};
// clang-format on

}  // namespace

CGridEODHDEarningsPeriod::CGridEODHDEarningsPeriod(std::int32_t sourceId, CProviderGridServices services)
    : CProviderEarningsPeriodGridCtrl(sourceId, std::move(services), kPeriodColumns, true) {}
