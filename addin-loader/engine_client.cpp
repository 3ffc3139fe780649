#include "addin-loader/engine_client.h"

#include "platform/com/hresults.h"

namespace {

// The engine driver of the client programs as the add-in's engine client. A request that comes
// back unanswered is followed by a look at the connection: when the engine's process is gone
// the client says so, and the add-in object connects afresh to a restarted engine.
class CDriverEngineClient final : public CAddinEngineClient {
  public:
    bool Connect(CSinkCallBack* owner) override { return m_driver.Connect(owner); }
    bool IsConnected() const override { return m_driver.IsConnected(); }
    bool IsEngineGone() const override { return m_driver.IsEngineGone() || m_bBroken; }
    short PassMessage(long code, const CString& text, CString& text2, double& value) override {
        const short result = m_driver.PassMessage(code, text, text2, value);
        if (code == 2010) m_driver.SetConnectionNumber(static_cast<int>(value));
        return result;
    }
    void GetGroupInfo(CRequestArray& request) override {
        m_driver.GetGroupInfo(request);
        const bool unanswered =
            request.GetStatus() == 0 && request.GetCellType(1, 1) == VT_I4 && request.GetCellInt(1, 1) == 0;
        if (unanswered && m_driver.m_lpDispatch) {
            // A call of no member: a live engine refuses it, a dead one cannot be reached.
            DISPPARAMS none{nullptr, nullptr, 0, 0};
            const HRESULT hr = m_driver.m_lpDispatch->Invoke(DISPID_UNKNOWN, IID_NULL, 0, DISPATCH_METHOD,
                                                             &none, nullptr, nullptr, nullptr);
            if (jov::com::IsDisconnected(hr)) m_bBroken = true;
        }
    }
    void Disconnect() override { m_driver.Disconnect(); }

  private:
    CJOVEngineDriver m_driver;
    bool m_bBroken = false;
};

EngineClientFactory& Factory() {
    static EngineClientFactory factory;
    return factory;
}

}  // namespace

void SetEngineClientFactory(EngineClientFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<CAddinEngineClient> MakeEngineClient() {
    if (Factory()) return Factory()();
    return std::make_unique<CDriverEngineClient>();
}
