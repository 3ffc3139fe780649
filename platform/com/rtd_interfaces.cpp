#include "platform/com/rtd_interfaces.h"

#include <mutex>

#include "platform/com/dual_interfaces.h"
#include "platform/com/variant.h"

namespace jov::com {
namespace {

using namespace rtd;

// Arguments built for Invoke, in DISPPARAMS order (the last argument first).
template <std::size_t N>
struct Args {
    VARIANT v[N];
    DISPPARAMS params{v, nullptr, N, 0};
    Args() {
        for (auto& a : v) VariantInit(&a);
    }
    // Argument i counted from the first.
    VARIANT& operator[](std::size_t i) { return v[N - 1 - i]; }
};

template <>
struct Args<0> {
    DISPPARAMS params{nullptr, nullptr, 0, 0};
};

// The callee's argument i (counted from the first) when it has the type, else null.
VARIANT* Arg(DISPPARAMS* p, UINT i, VARTYPE vt) {
    if (!p || i >= p->cArgs) return nullptr;
    VARIANT* a = &p->rgvarg[p->cArgs - 1 - i];
    return a->vt == vt ? a : nullptr;
}

// Base of the proxy faces: IUnknown to the proxy's identity, IDispatch to the remote one.
template <typename Itf>
class ProxyBase : public Itf, public DualInterfaceProxy {
  public:
    ProxyBase(IUnknown* outer, IDispatch* remote) : outer_(outer), remote_(remote) {}
    IUnknown* Interface() override { return static_cast<Itf*>(this); }
    HRESULT QueryInterface(REFIID iid, void** ppv) override { return outer_->QueryInterface(iid, ppv); }
    ULONG AddRef() override { return outer_->AddRef(); }
    ULONG Release() override { return outer_->Release(); }
    HRESULT GetTypeInfoCount(UINT* p) override { return remote_->GetTypeInfoCount(p); }
    HRESULT GetTypeInfo(UINT i, LCID l, ITypeInfo** p) override { return remote_->GetTypeInfo(i, l, p); }
    HRESULT GetIDsOfNames(REFIID r, LPOLESTR* n, UINT c, LCID l, DISPID* d) override {
        return remote_->GetIDsOfNames(r, n, c, l, d);
    }
    HRESULT Invoke(DISPID id, REFIID r, LCID l, WORD f, DISPPARAMS* p, VARIANT* v, EXCEPINFO* e,
                   UINT* a) override {
        return remote_->Invoke(id, r, l, f, p, v, e, a);
    }

  protected:
    HRESULT Call(DISPID id, DISPPARAMS* params, WORD flags = DISPATCH_METHOD, VARIANT* result = nullptr) {
        return remote_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, params, result, nullptr, nullptr);
    }

  private:
    IUnknown* outer_;
    IDispatch* remote_;
};

class UpdateEventProxy final : public ProxyBase<IRTDUpdateEvent> {
  public:
    using ProxyBase::ProxyBase;
    HRESULT UpdateNotify() override {
        Args<0> a;
        return Call(kUpdateNotify, &a.params);
    }
    HRESULT get_HeartbeatInterval(LONG* value) override {
        if (!value) return E_POINTER;
        Args<0> a;
        VARIANT result;
        VariantInit(&result);
        HRESULT hr = Call(kHeartbeatInterval, &a.params, DISPATCH_PROPERTYGET, &result);
        if (SUCCEEDED(hr)) hr = VariantChangeType(&result, &result, 0, VT_I4);
        if (SUCCEEDED(hr)) *value = result.lVal;
        VariantClear(&result);
        return hr;
    }
    HRESULT put_HeartbeatInterval(LONG value) override {
        Args<1> a;
        a[0].vt = VT_I4;
        a[0].lVal = value;
        DISPID put = DISPID_PROPERTYPUT;
        a.params.rgdispidNamedArgs = &put;
        a.params.cNamedArgs = 1;
        return Call(kHeartbeatInterval, &a.params, DISPATCH_PROPERTYPUT);
    }
    HRESULT Disconnect() override {
        Args<0> a;
        return Call(kDisconnect, &a.params);
    }
};

class RtdServerProxy final : public ProxyBase<IRtdServer> {
  public:
    using ProxyBase::ProxyBase;
    HRESULT ServerStart(IRTDUpdateEvent* callback, LONG* result) override {
        if (!callback || !result) return E_POINTER;
        Args<2> a;
        a[0].vt = VT_DISPATCH;
        a[0].pdispVal = callback;
        a[1].vt = VT_I4 | VT_BYREF;
        a[1].plVal = result;
        return Call(kServerStart, &a.params);
    }
    HRESULT ConnectData(LONG topic, SAFEARRAY** strings, VARIANT_BOOL* getNewValues, VARIANT* out) override {
        if (!strings || !getNewValues || !out) return E_POINTER;
        ConnectDataArguments a(topic, strings, getNewValues, out);
        return Call(kConnectData, &a.params);
    }
    HRESULT RefreshData(LONG* count, SAFEARRAY** out) override {
        if (!count || !out) return E_POINTER;
        Args<2> a;
        a[0].vt = VT_I4 | VT_BYREF;
        a[0].plVal = count;
        a[1].vt = VT_ARRAY | VT_VARIANT | VT_BYREF;
        a[1].pparray = out;
        return Call(kRefreshData, &a.params);
    }
    HRESULT DisconnectData(LONG topic) override {
        Args<1> a;
        a[0].vt = VT_I4;
        a[0].lVal = topic;
        return Call(kDisconnectData, &a.params);
    }
    HRESULT Heartbeat(LONG* result) override {
        if (!result) return E_POINTER;
        Args<1> a;
        a[0].vt = VT_I4 | VT_BYREF;
        a[0].plVal = result;
        return Call(kHeartbeat, &a.params);
    }
    HRESULT ServerTerminate() override {
        Args<0> a;
        return Call(kServerTerminate, &a.params);
    }
};

HRESULT InvokeUpdateEvent(IUnknown* itf, DISPID dispid, WORD flags, DISPPARAMS* p, VARIANT* result,
                          EXCEPINFO*, UINT*) {
    auto* e = static_cast<IRTDUpdateEvent*>(itf);
    switch (dispid) {
        case kUpdateNotify:
            return e->UpdateNotify();
        case kDisconnect:
            return e->Disconnect();
        case kHeartbeatInterval:
            if (flags & DISPATCH_PROPERTYPUT) {
                VARIANT* v = Arg(p, 0, VT_I4);
                return v ? e->put_HeartbeatInterval(v->lVal) : DISP_E_TYPEMISMATCH;
            } else {
                LONG value = 0;
                HRESULT hr = e->get_HeartbeatInterval(&value);
                if (SUCCEEDED(hr) && result) {
                    VariantClear(result);
                    result->vt = VT_I4;
                    result->lVal = value;
                }
                return hr;
            }
        default:
            return DISP_E_MEMBERNOTFOUND;
    }
}

HRESULT InvokeRtdServer(IUnknown* itf, DISPID dispid, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*, UINT*) {
    auto* s = static_cast<IRtdServer*>(itf);
    switch (dispid) {
        case kServerStart: {
            VARIANT* callback = Arg(p, 0, VT_DISPATCH);
            VARIANT* result = Arg(p, 1, VT_I4 | VT_BYREF);
            if (!callback || !result) return DISP_E_TYPEMISMATCH;
            IRTDUpdateEvent* event = nullptr;
            if (callback->pdispVal && FAILED(callback->pdispVal->QueryInterface(
                                          IID_IRTDUpdateEvent, reinterpret_cast<void**>(&event))))
                return DISP_E_TYPEMISMATCH;
            HRESULT hr = s->ServerStart(event, result->plVal);
            if (event) event->Release();
            return hr;
        }
        case kConnectData: {
            VARIANT* topic = Arg(p, 0, VT_I4);
            VARIANT* strings = Arg(p, 1, VT_ARRAY | VT_VARIANT | VT_BYREF);
            VARIANT* getNew = Arg(p, 2, VT_BOOL | VT_BYREF);
            VARIANT* out = Arg(p, 3, VT_VARIANT | VT_BYREF);
            if (!topic || !strings || !getNew || !out) return DISP_E_TYPEMISMATCH;
            return s->ConnectData(topic->lVal, strings->pparray, getNew->pboolVal, out->pvarVal);
        }
        case kRefreshData: {
            VARIANT* count = Arg(p, 0, VT_I4 | VT_BYREF);
            VARIANT* out = Arg(p, 1, VT_ARRAY | VT_VARIANT | VT_BYREF);
            if (!count || !out) return DISP_E_TYPEMISMATCH;
            return s->RefreshData(count->plVal, out->pparray);
        }
        case kDisconnectData: {
            VARIANT* topic = Arg(p, 0, VT_I4);
            return topic ? s->DisconnectData(topic->lVal) : DISP_E_TYPEMISMATCH;
        }
        case kHeartbeat: {
            VARIANT* result = Arg(p, 0, VT_I4 | VT_BYREF);
            return result ? s->Heartbeat(result->plVal) : DISP_E_TYPEMISMATCH;
        }
        case kServerTerminate:
            return s->ServerTerminate();
        default:
            return DISP_E_MEMBERNOTFOUND;
    }
}

}  // namespace

void RegisterRtdInterfaces() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterDualInterface({IID_IRTDUpdateEvent,
                               [](IUnknown* outer, IDispatch* remote) -> DualInterfaceProxy* {
                                   return new UpdateEventProxy(outer, remote);
                               },
                               &InvokeUpdateEvent});
        RegisterDualInterface({IID_IRtdServer,
                               [](IUnknown* outer, IDispatch* remote) -> DualInterfaceProxy* {
                                   return new RtdServerProxy(outer, remote);
                               },
                               &InvokeRtdServer});
    });
}

}  // namespace jov::com
