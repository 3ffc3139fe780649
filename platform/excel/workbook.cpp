#include "platform/excel/workbook.h"

#include <cctype>

namespace jov::excel {

namespace {

// Sheet ids are opaque to the add-in; they only have to be distinct and non-zero.
constexpr IDSHEET kFirstSheetId = 0x5100;

}  // namespace

Workbook::Workbook(std::string name, std::string firstSheet) : name_(std::move(name)) {
    AddSheet(firstSheet);
}

std::string Workbook::Fold(const std::string& text) {
    std::string folded = text;
    for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return folded;
}

IDSHEET Workbook::AddSheet(const std::string& name) {
    if (IDSHEET existing = SheetId(name)) return existing;
    IDSHEET id = kFirstSheetId + sheets_.size();
    sheets_.push_back({id, name, {}, {}});
    return id;
}

IDSHEET Workbook::SheetId(const std::string& name) const {
    for (const Sheet& s : sheets_)
        if (Fold(s.name) == Fold(name)) return s.id;
    return 0;
}

std::string Workbook::SheetName(IDSHEET id) const {
    const Sheet* s = Find(id);
    return s ? s->name : std::string();
}

const Workbook::Sheet* Workbook::Find(IDSHEET id) const {
    for (const Sheet& s : sheets_)
        if (s.id == id) return &s;
    return nullptr;
}

void Workbook::SetCell(const CellAddress& cell, ExcelValue value) {
    for (Sheet& s : sheets_)
        if (s.id == cell.sheet) {
            const std::pair<int, int> key{cell.row, cell.column};
            if (value.Is(ValueKind::kNil)) {
                s.cells.erase(key);
            } else if (s.cells.empty() || s.cells.rbegin()->first < key) {
                // A sheet is mostly filled in order: a cell past the last goes in at the end.
                s.cells.emplace_hint(s.cells.end(), key, std::move(value));
            } else {
                s.cells[key] = std::move(value);
            }
            return;
        }
}

ExcelValue Workbook::Cell(const CellAddress& cell) const {
    const Sheet* s = Find(cell.sheet);
    if (!s) return ExcelValue::Error(xlerrRef);
    auto it = s->cells.find({cell.row, cell.column});
    return it == s->cells.end() ? ExcelValue::Nil() : it->second;
}

ExcelValue Workbook::Resolve(const ExcelValue& reference, IDSHEET callingSheet) const {
    if (!reference.Is(ValueKind::kReference)) return reference;
    if (reference.areas.size() != 1) return ExcelValue::Error(xlerrValue);
    IDSHEET sheet = reference.sheetLess ? callingSheet : reference.sheetId;
    if (!Find(sheet)) return ExcelValue::Error(xlerrRef);
    const CellArea& a = reference.areas.front();
    if (a.firstRow == a.lastRow && a.firstColumn == a.lastColumn)
        return Cell({sheet, a.firstRow, a.firstColumn});
    int rows = a.lastRow - a.firstRow + 1;
    int columns = a.lastColumn - a.firstColumn + 1;
    std::vector<ExcelValue> elements;
    for (int r = a.firstRow; r <= a.lastRow; ++r)
        for (int c = a.firstColumn; c <= a.lastColumn; ++c) elements.push_back(Cell({sheet, r, c}));
    return ExcelValue::Array(rows, columns, std::move(elements));
}

void Workbook::DefineName(const std::string& name, ExcelValue value) {
    names_[Fold(name)] = std::move(value);
}

bool Workbook::DeleteName(const std::string& name) { return names_.erase(Fold(name)) != 0; }

bool Workbook::HasName(const std::string& name) const { return names_.count(Fold(name)) != 0; }

std::string Workbook::CellText(int row, int column) {
    std::string letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters + std::to_string(row + 1);
}

std::string Workbook::AddressText(const CellAddress& cell) const {
    return SheetName(cell.sheet) + "!" + CellText(cell.row, cell.column);
}

Workbook::Chart* Workbook::AddChart(IDSHEET sheet, const std::string& name) {
    for (Sheet& s : sheets_) {
        if (s.id != sheet) continue;
        Chart chart;
        chart.name = name;
        chart.axes[{1, 1}] = ChartAxis{};
        chart.axes[{2, 1}] = ChartAxis{};
        s.charts.push_back(chart);
        return &s.charts.back();
    }
    return nullptr;
}

Workbook::Chart* Workbook::FindChart(IDSHEET sheet, const std::string& name) {
    for (Sheet& s : sheets_) {
        if (s.id != sheet) continue;
        if (name.empty()) return s.charts.empty() ? nullptr : &s.charts.front();
        for (Chart& chart : s.charts)
            if (Fold(chart.name) == Fold(name)) return &chart;
        return nullptr;
    }
    return nullptr;
}

}  // namespace jov::excel
