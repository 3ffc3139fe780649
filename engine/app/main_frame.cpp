#include "engine/app/main_frame.h"

#include "engine/app/engine_app.h"
#include "engine/app/engine_globals.h"
#include "engine/core/engine_shutdown_flag.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "platform/win/app.h"
#include "platform/win/doc_template.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_NCDESTROY()
ON_COMMAND_RANGE(kFirstLook, kLastLook, OnApplicationLook)
ON_UPDATE_COMMAND_UI_RANGE(kFirstLook, kLastLook, OnUpdateApplicationLook)
ON_MESSAGE(kYahooSignInMessage, OnYahooSignIn)
ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

constexpr int kNorgateDisabled = 264;

// The internal document of a sign-in, with its frame and view, from the application's template.
CYahooSignIn::Page OpenInternalDocument(HWND resultWindow) {
    auto* app = dynamic_cast<CjovEng1App*>(AfxGetApp());
    CDocTemplate* htmlTemplate = app ? app->GetHtmlTemplate() : nullptr;
    auto* document = htmlTemplate
                         ? dynamic_cast<CJOVInternalDoc*>(htmlTemplate->OpenDocumentFile(nullptr, FALSE))
                         : nullptr;
    CJOVHTMLView* view = nullptr;
    if (document)
        for (CView* each : document->GetViews())
            if (!view) view = dynamic_cast<CJOVHTMLView*>(each);
    if (!view) {
        if (document) document->OnCloseDocument();
        return CYahooSignIn::Page{};
    }
    view->SetResultWindow(resultWindow);
    return CYahooSignIn::Page{document, view};
}

void CloseInternalDocument(CJOVInternalDoc* document) {
    if (!document) return;
    // The browser goes before the document: no page reaches a view that is going.
    for (CView* view : document->GetViews())
        if (auto* html = dynamic_cast<CJOVHTMLView*>(view)) html->CloseBrowser();
    document->OnCloseDocument();
}

}  // namespace

CMainFrame::CMainFrame()
    : m_yahooSignIn([this] { return OpenInternalDocument(m_hWnd); }, &CloseInternalDocument,
                    [this](std::chrono::milliseconds pause) {
                        ::SetTimer(m_hWnd, kYahooRetryTimer, static_cast<UINT>(pause.count()), nullptr);
                    }) {}

LRESULT CMainFrame::OnYahooSignIn(WPARAM, LPARAM) {
    m_yahooSignIn.OnSignInMessage();
    return 0;
}

void CMainFrame::OnTimer(UINT_PTR id) {
    if (id != kYahooRetryTimer) return;
    ::KillTimer(m_hWnd, kYahooRetryTimer);
    m_yahooSignIn.OnSignInMessage();
}

BOOL CMainFrame::LoadFrame() {
    if (!Create(L"jovEng1")) return FALSE;
    OnApplicationLook(m_nAppLook);
    return TRUE;
}

const wchar_t* CMainFrame::VisualManagerOf(UINT lookId) {
    switch (lookId) {
        case 32826:
            return L"base";
        case 32827:
            return L"Office XP";
        case 32828:
            return L"Office 2003";
        case 32829:
            return L"Windows XP";
        case 32830:
            return L"Visual Studio 2005";
        case 32831:
            return L"Office 2007, style 0";
        case 32832:
            return L"Office 2007, style 1";
        case 32833:
            return L"Office 2007, style 3";
        case 32834:
            return L"Office 2007, style 2";
        case 32835:
            return L"Visual Studio 2008";
        case 32836:
            return L"2016 style 0, 2022 default";
        case 32837:
            return L"Office 2010";
        case 32838:
            return L"Scenic";
        default:
            return L"";
    }
}

void CMainFrame::OnApplicationLook(UINT id) {
    m_nAppLook = id;
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(L"Workspace", L"ApplicationLook", static_cast<int>(id));
    if (IsWindowVisible()) ShowWindow(SW_HIDE);
}

void CMainFrame::OnUpdateApplicationLook(CCmdUI* pCmdUI) { pCmdUI->SetRadio(m_nAppLook == pCmdUI->m_nID); }

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (CEngineGlobals* globals = GetEngineGlobals(); globals && message == globals->GetNorgateMessageId()) {
        CGlobalOptions* options = GetGlobalOptions();
        CGlobalDoc* doc = GetGlobalDocument();
        if (options && options->GetLongOption(kNorgateDisabled) == 0 && doc && doc->m_pNorgate &&
            (lParam == 1 || lParam == 10))
            doc->m_pNorgate->RequestForcedReload();
    }
    if (message == WM_SETTINGCHANGE || message == WM_POWERBROADCAST) return 0;
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

void CMainFrame::OnNcDestroy() {
    m_yahooSignIn.Abandon();
    if (IsEngineShuttingDown()) return;
    if (auto* app = dynamic_cast<CjovEng1App*>(AfxGetApp())) {
        app->RequestShutdown();
        app->StopGuiThread();
    }
}
