#include "platform/com/ole_dispatch_driver.h"

#include <cstring>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/com/com_runtime.h"
#include "platform/com/variant.h"

COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& other)
    : m_lpDispatch(other.m_lpDispatch), m_bAutoRelease(TRUE) {
    if (m_lpDispatch) m_lpDispatch->AddRef();
}

COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& other) {
    if (this != &other) {
        if (other.m_lpDispatch) other.m_lpDispatch->AddRef();
        ReleaseDispatch();
        m_lpDispatch = other.m_lpDispatch;
        m_bAutoRelease = TRUE;
    }
    return *this;
}

COleDispatchDriver::~COleDispatchDriver() { ReleaseDispatch(); }

void COleDispatchDriver::AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease) {
    ReleaseDispatch();
    m_lpDispatch = lpDispatch;
    m_bAutoRelease = bAutoRelease;
}

LPDISPATCH COleDispatchDriver::DetachDispatch() {
    LPDISPATCH p = m_lpDispatch;
    m_lpDispatch = nullptr;
    return p;
}

void COleDispatchDriver::ReleaseDispatch() {
    if (m_lpDispatch && m_bAutoRelease) m_lpDispatch->Release();
    m_lpDispatch = nullptr;
}

void COleDispatchDriver::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                      const BYTE* pbParamInfo, ...) {
    va_list args;
    va_start(args, pbParamInfo);
    try {
        InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

namespace {

constexpr std::size_t kInlineArgs = 16;

// Builds the argument variants from the VTS codes; texts are copied into BSTRs it owns.
class ArgumentList {
  public:
    ArgumentList(const BYTE* info, va_list list) {
        count_ = info ? std::strlen(reinterpret_cast<const char*>(info)) : 0;
        if (count_ > 64) {
            count_ = 0;
            bad_ = true;
            return;
        }
        if (count_ > kInlineArgs) heap_.resize(count_);
        VARIANT* args = Data();
        for (std::size_t i = 0; i < count_; ++i) {
            VARIANT& v = args[count_ - 1 - i];  // the last argument comes first
            VariantInit(&v);
            const BYTE code = info[i];
            const VARTYPE base = code & 0x3F;
            if (code & 0x40) {
                v.vt = static_cast<VARTYPE>(base | VT_BYREF);
                v.byref = va_arg(list, void*);
                continue;
            }
            v.vt = base;
            switch (base) {
                case VT_I2:
                    v.iVal = static_cast<SHORT>(va_arg(list, int));
                    break;
                case VT_I4:
                    v.lVal = va_arg(list, LONG);
                    break;
                case VT_R4:
                    v.fltVal = static_cast<FLOAT>(va_arg(list, double));
                    break;
                case VT_R8:
                case VT_DATE:
                    v.dblVal = va_arg(list, double);
                    break;
                case VT_ERROR:
                    v.scode = va_arg(list, SCODE);
                    break;
                case VT_BOOL:
                    v.boolVal = va_arg(list, BOOL) ? VARIANT_TRUE : VARIANT_FALSE;
                    break;
                case VT_I1:
                case VT_UI1:
                    v.bVal = static_cast<BYTE>(va_arg(list, int));
                    break;
                case VT_I8:
                    v.llVal = va_arg(list, LONGLONG);
                    break;
                case VT_BSTR: {
                    const wchar_t* s = va_arg(list, const wchar_t*);
                    v.bstrVal = SysAllocString(s ? s : L"");
                    owned_ |= 1ull << (count_ - 1 - i);
                    break;
                }
                case VT_DISPATCH:
                case VT_UNKNOWN:
                    v.punkVal = va_arg(list, IUnknown*);
                    break;
                case VT_VARIANT: {
                    const VARIANT* p = va_arg(list, const VARIANT*);
                    if (p)
                        v = *p;
                    else
                        VariantInit(&v);
                    break;
                }
                default:
                    bad_ = true;
                    break;
            }
        }
    }
    ~ArgumentList() {
        VARIANT* args = Data();
        for (std::size_t i = 0; i < count_; ++i)
            if (owned_ & (1ull << i)) SysFreeString(args[i].bstrVal);
    }
    VARIANT* Data() { return count_ > kInlineArgs ? heap_.data() : inline_; }
    UINT Count() const { return static_cast<UINT>(count_); }
    bool Bad() const { return bad_; }

  private:
    std::size_t count_ = 0;
    VARIANT inline_[kInlineArgs];
    std::vector<VARIANT> heap_;
    unsigned long long owned_ = 0;
    bool bad_ = false;
};

void StoreResult(VARIANT& result, VARTYPE vtRet, void* pvRet) {
    if (vtRet != VT_VARIANT && result.vt != vtRet) {
        HRESULT hr = VariantChangeType(&result, &result, 0, vtRet);
        if (FAILED(hr)) {
            VariantClear(&result);
            AfxThrowOleException(hr);
        }
    }
    switch (vtRet) {
        case VT_I2:
            *static_cast<short*>(pvRet) = result.iVal;
            break;
        case VT_I4:
            *static_cast<LONG*>(pvRet) = result.lVal;
            break;
        case VT_R4:
            *static_cast<float*>(pvRet) = result.fltVal;
            break;
        case VT_R8:
        case VT_DATE:
            *static_cast<double*>(pvRet) = result.dblVal;
            break;
        case VT_BOOL:
            *static_cast<BOOL*>(pvRet) = result.boolVal != VARIANT_FALSE;
            break;
        case VT_ERROR:
            *static_cast<SCODE*>(pvRet) = result.scode;
            break;
        case VT_UI1:
            *static_cast<BYTE*>(pvRet) = result.bVal;
            break;
        case VT_I8:
            *static_cast<LONGLONG*>(pvRet) = result.llVal;
            break;
        case VT_BSTR:
            *static_cast<CString*>(pvRet) = CString(result.bstrVal ? result.bstrVal : L"",
                                                    static_cast<int>(SysStringLen(result.bstrVal)));
            VariantClear(&result);
            break;
        case VT_DISPATCH:
        case VT_UNKNOWN:
            *static_cast<IUnknown**>(pvRet) = result.punkVal;
            break;  // the reference moves
        case VT_VARIANT:
            *static_cast<VARIANT*>(pvRet) = result;
            break;  // so does the value
        default:
            VariantClear(&result);
            break;
    }
}

}  // namespace

void COleDispatchDriver::InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                       const BYTE* pbParamInfo, va_list argList) {
    if (!m_lpDispatch) return;  // no object: the call does nothing
    ArgumentList args(pbParamInfo, argList);
    if (args.Bad()) AfxThrowOleException(E_INVALIDARG);
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{args.Data(), nullptr, args.Count(), 0};
    if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
    }
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO excep{};
    UINT argErr = 0;
    HRESULT hr = m_lpDispatch->Invoke(dwDispID, IID_NULL, LOCALE_USER_DEFAULT, wFlags, &params,
                                      vtRet == VT_EMPTY ? nullptr : &result, &excep, &argErr);
    if (FAILED(hr)) {
        VariantClear(&result);
        if (hr == DISP_E_EXCEPTION) throw jov::com::DispatchExceptionFromExcepInfo(excep);
        AfxThrowOleException(hr);
    }
    if (vtRet != VT_EMPTY && pvRet)
        StoreResult(result, vtRet, pvRet);
    else
        VariantClear(&result);
}

void COleDispatchDriver::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const {
    const_cast<COleDispatchDriver*>(this)->InvokeHelper(dwDispID, DISPATCH_PROPERTYGET, vtProp, pvProp,
                                                        nullptr);
}

void COleDispatchDriver::SetProperty(DISPID dwDispID, VARTYPE vtProp, ...) {
    va_list args;
    va_start(args, vtProp);
    BYTE info[2] = {static_cast<BYTE>(vtProp), 0};
    try {
        InvokeHelperV(dwDispID, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, info, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

BOOL COleDispatchDriver::CreateDispatch(REFCLSID clsid, COleException* pError) {
    IDispatch* dispatch = nullptr;
    const HRESULT hr =
        CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    if (FAILED(hr)) {
        if (pError) pError->m_sc = hr;
        return FALSE;
    }
    AttachDispatch(dispatch, TRUE);
    return TRUE;
}

BOOL COleDispatchDriver::CreateDispatch(LPCTSTR lpszProgID, COleException* pError) {
    // A braced class id, else a ProgID.
    CLSID clsid{};
    HRESULT hr = CLSIDFromString(lpszProgID, &clsid);
    if (FAILED(hr) || clsid == CLSID_NULL) hr = CLSIDFromProgID(lpszProgID, &clsid);
    if (FAILED(hr)) {
        if (pError) pError->m_sc = hr;
        return FALSE;
    }
    return CreateDispatch(clsid, pError);
}
