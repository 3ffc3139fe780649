/*
 * Turns a column table into layout columns and returns their indexes in table order, so a caller
 * can pair table row n with its grid column.
 */
#include "engine/gui/grids/provider_grid_columns.h"

#include "common/grid/grid_column_layout.h"

std::vector<std::int32_t> AddProviderGridColumns(
    CGridColumnLayout& layout, std::span<const ProviderGridColumn> columns,
    const std::function<bool(const ProviderGridColumn&)>& include) {
    std::vector<std::int32_t> indexes;
    indexes.reserve(columns.size());
    for (const ProviderGridColumn& column : columns) {
        if (include && !include(column)) {
            // A refused row still takes its place: refusing the second of three gives 0, -1, 1 in
            // a layout that starts empty and counts from 0.
            indexes.push_back(kNoColumn);
            continue;
        }
        const std::int32_t index =
            column.caption ? layout.AddColumn(column.caption, column.kind, column.decimals, column.width,
                                              column.columnId, column.cursorField)
                           : layout.AddFieldColumn(column.catalogueId, column.cursorField, column.width);
        CGridColumnInfo* info = layout.GetColumn(index);
        // Set afterwards, since neither add call takes these flags.
        info->m_bHidden = column.hidden;
        info->m_bFixed = column.fixed;
        indexes.push_back(index);
    }
    return indexes;
}
