#pragma once
// CJOVEngineDriver: the engine client that every program other than the engine holds. It
// attaches to the engine's automation document (starting the engine through COM when none
// runs), subscribes its sink to the engine's events, and forwards PassJOVMessage, GetMiscInfo
// and GetGroupInfo. A COM failure of a call is shown in one message box and the call yields no
// data. Once the engine has announced its exit, requests return at once unanswered.
//
// A driver belongs to the thread that connected it and is used only there.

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

  protected:
    void* GetInterfaceHook(REFIID iid) override;

  private:
    CJOVEngineDriver* m_pDriver;
};

class CJOVEngineDriver : public COleDispatchDriver {
  public:
    static constexpr int kConnectAttempts = 20;
    static constexpr int kConnectPauseMs = 200;

    CJOVEngineDriver() = default;
    ~CJOVEngineDriver() override;

    // Attaches to or starts the engine and subscribes the sink; false (after one message box)
    // when the engine cannot be reached.
    bool Connect(CSinkCallBack* owner);
    short PassMessage(long code, const CString& text, CString& text2, double& value);
    short GetMiscInfo(const CString& key, CString& text, double& value);
    // Blocks until the engine has answered into the request.
    void GetGroupInfo(CRequestArray& request);
    void Disconnect();

    bool IsConnected() const { return m_bConnected; }
    bool IsAdvised() const { return m_bAdvised; }
    bool IsEngineGone() const { return m_bEngineGone; }
    int GetConnectionNumber() const { return m_nConnection; }
    void SetConnectionNumber(int number) { m_nConnection = number; }

  private:
    friend class CSinkForJOVEng1;
    void ReportDispatchException(class COleDispatchException* e);
    short CallWithTexts(DISPID dispid, bool withCode, long code, const CString& text, CString& text2,
                        double& value);

    bool m_bAdvised = false;
    DWORD m_dwCookie = 0;
    CSinkForJOVEng1* m_pSink = nullptr;
    bool m_bConnected = false;
    CSinkCallBack* m_pOwner = nullptr;
    bool m_bEngineGone = false;
    int m_nConnection = 0;
};
