#pragma once
// Workbook: the small workbook model of the host. Sheets hold cell values, the workbook holds
// defined names. Enough of Excel's book for the calls the add-in makes: the calling cell's
// sheet and book, the values behind references, and the names registration defines.

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/excel/excel_value.h"
#include "platform/excel/export.h"

namespace jov::excel {

// One cell: its sheet's id, row and column counted from 0.
struct JOV_EXCEL_API CellAddress {
    IDSHEET sheet = 0;
    int row = 0;
    int column = 0;
    friend auto operator<=>(const CellAddress&, const CellAddress&) = default;
};

class JOV_EXCEL_API Workbook {
  public:
    explicit Workbook(std::string name = "Book1.xlsx", std::string firstSheet = "Sheet1");

    const std::string& Name() const { return name_; }
    IDSHEET AddSheet(const std::string& name);
    // The id of a sheet by name (case-insensitive); 0 when there is none.
    IDSHEET SheetId(const std::string& name) const;
    IDSHEET FirstSheet() const { return sheets_.front().id; }
    // Empty for an unknown id.
    std::string SheetName(IDSHEET id) const;

    void SetCell(const CellAddress& cell, ExcelValue value);
    // Nil for an empty cell.
    ExcelValue Cell(const CellAddress& cell) const;
    // The values behind a reference: one cell gives its value, a block an array (row by row),
    // several areas #VALUE!; a reference without sheet means the calling sheet.
    ExcelValue Resolve(const ExcelValue& reference, IDSHEET callingSheet) const;

    // Defined names (case-insensitive).
    void DefineName(const std::string& name, ExcelValue value);
    bool DeleteName(const std::string& name);
    bool HasName(const std::string& name) const;

    // Chart objects on a sheet ("Chart 1", ...), each with its axes by (type, group).
    struct ChartAxis {
        double maximumScale = 10.0;
        double minimumScale = 0.0;
        bool maximumScaleIsAuto = true;
        bool minimumScaleIsAuto = true;
    };
    struct Chart {
        std::string name;
        bool isProtected = false;  // its scales can be read but not set
        std::map<std::pair<int, int>, ChartAxis> axes;
    };
    // Adds a chart object with a category (1) and a value (2) axis in the primary group; null
    // for an unknown sheet.
    Chart* AddChart(IDSHEET sheet, const std::string& name);
    // The chart of that name (case-insensitive), or the sheet's first when the name is empty.
    Chart* FindChart(IDSHEET sheet, const std::string& name);

    // "A1", "$B$2" style text of a cell, and "Sheet1!A1" with the sheet.
    static std::string CellText(int row, int column);
    // A name as Excel compares names (sheets, defined names, functions): upper-cased.
    static std::string Fold(const std::string& text);
    std::string AddressText(const CellAddress& cell) const;

  private:
    struct Sheet {
        IDSHEET id;
        std::string name;
        std::map<std::pair<int, int>, ExcelValue> cells;
        std::vector<Chart> charts;
    };
    const Sheet* Find(IDSHEET id) const;

    std::string name_;
    std::vector<Sheet> sheets_;
    std::map<std::string, ExcelValue> names_;
};

}  // namespace jov::excel
