#pragma once
// ChartSettingsRequest: one call of the chart-settings formula, shared by the add-in library and
// its loader. The add-in parses the formula's Item into an axis and a command and passes the
// record by pointer to jov2initExcelConfigChanges, which works on the chart through Excel's object
// model and writes the outcome (error and message) back in place. The record lives on the
// add-in's stack for one call.

#include <cstdint>

#include "common/addin_seam/record_text.h"
#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

class ChartSettingsRequest {
  public:
    static constexpr std::int32_t kFormulaId = 1000008;
    // Values of `error`.
    static constexpr std::int32_t kNoError = 0;
    static constexpr std::int32_t kItemInvalid = 1;
    static constexpr std::int32_t kSheetFailed = 3;
    static constexpr std::int32_t kChartFailed = 4;
    // Excel's axis types and groups for Chart.Axes.
    static constexpr std::int32_t kCategoryAxis = 1;
    static constexpr std::int32_t kValueAxis = 2;
    static constexpr std::int32_t kPrimaryGroup = 1;
    static constexpr std::int32_t kSecondaryGroup = 2;

    // Copies the texts and parses the item ("X:MAX", "y2 : min"); a bad item sets error 1 and
    // its message.
    ChartSettingsRequest(const CString& sheetName, const CString& chartName, const CString& itemText);
    ChartSettingsRequest(const ChartSettingsRequest&) = delete;
    ChartSettingsRequest& operator=(const ChartSettingsRequest&) = delete;

    std::int32_t id = kFormulaId;
    RecordText sheet;
    RecordText chart;        // empty: the sheet's first chart object
    RecordText item;         // trimmed and upper-cased
    bool automatic = false;  // hand the chosen end of the scale back to automatic scaling
    double value = 0.0;
    std::int32_t error = kNoError;
    std::int32_t axisType = kValueAxis;
    std::int32_t axisGroup = kPrimaryGroup;
    RecordText command;  // "Min" or "Max"
    RecordText message;  // an error text, or the loader's description of what it set
};

static_assert(sizeof(bool) == 1, "the automatic flag is an 8-bit boolean");
