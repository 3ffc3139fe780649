#pragma once
// CJOVEngineDriver: the engine client that every program other than the engine holds. It
// attaches to the engine's automation document (starting the engine through COM when none
// runs), subscribes its sink to the engine's events, and forwards PassJOVMessage, GetMiscInfo
// and GetGroupInfo. An error the engine raises in a call is shown in one message box (or handed
// to the error reporter) and the call yields no data. Once the engine has announced its exit, or
// a call found it dead or not responding, requests return at once unanswered and the link counts
// as lost: Reattach finds a newly started engine. Signing on is bounded in time as a whole, so a
// stopped engine cannot hold a client.
//
// A driver belongs to the thread that connected it and is used only there.

#include <functional>

#include "common/client/request_array.h"
#include "platform/com/automation_object.h"
#include "platform/com/ole_dispatch_driver.h"
#include "platform/win/cstring.h"

class CJOVEngineDriver;

// The owner of a driver: receives every engine event.
class CSinkCallBack {
  public:
    virtual ~CSinkCallBack() = default;
    virtual void OnEngineEvent(short code, const CString& text) {
        (void)code;
        (void)text;
    }
};

// The event sink advised on the engine's IJOVEventNotifySink.
class CSinkForJOVEng1 : public CAutomationObject {
  public:
    explicit CSinkForJOVEng1(CJOVEngineDriver* driver) : m_pDriver(driver) {}
    const CDispatchMap* GetDispatchMap() const override;
    // FireEventOne: "joveng exit" (exact case) marks the engine gone; the owner hears every event.
    void OnFireEventOne(short code, const CString& text);
    void GotEventOne(short code, const CString& text);
    // The driver lets go of the sink: an event the engine still sends goes nowhere.
    void ForgetDriver() { m_pDriver = nullptr; }

  protected:
    void* GetInterfaceHook(REFIID iid) override;

  private:
    CJOVEngineDriver* m_pDriver;
};

class CJOVEngineDriver : public COleDispatchDriver {
  public:
    static constexpr int kConnectPauseMs = 200;
    // The whole sign-on (finding or starting the engine, subscribing the sink) ends within this
    // time, give or take one call; each call of the sign-on waits at most kSignOnCallMs. Starting
    // an engine that is not yet running has its own limit (the server start time-out).
    static constexpr int kSignOnLimitMs = 2500;
    static constexpr int kSignOnCallMs = 1000;

    CJOVEngineDriver() = default;
    ~CJOVEngineDriver() override;

    // Attaches to or starts the engine and subscribes the sink; false when the engine cannot be
    // reached or refuses the subscription. The failure is shown in a message box when it is news
    // to the process: the first, one of another kind, or the first after the engine was reached.
    bool Connect(CSinkCallBack* owner);
    // The process has reported no failure (tests start from here).
    static void ForgetReportedFailure();
    // Connect then makes exactly this many attempts kConnectPauseMs apart, whatever the failure,
    // and one last creation, with no overall time limit: for a program that can do nothing
    // before the engine runs. 0 (the default) keeps the time-bounded sign-on.
    void SetConnectAttempts(int attempts) { m_nConnectAttempts = attempts; }
    // Takes the texts the driver would show in a message box (the failure to reach the engine,
    // an error the engine raised, with its help context or 0): a driver on a thread that must not
    // block in a box hands them to its owner. Empty (the default): the boxes are shown.
    using ErrorReporter = std::function<void(const CString& text, UINT helpId)>;
    void SetErrorReporter(ErrorReporter reporter) { m_errorReporter = std::move(reporter); }
    // Attaches to an engine that runs (never starts one) after the link was lost, with the same
    // owner; false, quietly, when none runs or it does not respond.
    bool Reattach();
    short PassMessage(long code, const CString& text, CString& text2, double& value);
    short GetMiscInfo(const CString& key, CString& text, double& value);
    // Blocks until the engine has answered into the request: true. False when it did not: the
    // engine is gone, died during the call, does not respond, or raised an error.
    bool GetGroupInfo(CRequestArray& request);
    void Disconnect();

    // Connected and the link not known to be lost.
    bool IsConnected() const { return m_bConnected && !m_bLinkLost; }
    bool IsAdvised() const { return m_bAdvised; }
    bool IsEngineGone() const { return m_bEngineGone || m_bLinkLost; }
    // Counts the links made: a client that signs on with its connection sees a new link here.
    int GetLinkCount() const { return m_nLinks; }
    int GetConnectionNumber() const { return m_nConnection; }
    void SetConnectionNumber(int number) { m_nConnection = number; }
    // Why the last sign-on failed; S_OK after one that succeeded. RPC_E_TIMEOUT: an engine was
    // found but left a call unanswered for kSignOnCallMs, as one that is still starting does.
    HRESULT LastSignOnFailure() const { return m_lastSignOnFailure; }

  private:
    friend class CSinkForJOVEng1;
    void ReportDispatchException(class COleDispatchException* e);
    // The error reporter when there is one, else a message box.
    void ReportError(const CString& text, UINT helpId);
    // A call failed without an answer: is the link broken (the engine died or does not respond)?
    void NoteCallFailure(HRESULT hr);
    bool Attach(bool mayStart, bool reportFailure);
    HRESULT Advise();
    void DropLink();
    short CallWithTexts(DISPID dispid, bool withCode, long code, const CString& text, CString& text2,
                        double& value);

    bool m_bAdvised = false;
    DWORD m_dwCookie = 0;
    CSinkForJOVEng1* m_pSink = nullptr;
    bool m_bConnected = false;
    CSinkCallBack* m_pOwner = nullptr;
    bool m_bEngineGone = false;
    bool m_bLinkLost = false;
    int m_nConnection = 0;
    int m_nLinks = 0;
    int m_nConnectAttempts = 0;
    HRESULT m_lastSignOnFailure = S_OK;
    ErrorReporter m_errorReporter;
};
