#pragma once
// The running-object table of the user's session: objects registered under a name by one
// process and looked up by any process of the user. An entry is a small file in the runtime
// folder naming the registering process; a lookup from another process connects to that
// process's socket and receives a proxy. Entries of processes that ended are dropped when found.

#include <memory>
#include <string>

#include "platform/com/export.h"
#include "platform/com/interfaces.h"
#include "platform/com/protocol.h"
#include "platform/com/wire_format.h"

namespace jov::com {

class Connection;

class JOV_COM_API RunningObjectTable {
  public:
    static RunningObjectTable& Instance();

    // A later registration of the same name replaces the earlier one. Weak registrations hold
    // no reference: the object revokes itself before it goes.
    HRESULT Register(const std::wstring& name, IUnknown* object, bool weak, DWORD* cookie);
    HRESULT Revoke(DWORD cookie);
    // MK_E_UNAVAILABLE when nothing (alive) is registered under the name.
    HRESULT GetObject(const std::wstring& name, IUnknown** object);
    bool IsRunning(const std::wstring& name);

    // A peer's lookup of a name registered here.
    HRESULT Answer(Connection& connection, wire::Reader& in, wire::Writer& out);

  private:
    RunningObjectTable();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace jov::com
