#include "platform/com/dispatch_call_batch.h"

#include <algorithm>
#include <cstdint>

#include "platform/com/connection.h"
#include "platform/com/invoke_wire.h"
#include "platform/com/remote_object.h"

namespace jov::com {

namespace {

// How many calls go out in one write at most: the peer's replies to them wait in its queue for
// the caller to read them, and a window keeps that queue small however many calls there are.
constexpr std::size_t kCallsPerWrite = 512;

}  // namespace

std::unique_ptr<DispatchCallBatch> DispatchCallBatch::ForRemote(IUnknown* object, REFIID iid) {
    RemoteObject* proxy = RemoteObject::From(object);
    if (!proxy) return nullptr;
    const std::uint32_t ipid = proxy->Ipid(&iid);
    if (ipid == 0) return nullptr;
    IUnknown* identity = nullptr;
    if (FAILED(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || !identity)
        return nullptr;
    return std::unique_ptr<DispatchCallBatch>(new DispatchCallBatch(identity, proxy, ipid));
}

DispatchCallBatch::DispatchCallBatch(IUnknown* identity, RemoteObject* proxy, std::uint32_t ipid)
    : identity_(identity), proxy_(proxy), ipid_(ipid) {}

DispatchCallBatch::~DispatchCallBatch() { identity_->Release(); }

void DispatchCallBatch::Add(DISPID dispid, WORD flags, DISPPARAMS* params, VARIANT* result) {
    calls_.push_back({dispid, flags, params, result});
}

std::vector<HRESULT> DispatchCallBatch::Run() {
    std::vector<HRESULT> results(calls_.size(), S_OK);
    Connection& connection = proxy_->GetConnection();
    for (std::size_t first = 0; first < calls_.size(); first += kCallsPerWrite) {
        const std::size_t end = std::min(calls_.size(), first + kCallsPerWrite);
        Connection::CallBatch batch;
        // Which call of the connection's batch each call is; none when it could not be written.
        std::vector<std::size_t> sent(end - first, SIZE_MAX);
        for (std::size_t i = first; i < end; ++i) {
            const Call& call = calls_[i];
            HRESULT hr = CheckInvokeArguments(call.params);
            if (SUCCEEDED(hr))
                hr = connection.AddCall(batch, ipid_, protocol::Op::Invoke, [&](wire::Writer& w) {
                    return WriteInvokeCall(w, connection, call.dispid, LOCALE_USER_DEFAULT, call.flags,
                                           *call.params, call.result != nullptr, false);
                });
            if (FAILED(hr))
                results[i] = hr;
            else
                sent[i - first] = batch.Size() - 1;
        }
        connection.SendCalls(batch);
        for (std::size_t i = first; i < end; ++i) {
            if (sent[i - first] == SIZE_MAX) continue;
            const Call& call = calls_[i];
            results[i] = connection.FinishCall(batch, sent[i - first], [&](wire::Reader& r, HRESULT hr) {
                return ReadInvokeReply(r, hr, connection, call.params, call.result, nullptr, nullptr);
            });
        }
    }
    calls_.clear();
    return results;
}

}  // namespace jov::com
