#include "com-api/com_app.h"

#include "com-api/com_document.h"
#include "com-api/com_ids.h"
#include "com-api/com_registration.h"
#include "platform/com/class_registration.h"
#include "platform/com/command_line_info.h"
#include "platform/com/connection.h"
#include "platform/com/ole_app.h"
#include "platform/win/doc_template.h"
#include "platform/win/message_box.h"
#include "platform/win/messages.h"

namespace {

constexpr UINT kDocumentTemplateResource = 128;
constexpr const wchar_t* kOleFailedText =
    L"OLE initialization failed.  Make sure that the OLE libraries are the correct version.";
constexpr const wchar_t* kContainerOnlyText = L"This server can only be run from a container application.";

// No script claimed the object it started this process for: the server ends as after its last
// object (unless one was made meanwhile).
void EndIfUnclaimed(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    if (AfxOleCanExitApp()) AfxOleOnReleaseAllObjects();
}

}  // namespace

CjovComApp::CjovComApp() : CWinApp(L"jovCom") {}

BOOL CjovComApp::InitInstance() {
    CWinApp::InitInstance();
    if (!AfxOleInit()) {
        AfxMessageBox(kOleFailedText, MB_OK);
        return FALSE;
    }
    m_bOleStarted = true;
    auto* docTemplate =
        new CSingleDocTemplate(kDocumentTemplateResource, RUNTIME_CLASS(CjovComDoc), nullptr, nullptr);
    AddDocTemplate(docTemplate);
    // Single use: every object a script creates gets a process and an engine connection of its own.
    m_server.ConnectTemplate(CLSID_jovAPI, docTemplate, TRUE);

    CCommandLineInfo info;
    AfxParseCommandLine(info, m_argc, m_argv);
    if (info.m_bRunEmbedded || info.m_bRunAutomated) {
        AfxOleSetUserCtrl(FALSE);
        // Signed on before the class is served: a call waiting on the engine lets other calls in,
        // and none may arrive before the engine link exists. The creating script waits meanwhile.
        ConnectEngine();
        COleObjectFactory::RegisterAll();
        ::SetTimer(nullptr, 0, kUnclaimedLifetimeMs, &EndIfUnclaimed);
        return TRUE;
    }
    if (info.m_nShellCommand == CCommandLineInfo::AppUnregister) {
        m_server.UpdateRegistry(kComProgId, FALSE);
        jov::script::UnregisterTypeLibrary();
        return FALSE;
    }
    m_server.UpdateRegistry(kComProgId, TRUE);
    COleObjectFactory::UpdateRegistryAll(TRUE);
    jov::script::RegisterTypeLibrary(jov::com::ThisProgramPath());
    if (info.m_nShellCommand == CCommandLineInfo::AppRegister) return FALSE;
    AfxMessageBox(kContainerOnlyText, MB_OK);
    return FALSE;
}

void CjovComApp::ConnectEngine() {
    CjovComDoc::SetEngine(&m_engine);
    m_engine.SetConnectAttempts(kEngineConnectAttempts);
    m_engine.Connect(nullptr);
}

int CjovComApp::ExitInstance() {
    CjovComDoc::SetEngine(nullptr);
    {
        // Letting go of the engine's events asks the engine; one that no longer answers (stopped,
        // hung) does not keep this process, whose script has gone, for a whole call time-out.
        const jov::com::ThreadCallLimit limit(kEngineLetGoLimitMs);
        m_engine.Disconnect();
    }
    if (m_bOleStarted) AfxOleTerm(FALSE);
    return CWinApp::ExitInstance();
}
