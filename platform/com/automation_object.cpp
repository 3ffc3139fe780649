#include "platform/com/automation_object.h"

#include <algorithm>
#include <cstdarg>
#include <exception>
#include <string>

#include "platform/com/ole_dispatch_driver.h"
#include "platform/com/ole_exception.h"
#include "platform/win/text_convert.h"

namespace jov::com {
// Set by the object exporter: called when an object that other processes may hold is destroyed.
std::atomic<void (*)(IUnknown*)> g_onAutomationObjectDestroyed{nullptr};
}  // namespace jov::com

// ---- CDispatchMap ----

CDispatchMap::CDispatchMap(const CDispatchMap* base, std::initializer_list<Entry> entries) {
    if (base) entries_ = base->entries_;
    for (const Entry& e : entries) {
        auto same = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const Entry& x) { return x.dispid == e.dispid; });
        if (same != entries_.end())
            *same = e;
        else
            entries_.push_back(e);
    }
}

const CDispatchMap::Entry* CDispatchMap::Find(DISPID dispid) const {
    for (const Entry& e : entries_)
        if (e.dispid == dispid) return &e;
    return nullptr;
}

const CDispatchMap::Entry* CDispatchMap::Find(const wchar_t* name) const {
    if (!name) return nullptr;
    for (const Entry& e : entries_)
        if (CString(e.name).CompareNoCase(name) == 0) return &e;
    return nullptr;
}

namespace jov::com::dispatch {

HRESULT RunGuarded(const std::function<void()>& call, EXCEPINFO* excepInfo) {
    auto fail = [&](COleDispatchException* e) {
        FillExcepInfo(*e, excepInfo);
        e->Delete();
        return DISP_E_EXCEPTION;
    };
    try {
        call();
        return S_OK;
    } catch (COleDispatchException* e) {
        return fail(e);
    } catch (CException* e) {
        SCODE sc = COleException::Process(e);
        e->Delete();
        auto* d = new COleDispatchException(HresultText(sc), 0, 0);
        d->m_scError = sc;
        return fail(d);
    } catch (const std::exception& e) {
        auto* d = new COleDispatchException(CString(e.what()), 0, 0);
        d->m_scError = E_FAIL;
        return fail(d);
    } catch (...) {
        auto* d = new COleDispatchException(L"Unexpected exception", 0, 0);
        d->m_scError = E_UNEXPECTED;
        return fail(d);
    }
}

}  // namespace jov::com::dispatch

// ---- CAutomationObject ----

CAutomationObject::CAutomationObject(IUnknown* outer) : outer_(outer) {
    xUnknown_.owner = this;
    xDispatch_.owner = this;
    xContainer_.owner = this;
}

CAutomationObject::~CAutomationObject() {
    if (auto disconnect = jov::com::g_onAutomationObjectDestroyed.load()) disconnect(&xUnknown_);
}

ULONG CAutomationObject::InternalAddRef() { return static_cast<ULONG>(++refs_); }

ULONG CAutomationObject::InternalRelease() {
    const long left = --refs_;
    if (left == 0) {
        // Keep the count above zero while the object goes, so that a nested AddRef/Release
        // pair in its clean-up cannot delete it twice.
        refs_ = 1;
        OnFinalRelease();
        return 0;
    }
    return static_cast<ULONG>(left);
}

void CAutomationObject::OnFinalRelease() { delete this; }

HRESULT CAutomationObject::InternalQueryInterface(REFIID iid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    IUnknown* face = nullptr;
    if (iid == IID_IUnknown)
        face = &xUnknown_;
    else if (iid == IID_IDispatch)
        face = &xDispatch_;
    else if (iid == IID_IConnectionPointContainer && !points_.empty())
        face = &xContainer_;
    else
        face = static_cast<IUnknown*>(GetInterfaceHook(iid));
    if (!face) return E_NOINTERFACE;
    face->AddRef();
    *ppv = face;
    return S_OK;
}

ULONG CAutomationObject::ExternalAddRef() { return outer_ ? outer_->AddRef() : InternalAddRef(); }
ULONG CAutomationObject::ExternalRelease() { return outer_ ? outer_->Release() : InternalRelease(); }
HRESULT CAutomationObject::ExternalQueryInterface(REFIID iid, void** ppv) {
    return outer_ ? outer_->QueryInterface(iid, ppv) : InternalQueryInterface(iid, ppv);
}

IDispatch* CAutomationObject::GetIDispatch(BOOL bAddRef) {
    if (bAddRef) xDispatch_.AddRef();
    return &xDispatch_;
}

IUnknown* CAutomationObject::GetInterface() { return &xUnknown_; }

void* CAutomationObject::GetInterfaceHook(REFIID) { return nullptr; }

void CAutomationObject::AddConnectionPoint(CConnectionPoint* point) {
    if (point && std::find(points_.begin(), points_.end(), point) == points_.end()) points_.push_back(point);
}

HRESULT CAutomationObject::XDispatch::GetTypeInfoCount(UINT* pctinfo) {
    if (!pctinfo) return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

HRESULT CAutomationObject::XDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
    if (ppTInfo) *ppTInfo = nullptr;
    return E_NOTIMPL;
}

HRESULT CAutomationObject::XDispatch::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID,
                                                    DISPID* rgDispId) {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (!rgszNames || !rgDispId) return E_POINTER;
    if (cNames == 0) return E_INVALIDARG;
    const CDispatchMap* map = owner->GetDispatchMap();
    const CDispatchMap::Entry* e = map ? map->Find(rgszNames[0]) : nullptr;
    rgDispId[0] = e ? e->dispid : DISPID_UNKNOWN;
    // Members are known by name; their parameters are not.
    for (UINT i = 1; i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
    return (e && cNames == 1) ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT CAutomationObject::XDispatch::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags,
                                             DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                             EXCEPINFO* pExcepInfo, UINT* puArgErr) {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (!pDispParams) return E_POINTER;
    if (pDispParams->cArgs && !pDispParams->rgvarg) return E_POINTER;
    const CDispatchMap* map = owner->GetDispatchMap();
    const CDispatchMap::Entry* e = map ? map->Find(dispIdMember) : nullptr;
    if (!e) return DISP_E_MEMBERNOTFOUND;
    if (!(wFlags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
    if (pDispParams->cNamedArgs) return DISP_E_NONAMEDARGS;
    if (pDispParams->cArgs != e->paramCount) return DISP_E_BADPARAMCOUNT;
    if (pVarResult) VariantInit(pVarResult);
    // Keep the object alive through the call, whatever the member does with its references.
    owner->ExternalAddRef();
    HRESULT hr = e->invoke(owner, pDispParams, pVarResult, pExcepInfo, puArgErr);
    owner->ExternalRelease();
    return hr;
}

namespace {

// An enumerator over a snapshot of AddRef'd items.
template <typename Interface, typename Item, const IID& Iid>
class Enumerator final : public Interface {
  public:
    explicit Enumerator(std::vector<Item> items) : items_(std::move(items)) {}

    HRESULT QueryInterface(REFIID iid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (iid != IID_IUnknown && iid != Iid) return E_NOINTERFACE;
        AddRef();
        *ppv = static_cast<Interface*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG Release() override {
        const long left = --refs_;
        if (left == 0) {
            for (auto& item : items_) ReleaseItem(item);
            delete this;
        }
        return static_cast<ULONG>(left);
    }
    HRESULT Next(ULONG count, Item* out, ULONG* fetched) override {
        if (!out || (count > 1 && !fetched)) return E_POINTER;
        ULONG n = 0;
        for (; n < count && at_ < items_.size(); ++n, ++at_) {
            out[n] = items_[at_];
            AddRefItem(out[n]);
        }
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        const std::size_t left = items_.size() - at_;
        at_ += std::min<std::size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        at_ = 0;
        return S_OK;
    }
    HRESULT Clone(Interface** out) override {
        if (!out) return E_POINTER;
        for (auto& item : items_) AddRefItem(item);
        auto* copy = new Enumerator(items_);
        copy->at_ = at_;
        *out = copy;
        return S_OK;
    }

  private:
    static void AddRefItem(CONNECTDATA& d) { d.pUnk->AddRef(); }
    static void ReleaseItem(CONNECTDATA& d) { d.pUnk->Release(); }
    static void AddRefItem(IConnectionPoint* p) { p->AddRef(); }
    static void ReleaseItem(IConnectionPoint* p) { p->Release(); }

    std::atomic<long> refs_{1};
    std::vector<Item> items_;
    std::size_t at_ = 0;
};

using ConnectionEnumerator = Enumerator<IEnumConnections, CONNECTDATA, IID_IEnumConnections>;
using PointEnumerator = Enumerator<IEnumConnectionPoints, IConnectionPoint*, IID_IEnumConnectionPoints>;

}  // namespace

HRESULT CAutomationObject::XConnectionPointContainer::EnumConnectionPoints(IEnumConnectionPoints** ppEnum) {
    if (!ppEnum) return E_POINTER;
    std::vector<IConnectionPoint*> items;
    for (CConnectionPoint* p : owner->points_) {
        items.push_back(p->GetIConnectionPoint());
        items.back()->AddRef();
    }
    *ppEnum = new PointEnumerator(std::move(items));
    return S_OK;
}

HRESULT CAutomationObject::XConnectionPointContainer::FindConnectionPoint(REFIID riid,
                                                                          IConnectionPoint** ppCP) {
    if (!ppCP) return E_POINTER;
    *ppCP = nullptr;
    for (CConnectionPoint* p : owner->points_) {
        if (p->GetIID() == riid) {
            *ppCP = p->GetIConnectionPoint();
            (*ppCP)->AddRef();
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

// ---- CConnectionPoint ----

CConnectionPoint::CConnectionPoint(CAutomationObject* owner, REFIID iid) : owner_(owner), iid_(iid) {
    xPoint_.point = this;
    if (owner_) owner_->AddConnectionPoint(this);
}

CConnectionPoint::~CConnectionPoint() {
    for (Sink& s : sinks_) s.sink->Release();
    sinks_.clear();
    if (owner_) {
        auto& points = owner_->points_;
        points.erase(std::remove(points.begin(), points.end(), this), points.end());
    }
}

std::vector<IUnknown*> CConnectionPoint::GetConnections() const {
    std::vector<IUnknown*> out;
    out.reserve(sinks_.size());
    for (const Sink& s : sinks_) out.push_back(s.sink);
    return out;
}

int CConnectionPoint::FireEvent(DISPID dispid, const BYTE* pbParamInfo, ...) {
    // A sink may unadvise itself (or another) while it is called: work on held references.
    std::vector<IUnknown*> sinks = GetConnections();
    for (IUnknown* s : sinks) s->AddRef();
    int delivered = 0;
    for (IUnknown* s : sinks) {
        IDispatch* dispatch = nullptr;
        if (SUCCEEDED(s->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)))) {
            COleDispatchDriver driver(dispatch, TRUE);
            va_list args;
            va_start(args, pbParamInfo);
            try {
                driver.InvokeHelperV(dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, pbParamInfo, args);
                ++delivered;
            } catch (CException* e) {
                e->Delete();  // that sink is skipped; the others still get the event
            }
            va_end(args);
        }
        s->Release();
    }
    return delivered;
}

HRESULT CConnectionPoint::XConnectionPoint::QueryInterface(REFIID iid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
        AddRef();
        *ppv = static_cast<IConnectionPoint*>(this);
        return S_OK;
    }
    return E_NOINTERFACE;
}

HRESULT CConnectionPoint::XConnectionPoint::GetConnectionInterface(IID* pIID) {
    if (!pIID) return E_POINTER;
    *pIID = point->iid_;
    return S_OK;
}

HRESULT CConnectionPoint::XConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** ppCPC) {
    if (!ppCPC) return E_POINTER;
    return point->owner_->ExternalQueryInterface(IID_IConnectionPointContainer,
                                                 reinterpret_cast<void**>(ppCPC));
}

HRESULT CConnectionPoint::XConnectionPoint::Advise(IUnknown* pUnkSink, DWORD* pdwCookie) {
    if (!pUnkSink || !pdwCookie) return E_POINTER;
    *pdwCookie = 0;
    const int max = point->GetMaxConnections();
    if (max > 0 && static_cast<int>(point->sinks_.size()) >= max) return CONNECT_E_ADVISELIMIT;
    // The sink must speak the outgoing interface.
    IUnknown* sink = nullptr;
    if (FAILED(pUnkSink->QueryInterface(point->iid_, reinterpret_cast<void**>(&sink))) || !sink)
        return CONNECT_E_CANNOTCONNECT;
    const DWORD cookie = point->nextCookie_++;
    point->sinks_.push_back({sink, cookie});
    *pdwCookie = cookie;
    point->OnAdvise(TRUE);
    return S_OK;
}

HRESULT CConnectionPoint::XConnectionPoint::Unadvise(DWORD dwCookie) {
    auto& sinks = point->sinks_;
    auto it = std::find_if(sinks.begin(), sinks.end(), [&](const Sink& s) { return s.cookie == dwCookie; });
    if (it == sinks.end()) return CONNECT_E_NOCONNECTION;
    IUnknown* sink = it->sink;
    sinks.erase(it);
    sink->Release();
    point->OnAdvise(FALSE);
    return S_OK;
}

HRESULT CConnectionPoint::XConnectionPoint::EnumConnections(IEnumConnections** ppEnum) {
    if (!ppEnum) return E_POINTER;
    std::vector<CONNECTDATA> items;
    for (const Sink& s : point->sinks_) {
        s.sink->AddRef();
        items.push_back({s.sink, s.cookie});
    }
    *ppEnum = new ConnectionEnumerator(std::move(items));
    return S_OK;
}
