#include "rtd-bridge/bridge_engine.h"

#include <chrono>

#include "common/client/engine_driver.h"
#include "platform/com/hresults.h"
#include "platform/win/tick_count.h"

namespace {

// The engine driver of the client programs as the bridge uses it. The driver itself marks the
// engine gone on "joveng exit"; every event goes on to the bridge's handler.
class CBridgeEngineDriver final : public CBridgeEngine {
  public:
    CBridgeEngineDriver() : m_owner(*this) {}
    ~CBridgeEngineDriver() override { Disconnect(); }
    bool Connect() override {
        if (IsConnected()) return true;
        // Whether the engine went away or could not be reached at all, it is looked for now and
        // then, not on every tick of every thread.
        const auto now = std::chrono::steady_clock::now();
        if (now < m_nextAttempt) return false;
        bool connected = false;
        if (m_driver.GetLinkCount() > 0) {
            // The engine went away: look for a new one, without starting one.
            m_nextAttempt = now + std::chrono::milliseconds(kReattachPauseMs);
            connected = m_driver.Reattach();
        } else {
            // The bridge's threads connect at once; activation starts one engine between them.
            connected = m_driver.Connect(&m_owner);
            if (!connected)
                m_nextAttempt = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConnectPauseMs);
        }
        NoteSignOn(connected);
        return connected;
    }
    int GetLinkCount() const override { return m_driver.GetLinkCount(); }
    unsigned long long UnansweredSinceTick() const override { return m_unansweredSince; }
    // An engine that announced its exit is let go of as one that died: a new one is looked for.
    bool IsConnected() const override { return m_driver.IsConnected() && !m_driver.IsEngineGone(); }
    short PassMessage(long code, const CString& text, CString& text2, double& value) override {
        return m_driver.PassMessage(code, text, text2, value);
    }
    bool GetGroupInfo(CRequestArray& request) override { return m_driver.GetGroupInfo(request); }
    bool IsEngineGone() const override { return m_driver.IsEngineGone(); }
    void Disconnect() override {
        if (m_driver.IsConnected()) m_driver.Disconnect();
    }

  private:
    // A sign-on that timed out found an engine that had not answered for a whole sign-on call;
    // it has been silent since that call at least, until some sign-on succeeds or finds none.
    void NoteSignOn(bool connected) {
        if (connected || m_driver.LastSignOnFailure() != RPC_E_TIMEOUT)
            m_unansweredSince = 0;
        else if (!m_unansweredSince) {
            const unsigned long long now = GetTickCount64();
            m_unansweredSince =
                now > CJOVEngineDriver::kSignOnCallMs ? now - CJOVEngineDriver::kSignOnCallMs : 1;
        }
    }

    static constexpr int kReattachPauseMs = 1000;
    // A failed first connection may have tried to start the engine: a longer pause.
    static constexpr int kConnectPauseMs = 2000;
    class EventOwner final : public CSinkCallBack {
      public:
        explicit EventOwner(CBridgeEngine& engine) : m_engine(engine) {}
        void OnEngineEvent(short code, const CString& text) override { m_engine.OnEngineEvent(code, text); }

      private:
        CBridgeEngine& m_engine;
    };
    EventOwner m_owner;
    std::chrono::steady_clock::time_point m_nextAttempt{};
    unsigned long long m_unansweredSince = 0;
    CJOVEngineDriver m_driver;
};

BridgeEngineFactory& Factory() {
    static BridgeEngineFactory factory;
    return factory;
}

}  // namespace

void SetBridgeEngineFactory(BridgeEngineFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<CBridgeEngine> MakeBridgeEngine() {
    if (Factory()) return Factory()();
    return std::make_unique<CBridgeEngineDriver>();
}
