#include "engine/settings_command/running_engine.h"

#include "common/client/engine_ids.h"
#include "platform/com/bstr.h"
#include "platform/com/com_runtime.h"
#include "platform/com/interfaces.h"
#include "platform/com/variant.h"

namespace jov::settings {

namespace {

// The apartment of the command's one call.
class CallApartment {
  public:
    CallApartment() : entered_(SUCCEEDED(CoInitialize(nullptr))) {}
    ~CallApartment() {
        if (entered_) CoUninitialize();
    }
    CallApartment(const CallApartment&) = delete;
    CallApartment& operator=(const CallApartment&) = delete;

  private:
    bool entered_;
};

}  // namespace

std::optional<int> TellRunningEngine(std::int32_t id) {
    CallApartment apartment;
    IClassFactory* factory = nullptr;
    // Only an engine that serves its class now: nothing is started for a setting.
    if (jov::com::ConnectToClassObject(CLSID_jovEng1Document, IID_IClassFactory,
                                       reinterpret_cast<void**>(&factory)) != S_OK ||
        !factory)
        return std::nullopt;
    IDispatch* engine = nullptr;
    const HRESULT created =
        factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&engine));
    factory->Release();
    if (created != S_OK || !engine) return std::nullopt;

    BSTR text = SysAllocString(L"jovsettings");
    BSTR text2 = SysAllocString(L"");
    double value = static_cast<double>(id);
    VARIANT arguments[4];
    for (VARIANT& argument : arguments) VariantInit(&argument);
    // In reverse order: the code first in the method's parameters is the last here.
    arguments[3].vt = VT_I4;
    arguments[3].lVal = kSettingChangedMessage;
    arguments[2].vt = VT_BSTR | VT_BYREF;
    arguments[2].pbstrVal = &text;
    arguments[1].vt = VT_BSTR | VT_BYREF;
    arguments[1].pbstrVal = &text2;
    arguments[0].vt = VT_R8 | VT_BYREF;
    arguments[0].pdblVal = &value;
    DISPPARAMS params{arguments, nullptr, 4, 0};
    VARIANT result;
    VariantInit(&result);
    const HRESULT called = engine->Invoke(DISPID_PassJOVMessage, IID_NULL, 0, DISPATCH_METHOD, &params,
                                          &result, nullptr, nullptr);
    VariantClear(&result);
    SysFreeString(text);
    SysFreeString(text2);
    engine->Release();
    if (called != S_OK) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace jov::settings
