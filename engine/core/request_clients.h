#pragma once
// Which client connection the request a thread answers comes from, and which client connections
// are still open. Work that a request started and that must be tried again (a history fetch
// whose provider could not be reached) is tried again only while a client that asked for it is
// connected. The engine's Exit waits for every open connection to sign off; the windows read
// here who it waits for. Thread-safe.

#include <vector>

#include "platform/win/cstring.h"

namespace jov::engine {

// The connection id of the client whose request this thread answers now; 0 outside one.
int CurrentRequestClient();

// Marks this thread as answering a request of the client for the scope's life.
class CRequestClientScope {
  public:
    explicit CRequestClientScope(int clientId);
    ~CRequestClientScope();
    CRequestClientScope(const CRequestClientScope&) = delete;
    CRequestClientScope& operator=(const CRequestClientScope&) = delete;

  private:
    int previous_;
};

void NoteClientConnected(int clientId);
void NoteClientGone(int clientId);
bool IsClientConnected(int clientId);
// The name the client signed on with, and its sign-off (the connection may stay open after it).
void NoteClientName(int clientId, const CString& name);
void NoteClientSignedOff(int clientId);

// An open connection that has not signed off: what the Exit waits for.
struct WaitingClient {
    int clientId;
    CString name;  // empty when the client never named itself
};
// In the order they connected.
std::vector<WaitingClient> ClientsNotSignedOff();

}  // namespace jov::engine
