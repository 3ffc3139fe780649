#pragma once
// Hosting of ActiveX controls as MFC's control-container support models it: a window that
// hosts controls has a control container; each hosted control gets a control site, made by the
// application's COccManager.

#include "platform/win/export.h"

class CWnd;
class COleControlContainer;

// The standard site of a hosted control.
class JOV_WIN_API COleControlSite {
  public:
    explicit COleControlSite(COleControlContainer* container) : m_pCtrlCont(container) {}
    virtual ~COleControlSite() = default;
    COleControlContainer* m_pCtrlCont;
};

class JOV_WIN_API COleControlContainer {
  public:
    explicit COleControlContainer(CWnd* window) : m_pWnd(window) {}
    virtual ~COleControlContainer() = default;
    CWnd* m_pWnd;
};

class JOV_WIN_API COccManager {
  public:
    virtual ~COccManager() = default;
    // The site of a control created in the container; the caller owns it. Null without a
    // container.
    virtual COleControlSite* CreateSite(COleControlContainer* pCtrlCont) {
        return pCtrlCont ? new COleControlSite(pCtrlCont) : nullptr;
    }
};

// The application's manager (null until one is installed); the caller keeps it alive.
JOV_WIN_API void AfxEnableControlContainer(COccManager* pOccManager = nullptr);
JOV_WIN_API COccManager* AfxGetOccManager();
