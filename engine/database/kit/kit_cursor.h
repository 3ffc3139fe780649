#pragma once
// The result of one select, held whole: its row count and any row by position, as the grids ask
// for them in any order.

#include <string>
#include <vector>

#include "engine/database/kit/kit_value.h"

namespace jov::database::kit {

class KitStatement;

class KitCursor {
  public:
    // Steps the statement to its end and keeps every row.
    explicit KitCursor(KitStatement& statement);

    int RowCount() const { return static_cast<int>(rows_.size()); }
    int ColumnCount() const { return static_cast<int>(names_.size()); }
    // The first result column of that name (ASCII case ignored, as SQL names are), or -1.
    int ColumnIndex(const std::string& name) const;
    // Row and column from 0; a null value outside the result.
    const KitValue& Value(int row, int column) const;

  private:
    std::vector<std::string> names_;
    std::vector<std::vector<KitValue>> rows_;
};

}  // namespace jov::database::kit
