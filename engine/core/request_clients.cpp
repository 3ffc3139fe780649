#include "engine/core/request_clients.h"

#include <map>
#include <mutex>

namespace jov::engine {

namespace {

thread_local int tCurrentClient = 0;

struct OpenClient {
    CString name;
    bool signedOff = false;
};

std::mutex& ClientsLock() {
    static std::mutex lock;
    return lock;
}

// By connection id, which grows with every connection.
std::map<int, OpenClient>& ConnectedClients() {
    static auto* clients = new std::map<int, OpenClient>;  // outlives every thread
    return *clients;
}

}  // namespace

int CurrentRequestClient() { return tCurrentClient; }

CRequestClientScope::CRequestClientScope(int clientId) : previous_(tCurrentClient) {
    tCurrentClient = clientId;
}

CRequestClientScope::~CRequestClientScope() { tCurrentClient = previous_; }

void NoteClientConnected(int clientId) {
    std::lock_guard<std::mutex> hold(ClientsLock());
    ConnectedClients().try_emplace(clientId);
}

void NoteClientGone(int clientId) {
    std::lock_guard<std::mutex> hold(ClientsLock());
    ConnectedClients().erase(clientId);
}

bool IsClientConnected(int clientId) {
    std::lock_guard<std::mutex> hold(ClientsLock());
    return ConnectedClients().count(clientId) != 0;
}

void NoteClientName(int clientId, const CString& name) {
    std::lock_guard<std::mutex> hold(ClientsLock());
    if (auto found = ConnectedClients().find(clientId); found != ConnectedClients().end())
        found->second.name = name;
}

void NoteClientSignedOff(int clientId) {
    std::lock_guard<std::mutex> hold(ClientsLock());
    if (auto found = ConnectedClients().find(clientId); found != ConnectedClients().end())
        found->second.signedOff = true;
}

std::vector<WaitingClient> ClientsNotSignedOff() {
    std::lock_guard<std::mutex> hold(ClientsLock());
    std::vector<WaitingClient> waiting;
    for (const auto& [clientId, client] : ConnectedClients())
        if (!client.signedOff) waiting.push_back({clientId, client.name});
    return waiting;
}

}  // namespace jov::engine
