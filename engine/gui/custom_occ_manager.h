#pragma once
// CCustomOccManager: the engine's control-container manager. A hosted control's site may come
// from a window of its container's parent chain: the first window that answers the registered
// message "CustomControlSiteMsg" (WPARAM 1, LPARAM the request) with non-zero ends the walk and
// may put its own site into the request; otherwise the control gets the standard site.

#include "platform/win/occ_manager.h"

// What a window answering "CustomControlSiteMsg" gets through LPARAM.
struct CCustomSiteRequest {
    COleControlContainer* container = nullptr;
    COleControlSite* site = nullptr;  // set by the answering window when it has a site
};

class CCustomOccManager : public COccManager {
  public:
    static constexpr const wchar_t* kMessageName = L"CustomControlSiteMsg";
    COleControlSite* CreateSite(COleControlContainer* pCtrlCont) override;
};
