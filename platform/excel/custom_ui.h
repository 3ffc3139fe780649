#pragma once
// The ribbon XML an add-in gives (Office's custom UI schema, 2006 and 2009 namespaces): its tabs,
// their groups and the groups' controls, with the static attributes of each and the names of
// the callbacks it asks for ("getVisible" -> "GetVisible"). Read once when the add-in's ribbon
// loads; what the callbacks answer is the host ribbon's business (host_ribbon.h).

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/excel/export.h"

namespace jov::excel {

// A tab, a group or a control.
struct JOV_EXCEL_API CustomUiElement {
    std::string kind;  // the element's name: "tab", "group", "button", "toggleButton", ...
    std::wstring id;
    std::wstring label;
    std::wstring screentip;
    std::wstring supertip;
    std::wstring imageMso;
    std::wstring size;  // "large", "normal" or empty
    std::wstring tag;
    // The static visible and enabled attributes, when given.
    std::optional<bool> visible;
    std::optional<bool> enabled;
    // Callback attributes by name: "onAction", "getPressed", "getVisible", ...
    std::map<std::string, std::wstring> callbacks;
    std::vector<CustomUiElement> children;  // a tab's groups, a group's controls

    // The callback named for the attribute; empty when the element asks for none.
    std::wstring Callback(const std::string& attribute) const;
};

struct JOV_EXCEL_API CustomUi {
    std::wstring onLoad;
    bool startFromScratch = false;
    std::vector<CustomUiElement> tabs;
};

// Reads the XML; nothing (with the reason) when it is no custom UI document.
JOV_EXCEL_API std::optional<CustomUi> ReadCustomUi(const std::wstring& xml, std::string& error);

}  // namespace jov::excel
