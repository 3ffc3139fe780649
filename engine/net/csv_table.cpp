#include "engine/net/csv_table.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/win/text_convert.h"

bool CCsvTable::LoadFile(const std::filesystem::path& file, bool firstLineIsColumnNames) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Clear();
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        Clear();
        return false;
    }
    LoadText(text, firstLineIsColumnNames);
    return true;
}

void CCsvTable::Clear() {
    m_columnNames.clear();
    m_cells.clear();
    m_rowStart.clear();
    m_nColumns = 0;
}

void CCsvTable::LoadText(std::string_view text, bool firstLineIsColumnNames) {
    Clear();
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    std::vector<std::string> record;
    std::string field;
    bool quoted = false;     // inside a quoted field
    bool anyInLine = false;  // the line has content (an empty line is skipped)
    bool namesTaken = !firstLineIsColumnNames;
    size_t widest = 0;
    m_rowStart.push_back(0);

    auto endRecord = [&] {
        record.push_back(std::move(field));
        field.clear();
        if (!namesTaken) {
            m_columnNames = std::move(record);
            namesTaken = true;
        } else {
            widest = std::max(widest, record.size());
            for (auto& cell : record) m_cells.push_back(std::move(cell));
            m_rowStart.push_back(m_cells.size());
        }
        record.clear();
        anyInLine = false;
    };

    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        switch (c) {
            case '"':
                quoted = true;
                anyInLine = true;
                break;
            case ',':
                record.push_back(std::move(field));
                field.clear();
                anyInLine = true;
                break;
            case '\r':
                if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
                [[fallthrough]];
            case '\n':
                if (anyInLine) endRecord();
                break;
            default:
                field += c;
                anyInLine = true;
        }
    }
    if (anyInLine) endRecord();
    m_nColumns = static_cast<int>(firstLineIsColumnNames ? m_columnNames.size() : widest);
}

CString CCsvTable::GetColumnName(int column) const {
    if (column < 0 || column >= static_cast<int>(m_columnNames.size())) return {};
    return CString(m_columnNames[static_cast<size_t>(column)]);
}

int CCsvTable::GetColumnIndex(const CString& name) const {
    const std::string utf8 = jov::Utf8FromWide(name.str());
    auto it = std::find(m_columnNames.begin(), m_columnNames.end(), utf8);
    return it == m_columnNames.end() ? -1 : static_cast<int>(it - m_columnNames.begin());
}

std::string_view CCsvTable::GetCellUtf8(int row, int column) const {
    if (row < 0 || row >= GetNumRows() || column < 0) return {};
    size_t first = m_rowStart[static_cast<size_t>(row)];
    size_t count = m_rowStart[static_cast<size_t>(row) + 1] - first;
    if (static_cast<size_t>(column) >= count) return {};
    return m_cells[first + static_cast<size_t>(column)];
}

CString CCsvTable::GetCell(int row, int column) const {
    return CString(jov::WideFromUtf8(GetCellUtf8(row, column)));
}
