#include <wx/display.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "platform/ui/window_placement.h"
#include "platform/win/registry_key.h"

namespace jov::ui {

void SaveWindowPlacement(wxWindow* window, const CString& key) {
    CRegKey registry;
    if (key.IsEmpty() || registry.Create(HKEY_CURRENT_USER, key.GetString()) != ERROR_SUCCESS) return;
    const wxRect rect = window->GetRect();
    registry.SetDWORDValue(L"Left", static_cast<DWORD>(rect.x));
    registry.SetDWORDValue(L"Top", static_cast<DWORD>(rect.y));
    registry.SetDWORDValue(L"Width", static_cast<DWORD>(rect.width));
    registry.SetDWORDValue(L"Height", static_cast<DWORD>(rect.height));
}

bool RestoreWindowPlacement(wxWindow* window, const CString& key) {
    CRegKey registry;
    DWORD left = 0, top = 0, width = 0, height = 0;
    if (key.IsEmpty() || registry.Open(HKEY_CURRENT_USER, key.GetString(), KEY_READ) != ERROR_SUCCESS ||
        registry.QueryDWORDValue(L"Left", left) != ERROR_SUCCESS ||
        registry.QueryDWORDValue(L"Top", top) != ERROR_SUCCESS ||
        registry.QueryDWORDValue(L"Width", width) != ERROR_SUCCESS ||
        registry.QueryDWORDValue(L"Height", height) != ERROR_SUCCESS || width < 200 || height < 200)
        return false;
    window->SetSize(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                    static_cast<int>(height));
    return true;
}

namespace {

void MoveInsideWorkArea(wxTopLevelWindow* window) {
    const int display = wxDisplay::GetFromWindow(window);
    const wxRect area =
        wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    const wxRect now = window->GetRect();
    const ScreenRect fitted =
        FitInside({now.x, now.y, now.width, now.height}, {area.x, area.y, area.width, area.height});
    if (fitted == ScreenRect{now.x, now.y, now.width, now.height}) return;
    window->SetSize(fitted.x, fitted.y, fitted.width, fitted.height);
}

}  // namespace

void KeepInsideWorkArea(wxTopLevelWindow* window) {
    MoveInsideWorkArea(window);
    window->Bind(wxEVT_SIZE, [window](wxSizeEvent& event) {
        event.Skip();
        // Moved once the size has settled: a move inside a size change would be undone by it.
        window->CallAfter([window] { MoveInsideWorkArea(window); });
    });
}

}  // namespace jov::ui
