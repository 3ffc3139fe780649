/*
 * Sizes the request, has CreateHeader make its array, then writes cells 0 to 6 of each row, so
 * that a rebuilt request carries no earlier values there.
 */
#include "common/client/settings_counter_request.h"

#include <algorithm>

namespace {

// The field id of a counter row (4 to 71): the source numbering the row's counter belongs to.
LONG FieldIdOfCounterRow(LONG row) {
    // Row 26 gives 22, row 27 gives 1000, row 65 gives 1038 and row 66 gives 2000.
    if (row <= 26) return row - 4;
    if (row <= 65) return 1000 + row - 27;
    return 2000 + row - 66;
}

}  // namespace

bool BuildNewProcessingRequest(CRequestArray& request, LONG code, const CString& symbol, LONG source,
                               LONG argument) {
    // A count of 5 is raised to 71, while 73 stays.
    const LONG rows = std::max(request.GetRowCount(), kSettingsCounterRequestRows);
    request.SetRowCount(rows);
    if (!request.CreateHeader(code, symbol, source, argument)) return false;
    for (LONG row = 1; row <= rows; ++row) {
        const bool counterRow = row >= 4 && row <= kSettingsCounterRequestRows;
        if (counterRow) {
            request.SetCellInt(0, row, FieldIdOfCounterRow(row));
            request.SetCellNumber(1, row, 0.0);
            request.SetCellNumber(2, row, -1.0);
        } else {
            for (int cell = 0; cell <= 2; ++cell) request.SetCellInt(cell, row, 0);
        }
        for (int cell = 3; cell <= 6; ++cell) request.SetCellInt(cell, row, 0);
    }
    return true;
}
