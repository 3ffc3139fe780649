#include "addin-loader/engine_client.h"

namespace {

// The engine driver of the client programs as the add-in's engine client. The driver notices an
// engine that died or stopped responding; the add-in object then connects afresh to a restarted
// engine.
class CDriverEngineClient final : public CAddinEngineClient {
  public:
    bool Connect(CSinkCallBack* owner) override { return m_driver.Connect(owner); }
    bool IsConnected() const override { return m_driver.IsConnected(); }
    bool IsEngineGone() const override { return m_driver.IsEngineGone(); }
    short PassMessage(long code, const CString& text, CString& text2, double& value) override {
        const short result = m_driver.PassMessage(code, text, text2, value);
        if (code == 2010) m_driver.SetConnectionNumber(static_cast<int>(value));
        return result;
    }
    void GetGroupInfo(CRequestArray& request) override { m_driver.GetGroupInfo(request); }
    void Disconnect() override { m_driver.Disconnect(); }

  private:
    CJOVEngineDriver m_driver;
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
