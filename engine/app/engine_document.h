#pragma once
// CjovEng1Doc: the automation document through which one client connection reaches the engine
// (ProgID "jovEng1.Document"). Each creation makes a new document with its own connection id.
// It answers GetMiscInfo, GetGroupInfo, GetGroupInfo2 and PassJOVMessage, offers the event
// interface IJOVEventNotifySink through a connection point, and passes data requests to the
// global document's router. Every call runs on the application thread.

#include <atomic>
#include <memory>

#include "engine/core/display_settings_block.h"
#include "platform/com/automation_object.h"
#include "platform/com/ole_object_factory.h"

class CRequestArray;

class CjovEng1Doc : public CAutomationDocument {
    DECLARE_DYNCREATE(CjovEng1Doc)
  public:
    CjovEng1Doc();
    ~CjovEng1Doc() override;

    // Assigns the connection id and logs the new connection.
    BOOL OnNewDocument() override;
    const CDispatchMap* GetDispatchMap() const override;

    // IjovEng1.
    short GetMiscInfo(BSTR* key, BSTR* text, double* value);
    void Shutdown() {}
    void GetGroupInfo(VARIANT* request);
    void GetGroupInfo2(VARIANT* request, VARIANT* result);
    short PassJOVMessage(LONG code, BSTR* text, BSTR* text2, double* value);

    // Calls FireEventOne on every connected sink; a failing sink is skipped. Answers how many
    // sinks took it.
    int FireEventOne(short code, const CString& text);
    void HandleDisplayRequest(CRequestArray& request);

    int GetConnectionId() const { return m_nConnectionId; }
    int GetLinkId() const { return m_nLinkId; }
    bool IsSignedOff() const { return m_bSignedOff != 0; }
    const CString& GetClientName() const { return m_strClientName; }
    const DisplaySettingsBlock* GetDisplayBlock() const { return m_pDisplay.get(); }

    // The process-wide connection counter; the first document gets 1.
    static std::atomic<int> s_nConnectionCounter;

  protected:
    void OnFinalRelease() override;
    void* GetInterfaceHook(REFIID iid) override;

  private:
    void AnswerRequest(CRequestArray& request);

    CConnectionPoint m_xEventConnPt;
    int m_nConnectionId = 0;
    int m_nLinkId = 0;
    BYTE m_bSignedOff = 0;
    CString m_strClientName;
    std::unique_ptr<DisplaySettingsBlock> m_pDisplay;
};
