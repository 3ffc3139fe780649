#include "platform/com/remote_object.h"

#include <algorithm>

#include "platform/com/bstr.h"
#include "platform/com/connection.h"
#include "platform/com/dual_interfaces.h"
#include "platform/com/invoke_wire.h"
#include "platform/com/variant.h"

namespace jov::com {

using protocol::Op;

struct RemoteObject::Face {
    explicit Face(RemoteObject* o, REFIID i) : owner(o), iid(i) {}
    virtual ~Face() = default;
    virtual IUnknown* Interface() = 0;
    std::uint32_t Ipid() const { return refs.empty() ? 0 : refs.front().first; }

    RemoteObject* owner;
    IID iid;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> refs;  // ipid -> remote references
};

namespace {

// The IUnknown part every face shares: identity and counting are the proxy's.
#define JOV_REMOTE_UNKNOWN                                                                              \
    HRESULT QueryInterface(REFIID iid, void** ppv) override { return owner->QueryInterface(iid, ppv); } \
    ULONG AddRef() override { return owner->AddRef(); }                                                 \
    ULONG Release() override { return owner->Release(); }

struct UnknownFace final : RemoteObject::Face, IUnknown {
    using Face::Face;
    IUnknown* Interface() override { return this; }
    JOV_REMOTE_UNKNOWN
};

// Dispatch calls by dispid, with by-reference arguments written back into the caller's storage.
struct DispatchFace : RemoteObject::Face, IDispatch {
    using Face::Face;
    IUnknown* Interface() override { return this; }
    JOV_REMOTE_UNKNOWN

    // The interface the calls are for.
    virtual std::uint32_t CallIpid() const { return Ipid(); }

    HRESULT GetTypeInfoCount(UINT* pctinfo) override {
        if (!pctinfo) return E_POINTER;
        *pctinfo = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override {
        if (ppTInfo) *ppTInfo = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
        if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
        if (!names || !ids) return E_POINTER;
        if (count == 0 || count > 0xFFFF) return E_INVALIDARG;
        Connection& c = owner->GetConnection();
        return c.Call(
            CallIpid(), Op::GetIDsOfNames,
            [&](wire::Writer& w) {
                w.U32(lcid);
                w.U16(static_cast<std::uint16_t>(count));
                for (UINT i = 0; i < count; ++i) w.Text(std::wstring_view(names[i] ? names[i] : L""));
                return S_OK;
            },
            [&](wire::Reader& r, HRESULT hr) {
                for (UINT i = 0; i < count; ++i) {
                    std::int32_t id = DISPID_UNKNOWN;
                    if (!r.I32(id)) return r.AtEnd() && i == 0 ? hr : RPC_E_INVALID_DATAPACKET;
                    ids[i] = id;
                }
                return hr;
            });
    }
    HRESULT Invoke(DISPID dispid, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, UINT* argErr) override {
        if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
        if (HRESULT hr = CheckInvokeArguments(params); FAILED(hr)) return hr;
        Connection& c = owner->GetConnection();
        return c.Call(
            CallIpid(), Op::Invoke,
            [&](wire::Writer& w) {
                return WriteInvokeCall(w, c, dispid, lcid, flags, *params, result != nullptr,
                                       excepInfo != nullptr);
            },
            [&](wire::Reader& r, HRESULT hr) {
                return ReadInvokeReply(r, hr, c, params, result, excepInfo, argErr);
            });
    }
};

struct ClassFactoryFace final : RemoteObject::Face, IClassFactory {
    using Face::Face;
    IUnknown* Interface() override { return this; }
    JOV_REMOTE_UNKNOWN

    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;  // an object in another process cannot be aggregated
        Connection& c = owner->GetConnection();
        return c.Call(
            Ipid(), Op::CreateInstance,
            [&](wire::Writer& w) {
                w.Guid(iid);
                return S_OK;
            },
            [&](wire::Reader& r, HRESULT hr) {
                if (FAILED(hr)) return hr;
                return c.ReadInterface(r, iid, reinterpret_cast<IUnknown**>(ppv));
            });
    }
    HRESULT LockServer(BOOL lock) override {
        return owner->GetConnection().Call(
            Ipid(), Op::LockServer,
            [&](wire::Writer& w) {
                w.U8(lock ? 1 : 0);
                return S_OK;
            },
            [](wire::Reader&, HRESULT hr) { return hr; });
    }
};

struct ContainerFace final : RemoteObject::Face, IConnectionPointContainer {
    using Face::Face;
    IUnknown* Interface() override { return this; }
    JOV_REMOTE_UNKNOWN

    HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override {
        if (ppEnum) *ppEnum = nullptr;
        return E_NOTIMPL;
    }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override {
        if (!ppCP) return E_POINTER;
        *ppCP = nullptr;
        Connection& c = owner->GetConnection();
        return c.Call(
            Ipid(), Op::FindConnectionPoint,
            [&](wire::Writer& w) {
                w.Guid(riid);
                return S_OK;
            },
            [&](wire::Reader& r, HRESULT hr) {
                if (FAILED(hr)) return hr;
                return c.ReadInterface(r, IID_IConnectionPoint, reinterpret_cast<IUnknown**>(ppCP));
            });
    }
};

struct PointFace final : RemoteObject::Face, IConnectionPoint {
    using Face::Face;
    IUnknown* Interface() override { return this; }
    JOV_REMOTE_UNKNOWN

    HRESULT GetConnectionInterface(IID* pIID) override {
        if (!pIID) return E_POINTER;
        return owner->GetConnection().Call(
            Ipid(), Op::GetConnectionInterface, [](wire::Writer&) { return S_OK; },
            [&](wire::Reader& r, HRESULT hr) {
                if (FAILED(hr)) return hr;
                return r.Guid(*pIID) ? hr : RPC_E_INVALID_DATAPACKET;
            });
    }
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override {
        if (!ppCPC) return E_POINTER;
        *ppCPC = nullptr;
        Connection& c = owner->GetConnection();
        return c.Call(
            Ipid(), Op::GetConnectionPointContainer, [](wire::Writer&) { return S_OK; },
            [&](wire::Reader& r, HRESULT hr) {
                if (FAILED(hr)) return hr;
                return c.ReadInterface(r, IID_IConnectionPointContainer, reinterpret_cast<IUnknown**>(ppCPC));
            });
    }
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override {
        if (!sink || !cookie) return E_POINTER;
        *cookie = 0;
        Connection& c = owner->GetConnection();
        return c.Call(
            Ipid(), Op::Advise, [&](wire::Writer& w) { return c.WriteInterface(w, sink, IID_IUnknown); },
            [&](wire::Reader& r, HRESULT hr) {
                if (FAILED(hr)) return hr;
                std::uint32_t value = 0;
                if (!r.U32(value)) return RPC_E_INVALID_DATAPACKET;
                *cookie = value;
                return hr;
            });
    }
    HRESULT Unadvise(DWORD cookie) override {
        return owner->GetConnection().Call(
            Ipid(), Op::Unadvise,
            [&](wire::Writer& w) {
                w.U32(cookie);
                return S_OK;
            },
            [](wire::Reader&, HRESULT hr) { return hr; });
    }
    HRESULT EnumConnections(IEnumConnections** ppEnum) override {
        if (ppEnum) *ppEnum = nullptr;
        return E_NOTIMPL;
    }
};

// A registered dual interface: its methods go out as dispatch calls through the inner face.
struct DualFace final : RemoteObject::Face {
    DualFace(RemoteObject* o, REFIID i, const DualInterfaceMarshaler& m, IUnknown* identity)
        : Face(o, i), dispatch(o, i, this), proxy(m.makeProxy(identity, &dispatch)) {}
    ~DualFace() override { delete proxy; }
    IUnknown* Interface() override { return proxy->Interface(); }

    // Shares this face's ipid: the calls are for the dual interface.
    struct InnerDispatch final : DispatchFace {
        InnerDispatch(RemoteObject* o, REFIID i, DualFace* f) : DispatchFace(o, i), outerFace(f) {}
        std::uint32_t CallIpid() const override { return outerFace->Ipid(); }
        DualFace* outerFace;
    } dispatch;
    DualInterfaceProxy* proxy;
};

#undef JOV_REMOTE_UNKNOWN

}  // namespace

RemoteObject::RemoteObject(std::shared_ptr<Connection> connection, std::uint32_t oid)
    : connection_(std::move(connection)), oid_(oid) {
    faces_.push_back(std::make_unique<UnknownFace>(this, IID_IUnknown));
}

RemoteObject::~RemoteObject() = default;

RemoteObject* RemoteObject::From(IUnknown* p) {
    if (!p) return nullptr;
    void* self = nullptr;
    if (FAILED(p->QueryInterface(IID_IRemoteObjectInternal, &self))) return nullptr;
    return static_cast<RemoteObject*>(self);
}

RemoteObject::Face* RemoteObject::FindFace(REFIID iid) {
    for (auto& f : faces_)
        if (f->iid == iid) return f.get();
    return nullptr;
}

RemoteObject::Face* RemoteObject::MakeFace(REFIID iid) {
    std::unique_ptr<Face> face;
    if (iid == IID_IClassFactory)
        face = std::make_unique<ClassFactoryFace>(this, iid);
    else if (iid == IID_IConnectionPointContainer)
        face = std::make_unique<ContainerFace>(this, iid);
    else if (iid == IID_IConnectionPoint)
        face = std::make_unique<PointFace>(this, iid);
    else if (const DualInterfaceMarshaler* m = FindDualInterface(iid))
        face = std::make_unique<DualFace>(this, iid, *m, faces_.front()->Interface());
    else
        face = std::make_unique<DispatchFace>(this, iid);
    faces_.push_back(std::move(face));
    return faces_.back().get();
}

HRESULT RemoteObject::QueryInterface(REFIID iid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (iid == IID_IRemoteObjectInternal) {
        *ppv = this;
        return S_OK;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Face* face = iid == IID_IUnknown ? faces_.front().get() : FindFace(iid);
        if (face) {
            AddRef();
            *ppv = face->Interface();
            return S_OK;
        }
    }
    // Ask the object; the answer arrives as a reference that adds the face to this proxy.
    Connection& c = *connection_;
    return c.Call(
        Ipid(), Op::QueryInterface,
        [&](wire::Writer& w) {
            w.Guid(iid);
            return S_OK;
        },
        [&](wire::Reader& r, HRESULT hr) {
            if (FAILED(hr)) return hr;
            return c.ReadInterface(r, iid, reinterpret_cast<IUnknown**>(ppv));
        });
}

ULONG RemoteObject::AddRef() { return static_cast<ULONG>(++refs_); }

bool RemoteObject::TryAddRef() {
    long n = refs_.load();
    while (n > 0)
        if (refs_.compare_exchange_weak(n, n + 1)) return true;
    return false;
}

ULONG RemoteObject::Release() {
    const long left = --refs_;
    if (left > 0) return static_cast<ULONG>(left);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> releases;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& f : faces_)
            for (auto& r : f->refs) releases.push_back(r);
    }
    auto connection = connection_;
    // Forgotten by the connection before it goes, so that no import finds it half deleted.
    connection->ProxyGone(this, releases);
    delete this;
    return 0;
}

IUnknown* RemoteObject::AddReference(REFIID iid, std::uint32_t ipid) {
    std::lock_guard<std::mutex> lock(mutex_);
    Face* face = FindFace(iid);
    if (!face) face = MakeFace(iid);
    auto it = std::find_if(face->refs.begin(), face->refs.end(), [&](auto& r) { return r.first == ipid; });
    if (it != face->refs.end())
        ++it->second;
    else
        face->refs.emplace_back(ipid, 1);
    AddRef();
    return face->Interface();
}

std::uint32_t RemoteObject::Ipid(const IID* iid) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (iid)
        if (Face* f = FindFace(*iid); f && f->Ipid()) return f->Ipid();
    for (auto& f : faces_)
        if (f->Ipid()) return f->Ipid();
    return 0;
}

}  // namespace jov::com
