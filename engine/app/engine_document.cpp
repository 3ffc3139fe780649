#include "engine/app/engine_document.h"

#include "common/client/engine_ids.h"
#include "common/client/request_array.h"
#include "common/settings/settings_counters.h"
#include "engine/app/display_request.h"
#include "engine/app/engine_app.h"
#include "engine/app/many_symbols_request.h"
#include "engine/core/engine_shutdown_flag.h"
#include "engine/core/request_clients.h"
#include "engine/core/status_logs.h"
#include "engine/gui/gui_thread.h"
#include "engine/gui/hidden_frame.h"
#include "engine/quotes/quote_change_sequence.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "engine/settings/setting_effect.h"
#include "platform/com/bstr.h"
#include "platform/com/ole_app.h"
#include "platform/com/variant.h"
#include "platform/win/thread_id.h"

IMPLEMENT_DYNCREATE(CjovEng1Doc, CDocument)

std::atomic<int> CjovEng1Doc::s_nConnectionCounter{0};

namespace {

constexpr int kMainLog = 9999;

CString FromBstr(BSTR text) { return text ? CString(text, static_cast<int>(SysStringLen(text))) : CString(); }

void ReplaceBstr(BSTR* target, const CString& text) {
    if (!target) return;
    SysFreeString(*target);
    *target = SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength()));
}

// The safe array a request VARIANT carries, by value or by reference.
SAFEARRAY* ArrayOf(VARIANT* argument) {
    if (!argument) return nullptr;
    VARIANT* v = argument;
    if (v->vt == (VT_VARIANT | VT_BYREF) && v->pvarVal) v = v->pvarVal;
    if (v->vt == (VT_ARRAY | VT_VARIANT)) return v->parray;
    if (v->vt == (VT_ARRAY | VT_VARIANT | VT_BYREF) && v->pparray) return *v->pparray;
    return nullptr;
}

}  // namespace

CjovEng1Doc::CjovEng1Doc() : m_xEventConnPt(this, IID_IJOVEventNotifySink) {
    AddConnectionPoint(&m_xEventConnPt);
    AfxOleLockApp();
}

// The application's automation lock goes with the document.
CjovEng1Doc::~CjovEng1Doc() { AfxOleUnlockApp(); }

BOOL CjovEng1Doc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) return FALSE;
    m_nConnectionId = s_nConnectionCounter.fetch_add(1) + 1;
    jov::engine::NoteClientConnected(m_nConnectionId);
    CString line;
    line.Format(L"Initialize new connection (%d)", m_nConnectionId);
    AddStatusLine(kMainLog, line);
    return TRUE;
}

void CjovEng1Doc::OnFinalRelease() {
    jov::engine::NoteClientGone(m_nConnectionId);
    if (!IsEngineShuttingDown()) {
        CString line;
        line.Format(L"Disconnect connection %d", m_nConnectionId);
        AddStatusLine(kMainLog, line);
    }
    m_pDisplay.reset();
    CAutomationDocument::OnFinalRelease();
}

void* CjovEng1Doc::GetInterfaceHook(REFIID iid) {
    if (iid == IID_IjovEng1) return GetIDispatch(FALSE);
    return CAutomationObject::GetInterfaceHook(iid);
}

const CDispatchMap* CjovEng1Doc::GetDispatchMap() const {
    static const CDispatchMap map{
        DispMethod(DISPID_GetMiscInfo, L"GetMiscInfo", &CjovEng1Doc::GetMiscInfo),
        DispMethod(DISPID_Shutdown, L"Shutdown", &CjovEng1Doc::Shutdown),
        DispMethod(DISPID_GetGroupInfo, L"GetGroupInfo", &CjovEng1Doc::GetGroupInfo),
        DispMethod(DISPID_GetGroupInfo2, L"GetGroupInfo2", &CjovEng1Doc::GetGroupInfo2),
        DispMethod(DISPID_PassJOVMessage, L"PassJOVMessage", &CjovEng1Doc::PassJOVMessage),
    };
    return &map;
}

short CjovEng1Doc::GetMiscInfo(BSTR* key, BSTR* text, double* value) {
    CString reply;
    double number = 0.0;
    CString name = key ? FromBstr(*key) : CString();
    name.Trim();
    name.MakeLower();
    CGlobalOptions* options = GetGlobalOptions();
    if (name == L"jovcompanion") {
        if (options) options->companionConnected.store(true);
        reply = L"OK";
    } else if (name == L"handle") {
        reply = L"OK";
        if (options) number = static_cast<double>(reinterpret_cast<uintptr_t>(options->GetEngineWindow()));
    } else if (name == L"threadid") {
        reply = L"OK";
        number = static_cast<double>(GetCurrentThreadId());
    } else if (name == L"isdataready") {
        CGlobalDoc* doc = GetGlobalDocument();
        if (doc && doc->IsDataReady()) reply = L"TRUE";
    }
    ReplaceBstr(text, reply);
    if (value) *value = number;
    return 0;
}

void CjovEng1Doc::AnswerRequest(CRequestArray& request) {
    const jov::engine::CRequestClientScope client(m_nConnectionId);
    switch (request.GetRequestCode()) {
        case kRequestSettingsCounters:
            if (CGlobalOptions* options = GetGlobalOptions())
                AnswerSettingsCounters(options->GetSettingsCounters(), request);
            request.SetAnswerNumber(kQuoteChangeSequenceRow, static_cast<double>(QuoteChangeSequence()));
            break;
        case kRequestDisplaySettings:
            HandleDisplayRequest(request);
            break;
        case kRequestManySymbols:
        case kRequestManyHistorySymbols:
        case kRequestManyHistoryStamps:
            if (CGlobalDoc* doc = GetGlobalDocument()) {
                const auto route = [doc](CRequestArray& one) { doc->RouteRequest(one); };
                if (request.GetRequestCode() == kRequestManyHistoryStamps)
                    AnswerManyHistoryStamps(request, route);
                else
                    AnswerManySymbols(request, route,
                                      request.GetRequestCode() == kRequestManySymbols
                                          ? kRequestQuoteSnapshot
                                          : kRequestHistoricFields);
            } else if (request.GetRequestCode() != kRequestManyHistoryStamps) {
                // (A stamps answer holds counters of pending work, which no cell shows.)
                AnswerEngineNotRunning(request);
            }
            break;
        default:
            if (CGlobalDoc* doc = GetGlobalDocument())
                doc->RouteRequest(request);
            else
                AnswerEngineNotRunning(request);
            break;
    }
}

void CjovEng1Doc::GetGroupInfo(VARIANT* request) {
    CRequestArray wrapper(ArrayOf(request));
    AnswerRequest(wrapper);
}

void CjovEng1Doc::GetGroupInfo2(VARIANT* request, VARIANT* result) {
    CRequestArray wrapper(ArrayOf(request), ArrayOf(result));
    AnswerRequest(wrapper);
}

namespace {

// A setting another program wrote into the registry (the terminal's settings command): read
// again and acted on as after Preferences' Apply when the engine takes it at once. The answer:
// kSettingTaken, kSettingAtNextStart, or 0 for an id that is no stored setting.
int TakeChangedSetting(std::int32_t id) {
    using jov::options::SettingEffect;
    CGlobalOptions* options = GetGlobalOptions();
    if (!options) return 0;
    const SettingEffect effect = jov::options::EffectOfChange(id);
    if (effect == SettingEffect::kRestart) return kSettingAtNextStart;
    if (!options->ReloadSetting(id)) return 0;
    CGlobalDoc* doc = options->GetGlobalDoc();
    if (doc && effect == SettingEffect::kStreamsTold) doc->NotifyStreamsSettingsChanged();
    // An outage of the old host would otherwise hold the history work to one try per pause of
    // that host (up to minutes) before anything asks the new one.
    if (doc && jov::options::IsProviderAddress(id)) doc->NotifyProviderAddressChanged();
    return kSettingTaken;
}

}  // namespace

short CjovEng1Doc::PassJOVMessage(LONG code, BSTR* text, BSTR* text2, double* value) {
    const int passed = value ? static_cast<int>(*value) : 0;
    double answer = 0.0;
    const CString message = text ? FromBstr(*text) : CString();
    const CString second = text2 ? FromBstr(*text2) : CString();
    CString line;
    switch (code) {
        case 2000:
            m_strClientName = message;
            m_nLinkId = passed;
            answer = m_nConnectionId;
            line.Format(L"Connect From %s [id %d%s], Link to %d ", m_strClientName.GetString(),
                        m_nConnectionId, second == L"exe" ? L"A" : L"B", m_nLinkId);
            break;
        case 2010:
            m_strClientName = message;
            answer = m_nConnectionId;
            line.Format(L"Connect From %s [id %d]", m_strClientName.GetString(), m_nConnectionId);
            break;
        case 2030:
            m_strClientName = message;
            answer = m_nConnectionId;
            line.Format(L"%s [id %d]", message.GetString(), m_nConnectionId);
            break;
        case 2040:
            if (passed == m_nConnectionId) {
                m_bSignedOff = 1;
                line.Format(L"Exit From %s [id %d]", m_strClientName.GetString(), m_nConnectionId);
            }
            break;
        case 2050:
            answer = m_nConnectionId;
            line = message;
            break;
        case kSettingChangedMessage:
            // The value passed in is the setting's id; the line names no value (it may be a key).
            answer = TakeChangedSetting(passed);
            line.Format(L"Setting %d changed by %s: %s", passed, message.GetString(),
                        answer == kSettingTaken ? L"taken" : L"taken at the next start");
            break;
        default:
            break;
    }
    if (code == 2000 || code == 2010 || code == 2030)
        jov::engine::NoteClientName(m_nConnectionId, m_strClientName);
    if (m_bSignedOff) jov::engine::NoteClientSignedOff(m_nConnectionId);
    if (!line.IsEmpty()) AddStatusLine(kMainLog, line);
    if (value) *value = answer;
    ReplaceBstr(text2, L"OK");
    return 0;
}

int CjovEng1Doc::FireEventOne(short code, const CString& text) {
    static const BYTE params[] = VTS_I2 VTS_BSTR;
    return m_xEventConnPt.FireEvent(DISPID_FireEventOne, params, code, text.GetString());
}

void CjovEng1Doc::HandleDisplayRequest(CRequestArray& request) {
    if (!m_pDisplay) {
        m_pDisplay = std::make_unique<DisplaySettingsBlock>();
        InitDisplaySettingsBlock(*m_pDisplay);
    }
    if (!ReadDisplaySettings(request, *m_pDisplay)) return;
    if (auto* app = dynamic_cast<CjovEng1App*>(AfxGetApp()); app && app->m_pGuiThread) {
        std::array<int, CFrameDisplayBlock::kValueCount> values{};
        for (size_t i = 0; i < values.size(); ++i) values[i] = m_pDisplay->values[i];
        app->m_pGuiThread->SetDisplaySettings(values, m_nConnectionId);
    }
    m_pDisplay->changed = 0;
}
