#include "engine/database/kit/kit_cursor.h"

#include <strings.h>

#include "engine/database/kit/kit_statement.h"

namespace jov::database::kit {

KitCursor::KitCursor(KitStatement& statement) {
    const int columns = statement.ColumnCount();
    names_.reserve(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) names_.push_back(statement.ColumnName(c));
    while (statement.Step()) {
        std::vector<KitValue>& row = rows_.emplace_back();
        row.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) row.push_back(statement.Column(c));
    }
}

int KitCursor::ColumnIndex(const std::string& name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (strcasecmp(names_[i].c_str(), name.c_str()) == 0) return static_cast<int>(i);
    return -1;
}

const KitValue& KitCursor::Value(int row, int column) const {
    static const KitValue kNothing;
    if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount()) return kNothing;
    return rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

}  // namespace jov::database::kit
