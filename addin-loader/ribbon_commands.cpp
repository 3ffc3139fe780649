// The add-in's commands on the ribbon and in the legacy menu, and the RTD commands they send.

#include <filesystem>
#include <memory>

#include "addin-loader/addin_common.h"
#include "addin-loader/library_module.h"
#include "addin-loader/loader_resources.h"
#include "addin-loader/update_frequency.h"
#include "common/settings/global_options_lite.h"
#include "platform/com/bstr.h"
#include "platform/com/hresults.h"
#include "platform/com/variant.h"
#include "platform/win/file_system.h"
#include "platform/win/messages.h"
#include "platform/win/page_opener.h"
#include "platform/win/text_convert.h"
#include "platform/win/thread_id.h"

namespace {

constexpr int kCommandRefreshAll = 1;
constexpr int kCommandPause = 2;
constexpr int kCommandFrequency = 3;

// The help's index page in its folder beside the library.
constexpr const wchar_t* kHelpPage = L"help/index.html";

// One menu button's click events.
class CButtonHandler final : public IDispatch {
  public:
    CButtonHandler(CAddinCommon* addin, int command) : m_pAddin(addin), m_nCommand(command) {}
    HRESULT QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == kClickEvents) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_nRefs; }
    ULONG Release() override {
        const ULONG left = --m_nRefs;
        if (!left) delete this;
        return left;
    }
    HRESULT GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info) *info = nullptr;
        return E_FAIL;
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (count != 1) return E_INVALIDARG;
        if (CString(names[0]) != L"Click") return DISP_E_UNKNOWNNAME;
        ids[0] = 1;
        return S_OK;
    }
    HRESULT Invoke(DISPID member, REFIID riid, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                   UINT*) override {
        if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
        if (member != 1) return DISP_E_MEMBERNOTFOUND;
        if (!params || params->cArgs != 2) return DISP_E_BADPARAMCOUNT;
        const int answer = m_pAddin->OnMenuCommand(m_nCommand);
        if (m_nCommand == kCommandPause && (answer == 1 || answer == 2) && m_pAddin->GetApplication()) {
            const CString caption = answer == 1 ? L"Pause" : L"Resume";
            if (m_pAddin->GetMenu()) m_pAddin->GetMenu()->pauseCaption = caption;
            m_pAddin->GetApplication()->SetMenuButtonCaption(kCommandPause, caption);
        }
        return S_OK;
    }

    // Office's command-bar button event interface.
    static constexpr IID kClickEvents = jov::com::GuidLiteral(L"000C0351-0000-0000-C000-000000000046");

  private:
    ~CButtonHandler() = default;
    CAddinCommon* m_pAddin;
    int m_nCommand;
    ULONG m_nRefs = 1;
};

}  // namespace

CAddinCommonJOV2& TheAddin() {
    static CAddinCommonJOV2 addin(L"jov2.dll", L"jov2Bridge.Bridge", L"jov2init.rtd2");
    return addin;
}

// --- Ribbon and menu state -------------------------------------------------------------------

CRibbonState* CAddinCommon::CreateRibbonState() {
    if (!m_pRibbon) m_pRibbon = std::make_unique<CRibbonState>();
    return m_pRibbon.get();
}

void CAddinCommon::SetRibbonLoaded(IDispatch* ribbon) {
    CRibbonState* state = CreateRibbonState();
    if (state->ribbon) state->ribbon->Release();
    state->ribbon = nullptr;
    // The ribbon's own interface, as the dispatch driver of the ribbon state holds it.
    if (ribbon &&
        ribbon->QueryInterface(jov::excel::IID_IRibbonUI, reinterpret_cast<void**>(&state->ribbon)) != S_OK)
        state->ribbon = nullptr;
}

void CAddinCommon::InvalidateRibbon() {
    if (!m_pRibbon || !m_pRibbon->ribbon) return;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    m_pRibbon->ribbon->Invoke(jov::excel::kDispRibbonInvalidate, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr,
                              nullptr, nullptr);
}

void CAddinCommon::RefreshAddinState() {
    if (!m_bUseRTD) return;
    if (m_bRibbonCapable) {
        if (m_pRibbon && m_pRibbon->ribbon) {
            if (!m_pRibbon->tabVisible) {
                m_pRibbon->tabVisible = true;
                InvalidateRibbon();
            }
            return;
        }
        m_bRibbonCapable = false;  // the ribbon never loaded: the menu serves until Excel closes
    }
    if (!m_pMenu) m_pMenu = std::make_unique<CAddinMenu>();
    BuildMenu();
}

bool CAddinCommon::MenuHasPopup() {
    std::vector<CString> captions;
    if (!m_pApplication || m_pApplication->GetMenuBarCaptions(&captions) != S_OK) return false;
    for (const CString& caption : captions)
        if (caption == L"&JOV") return true;
    return false;
}

void CAddinCommon::BuildMenu() {
    if (!m_pMenu || m_pMenu->built || !m_pApplication) return;
    std::vector<CString> captions;
    if (m_pApplication->GetMenuBarCaptions(&captions) != S_OK) return;
    const int count = static_cast<int>(captions.size());
    for (int i = 0; i < count; ++i) {
        if (captions[static_cast<std::size_t>(i)] == L"&JOV") {
            if (m_pApplication->DeleteMenuBarControl(i + 1) != S_OK) return;
            break;
        }
    }
    std::vector<IDispatch*> sinks;
    for (int command = 1; command <= 4; ++command) sinks.push_back(new CButtonHandler(this, command));
    const HRESULT hr = m_pApplication->AddMenuPopup(
        L"&JOV", count - 1,
        {L"Refresh All", m_pMenu->pauseCaption, L"Adjust Min. Update Frequency...", L"Disconnect JOV"},
        {true, true, true, false}, sinks);
    for (IDispatch* sink : sinks) sink->Release();  // the host holds its own references
    if (hr == S_OK) m_pMenu->built = true;
}

void CAddinCommon::CheckMenu() {
    if (!m_pMenu || !m_pMenu->built || !m_pApplication) return;
    if (MenuHasPopup()) return;
    m_pApplication->RemoveMenuPopup();
    m_pMenu->built = false;
    BuildMenu();
}

bool CAddinCommon::IsControlVisible(const CString& controlId) {
    if (controlId == L"tabJOV2") return m_pRibbon && m_pRibbon->tabVisible;
    if (controlId == L"btnDisconnect") return m_pRibbon && m_pRibbon->disconnectVisible;
    return true;
}

bool CAddinCommon::IsControlPressed(const CString& controlId) {
    (void)controlId;
    return true;
}

bool CAddinCommonJOV2::IsControlPressed(const CString& controlId) {
    if (controlId == L"tgbPause") return m_bPausePressed;
    return true;
}

HICON CAddinCommonJOV2::GetRibbonImage(const CString& controlId) {
    if (controlId != L"btnHelp") return nullptr;
    return jov::win::LoadIconResource(jov::loader::kHelpIcon, &jov::loader::LoaderResources());
}

// --- Commands --------------------------------------------------------------------------------

int CAddinCommonJOV2::SendRTDCommand(int command, int value, bool throughAddinLibrary) {
    FormulaRequest request;
    request.symbol = CString(L"FromExcel");
    request.source = CString(L"FromExcel");
    request.id = -999;
    request.wrapperId = -1;
    request.numbers[0] = m_pEngine ? m_pEngine->GetConnectionNumber() : 0;
    request.numbers[1] = command;
    request.numbers[2] = value;
    request.answerIsText = 1;
    request.useBridge = 1;
    bool succeeded = false;
    if (throughAddinLibrary) {
        succeeded = m_pfnCallRTD && m_pfnCallRTD(&request);
    } else if (m_pApplication) {
        std::vector<CString> topics;
        topics.push_back(L"-999");
        topics.push_back(L"FromExcel");
        topics.push_back(L"FromExcel");
        for (int i = 0; i < 6; ++i) {
            CString number;
            number.Format(L"%d", request.numbers[i]);
            topics.push_back(number);
        }
        for (int i = 0; i < 19; ++i) topics.emplace_back();
        VARIANT result;
        VariantInit(&result);
        if (m_pApplication->WorksheetFunctionRtd(m_strBridgeProgId, L"", topics, &result) == S_OK) {
            succeeded = true;
            if (result.vt == VT_BSTR)
                request.answerText = CString(result.bstrVal ? result.bstrVal : L"");
            else if (result.vt == VT_R8)
                request.answerNumber = result.dblVal;
        }
        VariantClear(&result);
    }
    return succeeded ? static_cast<int>(request.answerNumber) : -1;
}

int CAddinCommonJOV2::OnMenuCommand(int command) {
    switch (command) {
        case kCommandRefreshAll:
            if (m_bFirstCallDone) SendRTDCommand(1010, 0, false);
            return 0;
        case kCommandPause:
            return m_bFirstCallDone ? SendRTDCommand(1020, 0, false) : 0;
        case kCommandFrequency: {
            if (!m_pOptions) return 0;
            CDlgUpdateFreq2 dialog(*m_pOptions);
            // Also before the bridge was started: the command then starts it with the new value.
            if (dialog.DoModal() == IDOK && dialog.IsChanged())
                SendRTDCommand(1030, dialog.GetFrequency(), false);
            return 0;
        }
        default:
            return 0;
    }
}

void CAddinCommonJOV2::OnToggleButton(const CString& controlId) {
    if (controlId != L"tgbPause") return;
    int answer = 0;
    if (m_bFirstCallDone) answer = SendRTDCommand(1020, 0, false);
    m_bPausePressed = answer != 1;
}

void CAddinCommonJOV2::OnButton(const CString& controlId) {
    if (controlId == L"btnRefresh") {
        OnMenuCommand(kCommandRefreshAll);
    } else if (controlId == L"btnFrequency") {
        OnMenuCommand(kCommandFrequency);
    } else if (controlId == L"btnHelp") {
        // The box is the engine's for its own help: on the desktop where the user clicked, on
        // the terminal without one. The opener's end is heard on a thread of its own: its
        // failure comes back to this thread through the host's message loop.
        const CString help = HelpPath();
        std::error_code ignored;
        if (!std::filesystem::exists(jov::NativePath(help), ignored)) {
            jov::SayPageNotOpened(help, jov::PageNotOpenedReason(help, 0));
            return;
        }
        const DWORD thread = GetCurrentThreadId();
        const UINT message = HelpNotOpenedMessage();
        if (!jov::OpenInBrowser(help, [thread, message](int status) {
                ::PostThreadMessage(thread, message, static_cast<WPARAM>(status), 0);
            }))
            jov::SayPageNotOpened(help, jov::NoPageOpenerReason());
    }
}

void CAddinCommonJOV2::OnHelpNotOpened(int openerStatus) {
    jov::SayPageNotOpened(HelpPath(), jov::PageNotOpenedReason(HelpPath(), openerStatus));
}

CString CAddinCommonJOV2::HelpPath() const {
    // The help beside the library, as its installation lays it out; a path without a folder
    // names the help of the current one.
    const CString library = m_strLibraryPath.IsEmpty() ? LoaderLibraryPath() : m_strLibraryPath;
    const int slash = library.ReverseFind(L'/');
    return (slash < 0 ? CString() : library.Left(slash + 1)) + kHelpPage;
}
