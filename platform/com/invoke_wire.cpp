#include "platform/com/invoke_wire.h"

#include "platform/com/bstr.h"
#include "platform/com/connection.h"
#include "platform/com/variant.h"

namespace jov::com {

HRESULT CheckInvokeArguments(const DISPPARAMS* params) {
    if (!params || (params->cArgs && !params->rgvarg) || (params->cNamedArgs && !params->rgdispidNamedArgs))
        return E_POINTER;
    if (params->cArgs > 0xFFFF || params->cNamedArgs > params->cArgs) return E_INVALIDARG;
    return S_OK;
}

HRESULT WriteInvokeCall(wire::Writer& w, Connection& c, DISPID dispid, LCID lcid, WORD flags,
                        const DISPPARAMS& params, bool wantsResult, bool wantsException) {
    w.I32(dispid);
    w.U32(lcid);
    w.U16(flags);
    w.U8(static_cast<std::uint8_t>((wantsResult ? 1 : 0) | (wantsException ? 2 : 0)));
    w.U16(static_cast<std::uint16_t>(params.cArgs));
    w.U16(static_cast<std::uint16_t>(params.cNamedArgs));
    for (UINT i = 0; i < params.cNamedArgs; ++i) w.I32(params.rgdispidNamedArgs[i]);
    for (UINT i = 0; i < params.cArgs; ++i)
        if (HRESULT hr = w.Variant(params.rgvarg[i], &c); FAILED(hr)) return hr;
    return S_OK;
}

HRESULT ReadInvokeReply(wire::Reader& r, HRESULT hr, Connection& c, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* excepInfo, UINT* argErr) {
    if (r.AtEnd()) return hr;  // the callee did not run: nothing comes back
    constexpr HRESULT bad = RPC_E_INVALID_DATAPACKET;
    std::uint8_t hasResult = 0;
    if (!r.U8(hasResult) || hasResult > 1) return bad;
    if (hasResult) {
        VARIANT value;
        if (HRESULT h = r.Variant(value, &c); FAILED(h)) return h;
        if (result) {
            VariantClear(result);
            *result = value;
        } else {
            VariantClear(&value);
        }
    }
    std::uint16_t written = 0;
    if (!r.U16(written) || written > params->cArgs) return bad;
    for (std::uint16_t i = 0; i < written; ++i) {
        std::uint16_t index = 0;
        if (!r.U16(index) || index >= params->cArgs) return bad;
        if (HRESULT h = r.VariantInto(params->rgvarg[index], &c); FAILED(h)) return h;
    }
    if (hr == DISP_E_EXCEPTION) {
        EXCEPINFO info{};
        std::uint16_t code = 0;
        std::int32_t scode = 0;
        std::uint32_t help = 0;
        if (!r.U16(code) || !r.I32(scode) || !r.U32(help)) return bad;
        info.wCode = code;
        info.scode = scode;
        info.dwHelpContext = help;
        HRESULT h = r.Text(info.bstrSource);
        if (SUCCEEDED(h)) h = r.Text(info.bstrDescription);
        if (SUCCEEDED(h)) h = r.Text(info.bstrHelpFile);
        if (FAILED(h) || !excepInfo) {
            SysFreeString(info.bstrSource);
            SysFreeString(info.bstrDescription);
            SysFreeString(info.bstrHelpFile);
            if (FAILED(h)) return h;
        } else {
            *excepInfo = info;
        }
    }
    std::uint32_t err = 0;
    if (!r.U32(err)) return bad;
    if (argErr && (hr == DISP_E_TYPEMISMATCH || hr == DISP_E_PARAMNOTFOUND)) *argErr = err;
    return hr;
}

}  // namespace jov::com
