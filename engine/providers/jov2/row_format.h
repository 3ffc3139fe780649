#pragma once
// CRowFormat: the column table of one own-service row class, which drives reading a line into
// the row, writing the row (or its header) as table text and writing it as an insert-or-update
// statement for the service's server-side table. Each row class lists its columns once; the
// rules of splitting, reading, rendering and quoting live here and in row_text.h. Table text
// lists the columns in line order; the server statement in the order of the table.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/number_helpers.h"
#include "engine/providers/jov2/row_field.h"
#include "engine/providers/jov2/row_text.h"

// Which table layouts (RenderRow's layout argument) show a column.
inline constexpr unsigned kLayout1 = 1u << 1;
inline constexpr unsigned kLayout2 = 1u << 2;
inline constexpr unsigned kLayouts12 = kLayout1 | kLayout2;
// A column of a class with one column set, shown whatever the layout argument.
inline constexpr unsigned kAnyLayout = ~0u;

// How a column takes part in the server statement.
enum RowSqlFlags : unsigned {
    kSqlNone = 0,
    kSqlNullable = 1u << 0,    // an empty value is written as NULL
    kSqlNotUpdated = 1u << 1,  // inserted, but not in the update part (keys and the like)
    kSqlCleanText = 1u << 2,   // trimmed, single quotes removed, cut to 40 characters
};

template <class Row>
struct CRowColumn {
    using Field = std::variant<CRowText Row::*, CRowNumber Row::*, CRowInteger Row::*, CRowBool Row::*>;

    const wchar_t* label;  // header label
    int column;            // position in a data line; -1 for a column that is never read
    Field field;
    unsigned layouts = 0;              // layouts that render the column
    const wchar_t* sqlName = nullptr;  // server column; null: not written to the server
    unsigned sqlFlags = kSqlNone;
    const wchar_t* sqlUpdateName = nullptr;  // the update part's spelling, when it differs
};

// The text of one field as table text and as the value of a server statement.
template <class Row>
CString RenderFieldText(const Row& row, const typename CRowColumn<Row>::Field& field) {
    return std::visit(
        [&row](auto member) -> CString {
            const auto& value = (row.*member).value;
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, CString>) {
                return value;
            } else if constexpr (std::is_same_v<Value, double>) {
                return FormatNumberTrimmed(value);
            } else if constexpr (std::is_same_v<Value, bool>) {
                return value ? CString(L"true") : CString(L"false");
            } else {
                return CString(std::to_wstring(value));
            }
        },
        field);
}

template <class Row>
class CRowFormat {
  public:
    struct Table {
        int fileType = 0;  // the file type that selects the table
        const wchar_t* name = nullptr;
    };

    CRowFormat(std::vector<CRowColumn<Row>> columns, LeadingTab leadingTab = LeadingTab::ReadsNothing,
               std::vector<Table> tables = {}, const wchar_t* layout2Marker = nullptr)
        : columns_(std::move(columns)),
          leadingTab_(leadingTab),
          tables_(std::move(tables)),
          layout2Marker_(layout2Marker) {
        int highest = -1;
        for (const auto& c : columns_) highest = std::max(highest, c.column);
        byColumn_.assign(static_cast<size_t>(highest + 1), -1);
        for (size_t i = 0; i < columns_.size(); ++i)
            if (columns_[i].column >= 0)
                byColumn_[static_cast<size_t>(columns_[i].column)] = static_cast<int>(i);
    }

    // Reads the columns of a line into the row, at most `limit` of them (0: every column),
    // starting with the line's column `shift` as table column 0.
    void Read(Row& row, std::wstring_view line, int limit, int shift = 0) const {
        ForEachRowColumn(line, limit, leadingTab_, [&](int number, std::wstring_view text) {
            const int column = number - shift;
            if (column < 0 || column >= static_cast<int>(byColumn_.size())) return;
            const int index = byColumn_[static_cast<size_t>(column)];
            if (index >= 0) ReadField(row, columns_[static_cast<size_t>(index)].field, text);
        });
    }

    // The header line or the row line of a layout; empty for a layout no column shows.
    CString Render(const Row& row, bool header, int layout) const {
        const unsigned bit = (layout >= 1 && layout <= 31) ? (1u << layout) : 0u;
        std::wstring text;
        bool any = false;
        if (header && layout == 2 && layout2Marker_) {
            text = layout2Marker_;
            any = true;
        }
        for (int index : byColumn_) {
            if (index < 0) continue;
            const auto& c = columns_[static_cast<size_t>(index)];
            if (c.layouts != kAnyLayout && !(c.layouts & bit)) continue;
            if (any) text += L'\t';
            if (header)
                text += c.label;
            else
                text += RenderFieldText(row, c.field).str();
            any = true;
        }
        if (!any) return CString();
        text += L'\n';
        return CString(std::move(text));
    }

    // INSERT INTO table (columns) VALUES (values) ON DUPLICATE KEY UPDATE column=value,...;
    // empty for a file type that selects none of the class's tables.
    CString Upsert(const Row& row, int fileType) const {
        const wchar_t* table = nullptr;
        for (const auto& t : tables_)
            if (t.fileType == fileType) table = t.name;
        if (!table) return CString();
        std::wstring names, values, updates;
        for (const auto& column : columns_) {
            if (!column.sqlName) continue;
            const auto* c = &column;
            const std::wstring value = SqlValue(row, *c).str();
            if (!names.empty()) {
                names += L',';
                values += L',';
            }
            names += c->sqlName;
            values += value;
            if (c->sqlFlags & kSqlNotUpdated) continue;
            if (!updates.empty()) updates += L',';
            updates += c->sqlUpdateName ? c->sqlUpdateName : c->sqlName;
            updates += L'=';
            updates += value;
        }
        std::wstring sql = L"INSERT INTO ";
        sql += table;
        sql += L" (" + names + L") VALUES (" + values + L") ON DUPLICATE KEY UPDATE " + updates;
        return CString(std::move(sql));
    }

    const std::vector<CRowColumn<Row>>& Columns() const { return columns_; }

  private:
    static void ReadField(Row& row, const typename CRowColumn<Row>::Field& field, std::wstring_view text) {
        std::visit(
            [&](auto member) {
                auto& target = row.*member;
                using Value = std::decay_t<decltype(target.value)>;
                if constexpr (std::is_same_v<Value, CString>) {
                    target.value = CString(text);
                } else if constexpr (std::is_same_v<Value, double>) {
                    target.value = ReadRowNumber(text);
                } else if constexpr (std::is_same_v<Value, bool>) {
                    target.value = ReadRowBool(text);
                } else {
                    target.value = ReadRowInteger(text);
                }
                target.present = true;
            },
            field);
    }

    static CString SqlValue(const Row& row, const CRowColumn<Row>& column) {
        CString text = RenderFieldText(row, column.field);
        if (column.sqlFlags & kSqlCleanText) text = CleanServerText(text);
        if ((column.sqlFlags & kSqlNullable) && text.IsEmpty()) return CString(L"NULL");
        return SqlLiteral(text);
    }

    std::vector<CRowColumn<Row>> columns_;
    std::vector<int> byColumn_;  // table index of each line column, -1 when unused
    LeadingTab leadingTab_;
    std::vector<Table> tables_;
    const wchar_t* layout2Marker_;
};
