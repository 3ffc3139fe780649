#include "engine/app/main_frame.h"

#include "engine/app/engine_app.h"
#include "engine/core/engine_shutdown_flag.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

void CMainFrame::OnNcDestroy() {
    if (!IsEngineShuttingDown()) {
        if (auto* app = dynamic_cast<CjovEng1App*>(AfxGetApp())) {
            app->RequestShutdown();
            app->StopGuiThread();
        }
    }
}
