#pragma once
// Excel's side of the bridge in the tests that start it as COM does: the topic strings as Excel
// passes them, the update callback, and a small driver that pumps the test's apartment until
// the bridge's notices bring the expected values.

#include <atomic>
#include <chrono>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "common/rtd/tests/rtd_test_support.h"
#include "platform/com/apartment.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/com/com_runtime.h"
#include "platform/com/rtd_interfaces.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant.h"

namespace jov::bridgetest {

using jov::rtdtest::ReadAnswer;

// The topic strings as Excel passes them: a one-dimensional SAFEARRAY of VARIANT texts.
inline SAFEARRAY* TopicStrings(std::initializer_list<std::wstring> strings) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(strings.size()));
    LONG index = 0;
    for (const std::wstring& text : strings) {
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_BSTR;
        value.bstrVal = SysAllocString(text.c_str());
        SafeArrayPutElement(array, &index, &value);
        VariantClear(&value);
        ++index;
    }
    return array;
}

// Excel's side of the callback: counts the notices.
class CUpdateEvent final : public IRTDUpdateEvent {
  public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IDispatch && iid != IID_IRTDUpdateEvent) return E_NOINTERFACE;
        *out = static_cast<IRTDUpdateEvent*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT GetTypeInfoCount(UINT* n) override { return *n = 0, S_OK; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_FAIL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_FAIL;
    }
    HRESULT UpdateNotify() override { return ++notified, S_OK; }
    HRESULT get_HeartbeatInterval(LONG* v) override { return *v = 15000, S_OK; }
    HRESULT put_HeartbeatInterval(LONG) override { return S_OK; }
    HRESULT Disconnect() override { return ++disconnected, S_OK; }
    std::atomic<long> refs{1};
    std::atomic<int> notified{0};
    std::atomic<int> disconnected{0};
};

class ExcelSide {
  protected:
    // Runs the apartment's calls (UpdateNotify) until the condition holds or the time is up.
    template <class Condition>
    bool PumpUntil(Condition condition, std::chrono::seconds limit = std::chrono::seconds(30)) {
        const auto until = std::chrono::steady_clock::now() + limit;
        auto apartment = jov::com::Apartment::Current();
        while (!condition()) {
            if (std::chrono::steady_clock::now() > until) return false;
            apartment->WaitAndRunPending(20);
        }
        return true;
    }

    void StartServer() {
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(L"jov2Bridge.Bridge", &clsid), S_OK);
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IRtdServer,
                                   reinterpret_cast<void**>(&server)),
                  S_OK);
        LONG started = 0;
        ASSERT_EQ(server->ServerStart(&callback, &started), S_OK);
        EXPECT_EQ(started, 1);
    }

    VARIANT Connect(LONG topicId, std::initializer_list<std::wstring> strings) {
        SAFEARRAY* array = TopicStrings(strings);
        VARIANT value;
        VariantInit(&value);
        VARIANT_BOOL getNew = VARIANT_FALSE;
        EXPECT_EQ(server->ConnectData(topicId, &array, &getNew, &value), S_OK);
        SafeArrayDestroy(array);
        return value;
    }

    // RefreshData after a notice: the value of one topic, when delivered.
    bool RefreshFor(LONG topicId, double& number, std::wstring& text) {
        LONG count = 0;
        SAFEARRAY* array = nullptr;
        EXPECT_EQ(server->RefreshData(&count, &array), S_OK);
        bool found = false;
        for (const auto& column : ReadAnswer(array, count)) {
            if (column.topicId != topicId) continue;
            found = true;
            number = column.number;
            text = column.isText ? column.text : L"";
        }
        return found;
    }

    // Waits for a notice and refreshes until the topic shows the expected number.
    bool WaitForNumber(LONG topicId, double expected, std::chrono::seconds limit = std::chrono::seconds(30)) {
        double number = 0;
        std::wstring text;
        return PumpUntil(
            [&] {
                if (callback.notified.load() == 0) return false;
                callback.notified.store(0);
                return RefreshFor(topicId, number, text) && text.empty() && number == expected;
            },
            limit);
    }

    CUpdateEvent callback;
    CComPtr<IRtdServer> server;
};

}  // namespace jov::bridgetest
