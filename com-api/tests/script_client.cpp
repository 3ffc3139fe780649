#include "com-api/tests/script_client.h"

#include <utility>

#include "platform/com/bstr.h"
#include "platform/com/com_runtime.h"
#include "platform/com/ole_variant.h"

namespace jov::script::test {

VARIANT Text(const wchar_t* text) { return COleVariant(text).Detach(); }
VARIANT Number(double number) { return COleVariant(number).Detach(); }
VARIANT Long(int number) { return COleVariant(static_cast<LONG>(number)).Detach(); }

VARIANT Out(VARIANT* variable) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_VARIANT | VT_BYREF;
    value.pvarVal = variable;
    return value;
}

ScriptClient::ScriptClient(IDispatch* object) : object_(object) {
    if (object_) object_->AddRef();
}

std::unique_ptr<ScriptClient> ScriptClient::CreateObject(const wchar_t* progId) {
    CLSID clsid{};
    IDispatch* object = nullptr;
    if (CLSIDFromProgID(progId, &clsid) != S_OK ||
        CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                         reinterpret_cast<void**>(&object)) != S_OK)
        return nullptr;
    auto client = std::make_unique<ScriptClient>(object);
    object->Release();
    return client;
}

ScriptClient::~ScriptClient() {
    if (object_) object_->Release();
}

DISPID ScriptClient::Bind(const wchar_t* method) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR name = const_cast<LPOLESTR>(method);
    if (object_->GetIDsOfNames(IID_NULL, &name, 1, 0, &id) != S_OK) return DISPID_UNKNOWN;
    return id;
}

short ScriptClient::Call(const wchar_t* method, std::vector<VARIANT> args) {
    return Call(Bind(method), std::move(args));
}

short ScriptClient::Call(DISPID id, std::vector<VARIANT> args) {
    // DISPPARAMS hold the arguments last first.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params{};
    params.rgvarg = reversed.data();
    params.cArgs = static_cast<UINT>(reversed.size());
    VARIANT result;
    VariantInit(&result);
    lastError_ = id == DISPID_UNKNOWN
                     ? DISP_E_UNKNOWNNAME
                     : object_->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    for (VARIANT& arg : args)
        if (!(arg.vt & VT_BYREF)) VariantClear(&arg);
    if (FAILED(lastError_)) return -1;
    const short status = result.vt == VT_I2 ? result.iVal : -2;
    VariantClear(&result);
    return status;
}

}  // namespace jov::script::test
