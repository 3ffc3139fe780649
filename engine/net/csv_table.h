#pragma once
// CCsvTable: a comma-separated table read from UTF-8 text (RFC 4180: quoted fields with ""
// for a quote, line breaks inside quotes, CR LF or LF line ends; a byte-order mark and empty
// lines are skipped). With column names, the first line names the columns and is not a row.
// Rows and columns count from 0; a cell out of range reads as empty.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/cstring.h"

class CCsvTable {
  public:
    bool LoadFile(const std::filesystem::path& file, bool firstLineIsColumnNames);
    void LoadText(std::string_view utf8, bool firstLineIsColumnNames);
    void Clear();

    int GetNumRows() const { return m_rowStart.empty() ? 0 : static_cast<int>(m_rowStart.size()) - 1; }
    int GetNumColumns() const { return m_nColumns; }
    CString GetColumnName(int column) const;
    // -1 when no column has that name.
    int GetColumnIndex(const CString& name) const;
    CString GetCell(int row, int column) const;
    std::string_view GetCellUtf8(int row, int column) const;

  private:
    std::vector<std::string> m_columnNames;
    std::vector<std::string> m_cells;  // every row's cells, one after another
    std::vector<size_t> m_rowStart;    // row r: m_cells[m_rowStart[r] .. m_rowStart[r + 1])
    int m_nColumns = 0;
};
