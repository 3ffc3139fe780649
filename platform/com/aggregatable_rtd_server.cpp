#include "platform/com/aggregatable_rtd_server.h"

CAggregatableRtdServer::CAggregatableRtdServer(IUnknown* outer) {
    m_inner.self = this;
    m_pOuter = outer ? outer : &m_inner;
}

HRESULT CAggregatableRtdServer::NonDelegating::QueryInterface(REFIID riid, void** out) {
    if (!out) return E_POINTER;
    if (riid == IID_IUnknown) {
        *out = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    if (riid == IID_IDispatch || riid == IID_IRtdServer) {
        *out = static_cast<IRtdServer*>(self);
        self->AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG CAggregatableRtdServer::NonDelegating::Release() {
    const ULONG left = --self->m_nRefs;
    if (left == 0) delete self;
    return left;
}
