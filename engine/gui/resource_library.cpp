#include "engine/gui/resource_library.h"

#include "engine/core/status_logs.h"
#include "platform/win/library.h"

HMODULE LoadResourceLibrary(LPCWSTR name) {
    HMODULE library = LoadLibrary(name);
    if (!library)
        AddStatusLine(kMainStatusLog, CString(name) + L" was not found: the grids show no sort and filter menus or images.");
    return library;
}
