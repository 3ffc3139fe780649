#pragma once
// CAggregatableRtdServer: the identity of an IRtdServer object that may be aggregated. Its
// non-delegating unknown answers IUnknown, IDispatch and IRtdServer and owns the count; the
// IRtdServer face delegates to the controlling unknown (the outer object, or its own inner one).
// A derived server supplies only the RTD and dispatch methods.

#include <atomic>

#include "platform/com/export.h"
#include "platform/com/rtd_interfaces.h"

class JOV_COM_API CAggregatableRtdServer : public IRtdServer {
  public:
    IUnknown* NonDelegatingUnknown() { return &m_inner; }

    HRESULT QueryInterface(REFIID riid, void** out) override { return m_pOuter->QueryInterface(riid, out); }
    ULONG AddRef() override { return m_pOuter->AddRef(); }
    ULONG Release() override { return m_pOuter->Release(); }

  protected:
    // A new object with a count of 0; outer null when not aggregated.
    explicit CAggregatableRtdServer(IUnknown* outer);
    virtual ~CAggregatableRtdServer() = default;

  private:
    struct NonDelegating final : IUnknown {
        CAggregatableRtdServer* self = nullptr;
        HRESULT QueryInterface(REFIID riid, void** out) override;
        ULONG AddRef() override { return ++self->m_nRefs; }
        ULONG Release() override;
    };

    std::atomic<ULONG> m_nRefs{0};
    NonDelegating m_inner;
    IUnknown* m_pOuter;
};
