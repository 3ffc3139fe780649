#pragma once
// The Interactive Brokers client of the IB source's private pool, as its message thread drives
// it: the thread holds one client, asks it for the history of each job (or lets it connect
// first), pumps its messages on a 1 s timer and ends a job when the client reports the history
// arrived or failed (CMsgThreadBase::CompleteIBRequest). The IB layer installs the factory that
// makes its client; without one the IB source's jobs end at once with "NO CONNECT".

#include <functional>
#include <memory>

#include "platform/win/cstring.h"

class CMsgThreadBase;

// The thread calls every operation on itself, except that its owner, while it stops the pool,
// calls IsConnected, GetConnectionTime and Disconnect from the owner's thread: those three must
// be safe against the thread's own calls.
class IIBHistoryClient {
  public:
    virtual ~IIBHistoryClient() = default;
    virtual bool IsConnected() const = 0;
    // Starts the connection; once connected the client asks for the history of the thread's
    // current retrieval itself.
    virtual void Connect() = 0;
    // Asks for the history of the thread's current retrieval.
    virtual void RequestHistory() = 0;
    // Handles what arrived from the peer; called on the thread's timer.
    virtual void ProcessMessages() = 0;
    // The connection time the peer reported at sign-in; empty while not connected.
    virtual CString GetConnectionTime() const = 0;
    virtual void Disconnect() = 0;
};

using IBHistoryClientFactory = std::function<std::unique_ptr<IIBHistoryClient>(CMsgThreadBase& thread)>;

// Installs the factory (null removes it).
void SetIBHistoryClientFactory(IBHistoryClientFactory factory);
// A new client for the thread, or null when no factory is installed.
std::unique_ptr<IIBHistoryClient> CreateIBHistoryClient(CMsgThreadBase& thread);
