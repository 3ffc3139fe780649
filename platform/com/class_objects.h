#pragma once
// The class objects this process registered (CoRegisterClassObject), the listening sockets
// that hand them to other processes, and the answer to a peer's bootstrap call.

#include <memory>

#include "platform/com/apartment.h"
#include "platform/com/export.h"
#include "platform/com/interfaces.h"
#include "platform/com/local_socket.h"
#include "platform/com/protocol.h"
#include "platform/com/wire_format.h"

namespace jov::com {

class Connection;

// A connection accepted on one of this process's listening sockets: served when its peer is a
// process of the same user, closed otherwise. Answers whether it was served.
// The connection is read by `home` when given (see Connection::Open).
JOV_COM_API bool AcceptPeer(net::UniqueFd fd, const std::shared_ptr<Apartment>& home = nullptr);

class JOV_COM_API ClassObjects {
  public:
    static ClassObjects& Instance();

    HRESULT Register(REFCLSID clsid, IUnknown* object, DWORD context, DWORD flags, DWORD* cookie);
    HRESULT Revoke(DWORD cookie);
    // This process will serve the class once it has started: from now until it ends, clients
    // wait for it to serve rather than start another server of the class.
    void AnnounceServer(REFCLSID clsid);
    // The process is ending: its local classes are no longer offered (their sockets go, and a
    // client that connected just before is answered CO_E_SERVER_STOPPING and starts a new
    // server), while the objects made already go on serving until they are released.
    void Suspend();
    // A class object registered by this process for one of the contexts, AddRef'd; single-use
    // registrations are used up by it. Null when there is none.
    IUnknown* Find(REFCLSID clsid, DWORD context);
    // A peer's bootstrap call: the class object (or running object) it asks for.
    static HRESULT AnswerBootstrap(Connection& connection, protocol::BootstrapTarget target, wire::Reader& in,
                                   wire::Writer& out);

  private:
    ClassObjects();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace jov::com
