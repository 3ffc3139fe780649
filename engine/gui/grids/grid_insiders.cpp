#include "engine/gui/grids/grid_insiders.h"

#include <iterator>

#include "engine/database/cursor_corporate.h"

namespace {

constexpr std::int32_t kWidth = 180;

// Catalogue columns: caption, kind and decimals come from the catalogue; the cursor field is the
// InsiderTransactions column shown.
constexpr ProviderGridColumn Catalogued(std::int32_t id, std::int32_t tableColumn) {
    return {nullptr, id, 0, 0, kWidth, 0, tableColumn};
}

const ProviderGridColumn kInsiderColumns[] = {
    Catalogued(72000, 1),  Catalogued(72001, 2), Catalogued(72002, 3),  Catalogued(72013, 12),
    Catalogued(72014, 13), Catalogued(72003, 4), Catalogued(72012, 11), Catalogued(72004, 5),
    Catalogued(72005, 6),  Catalogued(72006, 7), Catalogued(72007, 8),  Catalogued(72008, 9),
    Catalogued(72009, 10),
};
static_assert(std::size(kInsiderColumns) == CGridInsiderTransactions::kColumnCount);

}  // namespace

CGridInsiderTransactions::CGridInsiderTransactions(std::int32_t sourceId, CProviderGridServices services)
    : CProviderTwinTableGridCtrl(std::move(services), kInsiderColumns, L"InsiderTransactions",
                                 &MakeInsiderTransactionsGridCursor) {
    m_nSourceId = sourceId;
}
