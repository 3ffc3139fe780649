#pragma once
// Dispatch calls on one object of another process, sent together: the calls go out in one write
// and their replies are read as they come, so that a caller with many calls for one object (a
// host connecting a pasted range's topics) pays one exchange of the two processes instead of one
// a call. Each call is an Invoke as the proxy makes it: arguments and by-reference storage stay
// the caller's, and must stay where they are until Run returns.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/com/export.h"
#include "platform/com/interfaces.h"

namespace jov::com {

class RemoteObject;

class JOV_COM_API DispatchCallBatch {
  public:
    // For the interface `iid` of an object in another process (a registered dual interface or a
    // dispatch interface); null when `object` is not such a proxy (an object of this process is
    // called directly) or the proxy has no such interface.
    static std::unique_ptr<DispatchCallBatch> ForRemote(IUnknown* object, REFIID iid);
    ~DispatchCallBatch();
    DispatchCallBatch(const DispatchCallBatch&) = delete;
    DispatchCallBatch& operator=(const DispatchCallBatch&) = delete;

    // A call, as Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, flags, params, result, null, null).
    void Add(DISPID dispid, WORD flags, DISPPARAMS* params, VARIANT* result);
    std::size_t Size() const { return calls_.size(); }
    // Sends the calls added and reads their replies; each call's HRESULT, in the order added.
    // The batch is empty again after it.
    std::vector<HRESULT> Run();

  private:
    struct Call {
        DISPID dispid;
        WORD flags;
        DISPPARAMS* params;
        VARIANT* result;
    };
    DispatchCallBatch(IUnknown* identity, RemoteObject* proxy, std::uint32_t ipid);

    IUnknown* identity_;  // one reference held: the proxy lives while calls are under way
    RemoteObject* proxy_;
    std::uint32_t ipid_;
    std::vector<Call> calls_;
};

}  // namespace jov::com
