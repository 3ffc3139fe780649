#include "engine/app/main_frame.h"

#include "engine/app/engine_app.h"
#include "engine/app/engine_globals.h"
#include "engine/core/engine_shutdown_flag.h"
#include "engine/options/global_options.h"
#include "engine/router/global_doc.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

namespace {

constexpr int kNorgateDisabled = 264;

}  // namespace

BOOL CMainFrame::LoadFrame() { return Create(L"jovEng1"); }

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (CEngineGlobals* globals = GetEngineGlobals(); globals && message == globals->GetNorgateMessageId()) {
        CGlobalOptions* options = GetGlobalOptions();
        CGlobalDoc* doc = options ? options->GetGlobalDoc() : nullptr;
        if (options && options->GetLongOption(kNorgateDisabled) == 0 && doc && doc->m_pNorgate &&
            (lParam == 1 || lParam == 10))
            doc->m_pNorgate->RequestForcedReload();
    }
    if (message == WM_SETTINGCHANGE || message == WM_POWERBROADCAST) return 0;
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

void CMainFrame::OnNcDestroy() {
    if (IsEngineShuttingDown()) return;
    if (auto* app = dynamic_cast<CjovEng1App*>(AfxGetApp())) {
        app->RequestShutdown();
        app->StopGuiThread();
    }
}
