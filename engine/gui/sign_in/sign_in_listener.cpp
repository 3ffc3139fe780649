#include "engine/gui/sign_in/sign_in_listener.h"

#include <mutex>
#include <thread>

#include "engine/core/status_logs.h"
#include "engine/net/listener_port.h"
#include "engine/net/port_listener_thread.h"

namespace jov::sign_in {
namespace {

constexpr int kMainLog = 9999;

std::mutex gWaitsLock;
ListenerWaits gWaits;

CPortListenerThread* ThreadOf(IPortListener* listener) {
    return listener ? dynamic_cast<CPortListenerThread*>(listener->GetWinThread()) : nullptr;
}

void QueuePass(CPortListenerThread& thread) {
    if (!thread.m_bPassQueued.exchange(true))
        thread.PostThreadMessage(CPortListenerThread::kPassMessage, 0, 0);
}

bool Serving(CPortListenerThread& thread) {
    return thread.WithServer([](const CLocalHttpServer* server) { return server != nullptr; });
}

// Asks the thread to end and waits a bounded time: an ended thread is deleted, one that did not
// end is logged and left running.
void StopListener(CPortListenerThread* thread) {
    thread->ReleaseSource(CPortListenerThread::kAllSources);
    if (WaitForSingleObject(*thread, static_cast<DWORD>(GetListenerWaits().stop.count())) == WAIT_OBJECT_0) {
        delete thread;
        return;
    }
    AddStatusLine(kMainLog, L"Stop: the PortListener thread did not end; left running.");
}

}  // namespace

ListenerWaits GetListenerWaits() {
    std::lock_guard lock(gWaitsLock);
    return gWaits;
}

void SetListenerWaits(const ListenerWaits& waits) {
    std::lock_guard lock(gWaitsLock);
    gWaits = waits;
}

int ListenerSourceOf(SignInBroker broker) {
    switch (broker) {
        case SignInBroker::kTradier:
            return CPortListenerThread::kSourceTradier;
        case SignInBroker::kTDAmeritrade:
            return CPortListenerThread::kSourceTDAmeritrade;
        case SignInBroker::kSchwab:
            return CPortListenerThread::kSourceSchwab;
        case SignInBroker::kETrade:
            break;
    }
    return CPortListenerThread::kSourceETrade;
}

int ClaimSignInListener(IPortListener*& slot, SignInBroker broker, std::chrono::milliseconds settle) {
    if (CPortListenerThread* running = ThreadOf(slot)) {
        running->Claim(ListenerSourceOf(broker));
        return jov::net::ListenerPort();
    }
    auto* thread = static_cast<CPortListenerThread*>(
        AfxBeginThread(RUNTIME_CLASS(CPortListenerThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
    if (!thread) return -1;
    thread->Claim(ListenerSourceOf(broker));
    thread->ResumeThread();
    // The first pass now rather than on the thread's first timer tick.
    QueuePass(*thread);
    const auto until = std::chrono::steady_clock::now() + GetListenerWaits().start;
    while (!Serving(*thread) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Each move on stops the server and has the thread listen on the next port at once, not on
    // its next timer tick, so that the settle is spent listening there.
    const auto moveOn = [thread] {
        thread->StopServer();
        QueuePass(*thread);
    };
    if (!FindFreeListenerPort(moveOn, settle)) {
        StopListener(thread);
        return -1;
    }
    slot = thread;
    return jov::net::ListenerPort();
}

void ReleaseSignInListener(IPortListener*& slot, SignInBroker broker) {
    CPortListenerThread* thread = ThreadOf(slot);
    if (!thread) return;
    // Another sign-in still waits: the listener stays.
    if (!thread->ReleaseSource(ListenerSourceOf(broker))) return;
    slot = nullptr;
    StopListener(thread);
}

}  // namespace jov::sign_in
