#include "common/addin_seam/chart_settings_request.h"

namespace {

constexpr const wchar_t* kBlanks = L" \t\r\n";

}  // namespace

ChartSettingsRequest::ChartSettingsRequest(const CString& sheetName, const CString& chartName,
                                           const CString& itemText)
    : sheet(sheetName), chart(chartName), item(itemText) {
    CString text = itemText;
    text.Trim(kBlanks);
    text.MakeUpper();
    item = text;
    if (text.GetLength() < 2) {
        error = kItemInvalid;
        message = L"Item is invalid (missing)";
        return;
    }
    int colon = text.Find(L':');
    if (colon <= 0) {
        error = kItemInvalid;
        message = L"Item is invalid";
        return;
    }
    CString axis = text.Left(colon);
    axis.Trim(kBlanks);
    CString order = text.Mid(colon + 1);
    order.Trim(kBlanks);
    // Excel numbers the category (X) axis 1 and the value (Y) axis 2.
    if (!axis.IsEmpty() && axis[0] == L'X') {
        axisType = kCategoryAxis;
    } else if (!axis.IsEmpty() && axis[0] == L'Y') {
        axisType = kValueAxis;
    } else {
        error = kItemInvalid;
        message = L"Item is invalid (axis)";
    }
    axisGroup = axis.GetLength() == 2 && axis[1] == L'2' ? kSecondaryGroup : kPrimaryGroup;
    if (order == L"MIN") {
        command = L"Min";
    } else if (order == L"MAX") {
        command = L"Max";
    } else {
        error = kItemInvalid;
        message = L"Item is invalid (command)";
    }
}
