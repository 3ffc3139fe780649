#include "addin/chart_settings.h"

#include "addin/addin_state.h"
#include "addin/loader_link.h"
#include "addin/value_conversions.h"
#include "addin/xl_oper_pair.h"
#include "common/addin_seam/chart_settings_request.h"

namespace {

constexpr const wchar_t* kWhiteSpace = L" \t\r\n";

CString Trimmed(const char* text) {
    CString s(text ? text : "");
    s.Trim(kWhiteSpace);
    return s;
}

}  // namespace

void XlOperPair::ChangeChartSettings(const char* sheetText, const char* chartText, const char* itemText,
                                     double value) {
    // The formula works only with the Excel 12 callbacks.
    if (!excel12Mode) {
        SetText("Excel Version too old");
        return;
    }
    CString sheet = Trimmed(sheetText);
    CString chart = Trimmed(chartText);
    CString item = Trimmed(itemText);
    item.MakeUpper();
    if (sheet.IsEmpty()) sheet = CallerSheetName();
    ChartSettingsRequest request(sheet, chart, item);
    if (value == kAutomaticScale)
        request.automatic = true;
    else
        request.value = value;
    if (request.error == ChartSettingsRequest::kNoError) LoaderLink::ExcelConfigChanges(&request);
    SetText(CString(request.message).ToUtf8().c_str());
}

LPXLOPER DispatchChartSettings(const char* sheet, const char* chart, const char* item, const double* value) {
    XlOperPair result;
    result.ChangeChartSettings(sheet, chart, item, value ? *value : 0.0);
    return result.ReturnXloper();
}

LPXLOPER12 DispatchChartSettings12(const char* sheet, const char* chart, const char* item,
                                   const double* value) {
    XlOperPair result;
    result.ChangeChartSettings(sheet, chart, item, value ? *value : 0.0);
    return result.ReturnXloper12();
}
