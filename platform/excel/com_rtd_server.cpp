/*
 * Drives an RTD server through COM behind the host's own RtdServer interface. Creation resolves
 * the identifier, starts the object and wraps its interface; ServerStart then hands over a
 * callback object, topics are connected one by one or in a batch, refreshes turn the server's
 * array into pairs of topic and value, and termination cuts the callback off. Values cross as
 * VARIANTs, so the strings and arrays made or received here have to be freed here. The callback is
 * reference counted and may outlive its wrapper, which is why its pointer to the host is cleared
 * under a mutex.
 */
#include "platform/excel/com_rtd_server.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <span>

#include "platform/com/bstr.h"
#include "platform/com/com_runtime.h"
#include "platform/com/dispatch_call_batch.h"
#include "platform/com/hresults.h"
#include "platform/com/rtd_interfaces.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant.h"
#include "platform/excel/excel_host.h"
#include "platform/excel/xlcall.h"

namespace jov::excel {

namespace {

// Where wchar_t is wide enough to hold a character past 0xFFFF, it is split into a surrogate pair:
// 0x1F600 becomes 0xD83D and 0xDE00. Smaller units, surrogates included, are copied as they are.
std::u16string U16(const wchar_t* text, std::size_t length) {
    std::u16string result;
    result.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        const char32_t c = static_cast<char32_t>(text[i]);
        if (c >= 0x10000) {
            result.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            result.push_back(static_cast<char16_t>(c));
        }
    }
    return result;
}

// A value from the server as a cell shows it: texts stay texts, numbers numbers, errors errors;
// anything else that converts to a number is that number, the rest #N/A.
ExcelValue FromVariant(const VARIANT& value) {
    switch (value.vt) {
        case VT_EMPTY:
            return ExcelValue::Nil();
        case VT_BSTR:
            // SysStringLen gives the stored length, so a text with a zero character inside stays
            // whole. A null BSTR counts as an empty text.
            return value.bstrVal ? ExcelValue::Text(U16(value.bstrVal, SysStringLen(value.bstrVal)))
                                 : ExcelValue::Text(u"");
        case VT_BOOL:
            // VARIANT_TRUE is -1, so the test is against VARIANT_FALSE and takes every other value
            // as true.
            return ExcelValue::Bool(value.boolVal != VARIANT_FALSE);
        case VT_ERROR:
            return ExcelValue::Error(xlerrNA);
        default: {
            VARIANT number;
            VariantInit(&number);
            // A shallow copy: any pointer in it still belongs to the caller's VARIANT, so it is
            // not cleared here.
            VARIANT copy = value;
            if (VariantChangeType(&number, &copy, 0, VT_R8) == S_OK) return ExcelValue::Number(number.dblVal);
            return ExcelValue::Error(xlerrNA);
        }
    }
}

// Excel's callback object, handed to the server in ServerStart.
class UpdateEvent final : public IRTDUpdateEvent {
  public:
    explicit UpdateEvent(RtdUpdateEvent* host) : host_(host) {}
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IDispatch && iid != IID_IRTDUpdateEvent) return E_NOINTERFACE;
        *out = static_cast<IRTDUpdateEvent*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        // The new count is kept in a local because no member may be read after the delete.
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_FAIL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_FAIL;
    }
    HRESULT UpdateNotify() override {
        // The lock is held through the host's call, so once Detach has returned, no notice is
        // still running in the host. The mutex is not recursive: the host must not reach
        // Disconnect or Detach from inside UpdateNotify on the same thread.
        std::lock_guard<std::mutex> lock(mutex_);
        if (host_) host_->UpdateNotify();
        return S_OK;
    }
    HRESULT get_HeartbeatInterval(LONG* value) override {
        if (!value) return E_POINTER;
        *value = interval_.load();
        return S_OK;
    }
    HRESULT put_HeartbeatInterval(LONG value) override {
        // The interval is only stored and handed back; nothing in this class acts on it.
        interval_.store(value);
        return S_OK;
    }
    // The server lets go of Excel: later notices go nowhere.
    HRESULT Disconnect() override {
        Detach();
        return S_OK;
    }
    void Detach() {
        std::lock_guard<std::mutex> lock(mutex_);
        host_ = nullptr;
    }

  private:
    // Private, so that the object can end only through Release.
    ~UpdateEvent() = default;
    // Starts at one, the reference ComRtdServer holds until it terminates the server.
    std::atomic<ULONG> refs_{1};
    std::mutex mutex_;
    RtdUpdateEvent* host_;
    std::atomic<LONG> interval_{15000};
};

// One ConnectData's storage and arguments: the topic strings made once, in their places in the
// array (every new topic of a paste passes here), getNewValues and the first value.
struct ConnectCall {
    ConnectCall(long topicId, std::span<const std::wstring> topics, bool getNewValues)
        : strings(MakeStrings(topics)),
          getNew(getNewValues ? VARIANT_TRUE : VARIANT_FALSE),
          arguments(topicId, &strings, &getNew, &value) {}
    ~ConnectCall() {
        SafeArrayDestroy(strings);
        VariantClear(&value);
    }
    // The arguments hold the addresses of this object's own fields; a copy's would still point
    // into the original.
    ConnectCall(const ConnectCall&) = delete;
    ConnectCall& operator=(const ConnectCall&) = delete;
    // The first value as a cell shows it, given what the call answered.
    ExcelValue Value(HRESULT hr) const {
        return hr == S_OK ? FromVariant(value) : ExcelValue::Error(xlerrNA);
    }

    static SAFEARRAY* MakeStrings(std::span<const std::wstring> topics) {
        SAFEARRAY* made = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(topics.size()));
        void* data = nullptr;
        // Each string is allocated straight into its element, so the array owns it and
        // SafeArrayDestroy frees both together. If the array could not be created, null is
        // returned.
        if (made && SafeArrayAccessData(made, &data) == S_OK) {
            VARIANT* elements = static_cast<VARIANT*>(data);
            for (std::size_t i = 0; i < topics.size(); ++i) {
                elements[i].vt = VT_BSTR;
                elements[i].bstrVal =
                    SysAllocStringLen(topics[i].data(), static_cast<UINT>(topics[i].size()));
            }
            SafeArrayUnaccessData(made);
        }
        return made;
    }

    SAFEARRAY* strings;
    VARIANT_BOOL getNew;
    VARIANT value{};  // VT_EMPTY
    jov::com::ConnectDataArguments arguments;
};

class ComRtdServer final : public RtdServer {
  public:
    explicit ComRtdServer(IRtdServer* server) : server_(server) {}
    ~ComRtdServer() override {
        // The server has to be told to terminate while its interface is still held, so this comes
        // before the Release.
        ServerTerminate();
        if (server_) server_->Release();
    }

    long ServerStart(RtdUpdateEvent* callback) override {
        // A set callback_ also marks the server as started: a second start answers 0, as a failed
        // one does.
        if (callback_) return 0;
        callback_ = new UpdateEvent(callback);
        LONG result = 0;
        if (server_->ServerStart(callback_, &result) != S_OK) return 0;
        return result;
    }

    ExcelValue ConnectData(long topicId, const std::vector<std::wstring>& topics,
                           bool& getNewValues) override {
        ConnectCall call(topicId, topics, getNewValues);
        const HRESULT hr = server_->ConnectData(topicId, &call.strings, &call.getNew, &call.value);
        // The server may change the flag, so its answer goes back to the caller.
        getNewValues = call.getNew != VARIANT_FALSE;
        return call.Value(hr);
    }

    // A server in another process gets every ConnectData in one write and answers them as it
    // runs them: a pasted range's topics cost one exchange of the two processes, not one each.
    std::vector<ExcelValue> ConnectMany(const std::vector<NewTopic>& newTopics) override {
        auto batch = jov::com::DispatchCallBatch::ForRemote(server_, IID_IRtdServer);
        // A single topic gains nothing from a batch, so it takes the base class's path, as does a
        // server for which no batch was made.
        if (!batch || newTopics.size() < 2) return RtdServer::ConnectMany(newTopics);
        // A deque leaves its elements in place as it grows. The batch is given pointers into each
        // call, and a ConnectCall can be neither copied nor moved, so a vector would not do.
        std::deque<ConnectCall> calls;
        for (const NewTopic& topic : newTopics) {
            ConnectCall& call = calls.emplace_back(topic.topicId, topic.topics, true);
            batch->Add(jov::com::rtd::kConnectData, DISPATCH_METHOD, &call.arguments.params, nullptr);
        }
        const std::vector<HRESULT> results = batch->Run();
        std::vector<ExcelValue> values;
        values.reserve(newTopics.size());
        // Results are matched to topics by position, in the order the calls were added.
        for (std::size_t i = 0; i < newTopics.size(); ++i) values.push_back(calls[i].Value(results[i]));
        return values;
    }

    std::vector<std::pair<long, ExcelValue>> RefreshData() override {
        std::vector<std::pair<long, ExcelValue>> changes;
        LONG count = 0;
        SAFEARRAY* array = nullptr;
        if (server_->RefreshData(&count, &array) != S_OK || !array) return changes;
        // Row 0 holds the topic ids and row 1 the values, one column per topic. The upper bound
        // stays -1 unless the array has two dimensions, so any other shape yields no changes. Both
        // limits apply: with a count of 3 and an upper bound of 1, columns 0 and 1 are read.
        LONG upper = -1;
        if (SafeArrayGetDim(array) == 2) SafeArrayGetUBound(array, 2, &upper);
        for (LONG column = 0; column < count && column <= upper; ++column) {
            VARIANT id;
            VariantInit(&id);
            LONG at[2] = {0, column};
            SafeArrayGetElement(array, at, &id);
            VARIANT value;
            VariantInit(&value);
            at[0] = 1;
            SafeArrayGetElement(array, at, &value);
            VARIANT number;
            VariantInit(&number);
            // A column whose id does not convert to a whole number is left out, and the others
            // still count.
            if (VariantChangeType(&number, &id, 0, VT_I4) == S_OK)
                changes.emplace_back(number.lVal, FromVariant(value));
            // SafeArrayGetElement hands out copies, which need clearing apart from the array.
            // FromVariant has already made its own text by now.
            VariantClear(&value);
            VariantClear(&id);
        }
        SafeArrayDestroy(array);
        return changes;
    }

    void DisconnectData(long topicId) override { server_->DisconnectData(topicId); }

    bool Heartbeat() override {
        LONG alive = 0;
        // Only a failure that means the connection is gone counts as dead; the number the server
        // answers is not looked at.
        return !jov::com::IsDisconnected(server_->Heartbeat(&alive));
    }

    void ServerTerminate() override {
        // Makes a second call harmless, as when the destructor follows an explicit termination.
        if (!callback_) return;
        server_->ServerTerminate();
        // The server may still hold a reference after our Release, so the host is detached first
        // and late notices find nobody.
        callback_->Detach();
        callback_->Release();
        callback_ = nullptr;
    }

  private:
    IRtdServer* server_;
    UpdateEvent* callback_ = nullptr;
};

}  // namespace

std::unique_ptr<RtdServer> CreateComRtdServer(const std::wstring& progId) {
    jov::com::RegisterRtdInterfaces();
    CLSID clsid{};
    if (CLSIDFromProgID(progId.c_str(), &clsid) != S_OK) return nullptr;
    IRtdServer* server = nullptr;
    if (CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IRtdServer, reinterpret_cast<void**>(&server)) !=
            S_OK ||
        !server)
        return nullptr;
    // The reference from CoCreateInstance passes to the wrapper, whose destructor releases it.
    return std::make_unique<ComRtdServer>(server);
}

void InstallComRtdServers() { ExcelHost::SetDefaultRtdServerFactory(&CreateComRtdServer); }

}  // namespace jov::excel
