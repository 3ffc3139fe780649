#pragma once
// Interfaces with their own methods on top of IDispatch (dual interfaces such as Excel's
// IRtdServer) cross a connection as dispatch calls: the caller's proxy turns each method into
// an Invoke by dispid, and the callee's stub turns it back into the method of the real
// interface. A dual interface is made remotable by registering both halves once per process.
// Interfaces that are not registered are taken as dispatch interfaces.

#include "platform/com/export.h"
#include "platform/com/interfaces.h"

namespace jov::com {

// A proxy face made for a registered interface; deleted with its proxy.
class JOV_COM_API DualInterfaceProxy {
  public:
    virtual ~DualInterfaceProxy() = default;
    // The interface pointer handed out (its IUnknown methods go to the proxy's identity).
    virtual IUnknown* Interface() = 0;
};

struct JOV_COM_API DualInterfaceMarshaler {
    IID iid;
    // outer receives QueryInterface/AddRef/Release; remote calls the object's members by dispid.
    DualInterfaceProxy* (*makeProxy)(IUnknown* outer, IDispatch* remote);
    // Runs an incoming call on the real interface.
    HRESULT(*invokeStub)
    (IUnknown* itf, DISPID dispid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
     UINT* argErr);
};

JOV_COM_API void RegisterDualInterface(const DualInterfaceMarshaler& marshaler);
JOV_COM_API const DualInterfaceMarshaler* FindDualInterface(REFIID iid);

}  // namespace jov::com
