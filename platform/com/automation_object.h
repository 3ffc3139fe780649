#pragma once
// CAutomationObject: the base of every object the system exposes through COM. It counts
// references once for the whole object, answers QueryInterface for IUnknown, IDispatch (from
// its dispatch map), IConnectionPointContainer (when it has connection points) and whatever a
// derived class adds, and can be aggregated. It plays the part of the class library's command
// target with automation and connections enabled:
//
//   class CEventSink : public CAutomationObject {
//       const CDispatchMap* GetDispatchMap() const override;   // members by dispid
//       void* GetInterfaceHook(REFIID iid) override;           // e.g. the event IID -> IDispatch
//   };
//
// The creator holds the first reference (the count starts at 1). The last Release calls
// OnFinalRelease, which deletes the object. An object that is destroyed while other processes
// still hold it is disconnected from them first: their calls then fail with
// RPC_E_DISCONNECTED instead of reaching freed memory.

#include <atomic>
#include <vector>

#include "platform/com/dispatch_map.h"
#include "platform/com/export.h"
#include "platform/com/interfaces.h"
#include "platform/com/ole_dispatch_driver.h"

class CConnectionPoint;

class JOV_COM_API CAutomationObject {
  public:
    // outer: the controlling unknown when the object is created as part of an aggregate.
    explicit CAutomationObject(IUnknown* outer = nullptr);
    virtual ~CAutomationObject();
    CAutomationObject(const CAutomationObject&) = delete;
    CAutomationObject& operator=(const CAutomationObject&) = delete;

    // The object's own count, whatever the aggregate does.
    ULONG InternalAddRef();
    ULONG InternalRelease();
    HRESULT InternalQueryInterface(REFIID iid, void** ppv);
    // Through the controlling unknown (the outer object when aggregated).
    ULONG ExternalAddRef();
    ULONG ExternalRelease();
    HRESULT ExternalQueryInterface(REFIID iid, void** ppv);

    // The object's faces; AddRef'd only when asked.
    IDispatch* GetIDispatch(BOOL bAddRef);
    // The object's identity: its own IUnknown (the inner one when aggregated).
    IUnknown* GetInterface();
    IUnknown* GetControllingUnknown() { return outer_ ? outer_ : GetInterface(); }
    bool IsAggregated() const { return outer_ != nullptr; }
    long RefCount() const { return refs_.load(); }

    // The members offered through IDispatch; none by default.
    virtual const CDispatchMap* GetDispatchMap() const { return nullptr; }

  protected:
    // Called when the last reference goes; deletes the object.
    virtual void OnFinalRelease();
    // Further interfaces of the object: a pointer (not AddRef'd) for iid, or null. Answering
    // an event interface's IID with GetIDispatch(FALSE) makes the object a sink for it.
    virtual void* GetInterfaceHook(REFIID iid);
    // Makes the point reachable through IConnectionPointContainer; the point stays owned by
    // the derived class (usually a member) and must live as long as the object.
    void AddConnectionPoint(CConnectionPoint* point);

  private:
    friend class CConnectionPoint;

    struct XUnknown : IUnknown {
        CAutomationObject* owner;
        HRESULT QueryInterface(REFIID iid, void** ppv) override {
            return owner->InternalQueryInterface(iid, ppv);
        }
        ULONG AddRef() override { return owner->InternalAddRef(); }
        ULONG Release() override { return owner->InternalRelease(); }
    };
    struct XDispatch : IDispatch {
        CAutomationObject* owner;
        HRESULT QueryInterface(REFIID iid, void** ppv) override {
            return owner->ExternalQueryInterface(iid, ppv);
        }
        ULONG AddRef() override { return owner->ExternalAddRef(); }
        ULONG Release() override { return owner->ExternalRelease(); }
        HRESULT GetTypeInfoCount(UINT* pctinfo) override;
        HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
        HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                              DISPID* rgDispId) override;
        HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                       VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
    };
    struct XConnectionPointContainer : IConnectionPointContainer {
        CAutomationObject* owner;
        HRESULT QueryInterface(REFIID iid, void** ppv) override {
            return owner->ExternalQueryInterface(iid, ppv);
        }
        ULONG AddRef() override { return owner->ExternalAddRef(); }
        ULONG Release() override { return owner->ExternalRelease(); }
        HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
        HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;
    };

    std::atomic<long> refs_{1};
    IUnknown* outer_;
    XUnknown xUnknown_;
    XDispatch xDispatch_;
    XConnectionPointContainer xContainer_;
    std::vector<CConnectionPoint*> points_;
};

// One outgoing interface of an object: the sinks advised on it and the means to call them.
class JOV_COM_API CConnectionPoint {
  public:
    CConnectionPoint(CAutomationObject* owner, REFIID iid);
    virtual ~CConnectionPoint();
    CConnectionPoint(const CConnectionPoint&) = delete;
    CConnectionPoint& operator=(const CConnectionPoint&) = delete;

    const IID& GetIID() const { return iid_; }
    IConnectionPoint* GetIConnectionPoint() { return &xPoint_; }
    // The sinks as advised (each the interface of GetIID() the sink answered), not AddRef'd.
    std::vector<IUnknown*> GetConnections() const;
    int GetConnectionCount() const { return static_cast<int>(sinks_.size()); }

    // Calls the dispid on every sink with the arguments described by pbParamInfo (VTS_
    // codes, as COleDispatchDriver::InvokeHelper takes them). A sink whose call fails or
    // raises an exception is skipped and the others are still called. Answers how many sinks
    // took the call.
    int FireEvent(DISPID dispid, const BYTE* pbParamInfo, ...);

  protected:
    // The largest number of sinks; 0 for no limit.
    virtual int GetMaxConnections() { return 0; }
    virtual void OnAdvise(BOOL /*bAdvise*/) {}

  private:
    struct Sink {
        IUnknown* sink;
        DWORD cookie;
    };
    struct XConnectionPoint : IConnectionPoint {
        CConnectionPoint* point;
        HRESULT QueryInterface(REFIID iid, void** ppv) override;
        ULONG AddRef() override { return point->owner_->ExternalAddRef(); }
        ULONG Release() override { return point->owner_->ExternalRelease(); }
        HRESULT GetConnectionInterface(IID* pIID) override;
        HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override;
        HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override;
        HRESULT Unadvise(DWORD dwCookie) override;
        HRESULT EnumConnections(IEnumConnections** ppEnum) override;
    };

    CAutomationObject* owner_;
    IID iid_;
    XConnectionPoint xPoint_;
    std::vector<Sink> sinks_;
    DWORD nextCookie_ = 1;
};
