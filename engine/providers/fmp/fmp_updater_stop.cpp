#include "engine/providers/fmp/fmp_updater_stop.h"

#include "engine/database/database.h"
#include "engine/providers/fmp/fmp_request_catalog.h"
#include "platform/win/window.h"

namespace {

constexpr UINT kFMPChangedMessage = WM_USER + 31;
constexpr WPARAM kRequeryAll = 1;

}  // namespace

bool CheckFMPUpdaterStop(CVDBDatabase& database, HWND guiWindow, bool stopRequested) {
    if (database.TakeFirstUpdaterCheck() && guiWindow)
        PostMessage(guiWindow, kFMPChangedMessage, kRequeryAll, 0);
    return stopRequested && GetFMPRequestCatalog().historicConnectionClosed.load();
}
