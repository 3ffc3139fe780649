#pragma once
// Which client connection the request a thread answers comes from, and which client connections
// are still open. Work that a request started and that must be tried again (a history fetch
// whose provider could not be reached) is tried again only while a client that asked for it is
// connected. Thread-safe.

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

}  // namespace jov::engine
