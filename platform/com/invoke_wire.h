#pragma once
// How a dispatch call travels: the arguments of an Invoke as the caller writes them, and the
// reply (result, by-reference arguments written back into the caller's storage, exception) as
// the caller reads it. One place for the proxies' calls and for calls sent together.

#include "platform/com/interfaces.h"
#include "platform/com/wire_format.h"

namespace jov::com {

class Connection;

// E_POINTER or E_INVALIDARG when the arguments cannot be sent at all.
HRESULT CheckInvokeArguments(const DISPPARAMS* params);
HRESULT WriteInvokeCall(wire::Writer& w, Connection& c, DISPID dispid, LCID lcid, WORD flags,
                        const DISPPARAMS& params, bool wantsResult, bool wantsException);
HRESULT ReadInvokeReply(wire::Reader& r, HRESULT hr, Connection& c, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* excepInfo, UINT* argErr);

}  // namespace jov::com
