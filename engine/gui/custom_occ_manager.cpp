#include "engine/gui/custom_occ_manager.h"

#include "platform/win/window.h"

COleControlSite* CCustomOccManager::CreateSite(COleControlContainer* pCtrlCont) {
    if (!pCtrlCont) return nullptr;
    if (CWnd* window = pCtrlCont->m_pWnd; window && window->m_hWnd) {
        const UINT message = ::RegisterWindowMessage(kMessageName);
        CCustomSiteRequest request{pCtrlCont, nullptr};
        for (CWnd* walk = window; walk; walk = walk->GetParent()) {
            if (walk->SendMessage(message, 1, reinterpret_cast<LPARAM>(&request)) == 0) continue;
            if (request.site) return request.site;
            break;
        }
    }
    return COccManager::CreateSite(pCtrlCont);
}
