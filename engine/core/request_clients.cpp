#include "engine/core/request_clients.h"

#include <mutex>
#include <set>

namespace jov::engine {

namespace {

thread_local int tCurrentClient = 0;

std::mutex& ClientsLock() {
    static std::mutex lock;
    return lock;
}

std::set<int>& ConnectedClients() {
    static std::set<int>* clients = new std::set<int>;  // outlives every thread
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
    ConnectedClients().insert(clientId);
}

void NoteClientGone(int clientId) {
    std::lock_guard<std::mutex> hold(ClientsLock());
    ConnectedClients().erase(clientId);
}

bool IsClientConnected(int clientId) {
    std::lock_guard<std::mutex> hold(ClientsLock());
    return ConnectedClients().count(clientId) != 0;
}

}  // namespace jov::engine
