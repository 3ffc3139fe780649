#pragma once
// RemoteObject: the proxy of an object that lives in another process. One per remote object
// and connection, it keeps the object's identity (its IUnknown) and one face per interface
// obtained: IDispatch (also for dispatch interfaces such as event interfaces), IClassFactory,
// IConnectionPointContainer, IConnectionPoint and registered dual interfaces. Calls go over
// the connection; the last Release gives the object's references back.

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/com/export.h"
#include "platform/com/interfaces.h"

namespace jov::com {

class Connection;

// Asked of any interface: a proxy answers with its RemoteObject (without a reference).
inline constexpr IID IID_IRemoteObjectInternal = GuidLiteral(L"5A0D7E51-8C3B-4F0E-B1E2-6D4C9A7B3F10");

class JOV_COM_API RemoteObject {
  public:
    RemoteObject(std::shared_ptr<Connection> connection, std::uint32_t oid);
    ~RemoteObject();
    RemoteObject(const RemoteObject&) = delete;
    RemoteObject& operator=(const RemoteObject&) = delete;

    // The RemoteObject behind an interface pointer, or null for a local object.
    static RemoteObject* From(IUnknown* p);

    HRESULT QueryInterface(REFIID iid, void** ppv);
    ULONG AddRef();
    ULONG Release();
    // Takes a reference unless the proxy is already going.
    bool TryAddRef();

    // Counts one remote reference to the interface (iid, ipid) and hands out its face with
    // one local reference.
    IUnknown* AddReference(REFIID iid, std::uint32_t ipid);
    // The ipid of an interface of the object (any, when iid is null).
    std::uint32_t Ipid(const IID* iid = nullptr);
    Connection& GetConnection() { return *connection_; }
    std::uint32_t Oid() const { return oid_; }

    struct Face;

  private:
    Face* FindFace(REFIID iid);
    Face* MakeFace(REFIID iid);

    std::shared_ptr<Connection> connection_;
    const std::uint32_t oid_;
    std::atomic<long> refs_{1};
    std::mutex mutex_;
    std::vector<std::unique_ptr<Face>> faces_;
};

}  // namespace jov::com
