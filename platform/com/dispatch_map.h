#pragma once
// Dispatch maps: the members an automation object offers by dispid and name, bound to C++
// member functions whose parameter and result types say how arguments are converted.
//
//   const CDispatchMap* CDocument1::GetDispatchMap() const {
//       static const CDispatchMap map{
//           DispMethod(2, L"GetMiscInfo", &CDocument1::GetMiscInfo),  // short (BSTR*, BSTR*, double*)
//           DispMethod(4, L"GetGroupInfo", &CDocument1::GetGroupInfo),  // void (VARIANT*)
//       };
//       return &map;
//   }
//
// Parameters by value (short, LONG, double, float, bool, BYTE, LONGLONG, LPCTSTR, CString,
// const VARIANT&, COleDateTime, IDispatch*, IUnknown*) are converted from any argument with
// VariantChangeType. Pointer parameters (short*, LONG*, double*, float*, BSTR*, VARIANT*,
// IDispatch**) are by-reference: the callee writes through them into the caller's storage. A
// reference of the exact type is passed straight; a VARIANT reference (as scripts pass their
// variables) is converted in place and its storage passed; a value gets a temporary.
// Results: void, short, LONG, double, float, bool, BSTR (handed over), CString, VARIANT (handed
// over), COleVariant, COleDateTime, IDispatch* (one reference handed over).

#include <functional>
#include <initializer_list>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/com/export.h"
#include "platform/com/interfaces.h"
#include "platform/com/ole_date_time.h"
#include "platform/com/ole_variant.h"
#include "platform/com/variant.h"
#include "platform/win/cstring.h"

class CAutomationObject;

class JOV_COM_API CDispatchMap {
  public:
    // Runs the member on the object; the arguments are in DISPPARAMS order (last first).
    using Invoker = std::function<HRESULT(CAutomationObject* object, DISPPARAMS* params, VARIANT* result,
                                          EXCEPINFO* excepInfo, UINT* argErr)>;
    struct Entry {
        DISPID dispid;
        const wchar_t* name;
        UINT paramCount;
        Invoker invoke;
    };

    CDispatchMap(std::initializer_list<Entry> entries) : entries_(entries) {}
    // A derived class's map that adds to its base's map.
    CDispatchMap(const CDispatchMap* base, std::initializer_list<Entry> entries);

    const Entry* Find(DISPID dispid) const;
    // Names compare without regard to case.
    const Entry* Find(const wchar_t* name) const;
    const std::vector<Entry>& Entries() const { return entries_; }

  private:
    std::vector<Entry> entries_;
};

namespace jov::com::dispatch {

// A failed argument conversion: the status and the argument's position.
struct JOV_COM_API ArgError {
    HRESULT hr = S_OK;
};

// Holds one converted argument for the duration of a call.
template <typename P, typename Enable = void>
struct Arg;

template <VARTYPE Vt>
struct ConvertedValue {
    VARIANT value;
    ConvertedValue() { VariantInit(&value); }
    ~ConvertedValue() { VariantClear(&value); }
    ConvertedValue(const ConvertedValue&) = delete;
    HRESULT Init(VARIANT* arg) { return VariantChangeType(&value, arg, 0, Vt); }
};

#define JOV_DISP_VALUE_ARG(Type, Vt, expr)  \
    template <>                             \
    struct Arg<Type> : ConvertedValue<Vt> { \
        Type Get() { return expr; }         \
    };
JOV_DISP_VALUE_ARG(short, VT_I2, value.iVal)
JOV_DISP_VALUE_ARG(LONG, VT_I4, value.lVal)
JOV_DISP_VALUE_ARG(double, VT_R8, value.dblVal)
JOV_DISP_VALUE_ARG(float, VT_R4, value.fltVal)
JOV_DISP_VALUE_ARG(bool, VT_BOOL, value.boolVal != VARIANT_FALSE)
JOV_DISP_VALUE_ARG(BYTE, VT_UI1, value.bVal)
JOV_DISP_VALUE_ARG(LONGLONG, VT_I8, value.llVal)
JOV_DISP_VALUE_ARG(LPCTSTR, VT_BSTR, value.bstrVal ? value.bstrVal : L"")
JOV_DISP_VALUE_ARG(CString, VT_BSTR,
                   CString(value.bstrVal ? value.bstrVal : L"",
                           static_cast<int>(SysStringLen(value.bstrVal))))
JOV_DISP_VALUE_ARG(COleDateTime, VT_DATE, COleDateTime(value.date))
JOV_DISP_VALUE_ARG(IDispatch*, VT_DISPATCH, value.pdispVal)
JOV_DISP_VALUE_ARG(IUnknown*, VT_UNKNOWN, value.punkVal)
#undef JOV_DISP_VALUE_ARG

template <>
struct Arg<const CString&> : Arg<CString> {};

// The argument itself (a VARIANT reference gives the variant it refers to).
template <>
struct Arg<const VARIANT&> {
    VARIANT* arg = nullptr;
    HRESULT Init(VARIANT* a) {
        arg = a->vt == (VT_VARIANT | VT_BYREF) ? a->pvarVal : a;
        return S_OK;
    }
    const VARIANT& Get() { return *arg; }
};

// By-reference parameters.
template <typename T, VARTYPE Vt>
struct RefArg {
    VARIANT temp;
    T* pointer = nullptr;
    RefArg() { VariantInit(&temp); }
    ~RefArg() { VariantClear(&temp); }
    RefArg(const RefArg&) = delete;
    HRESULT Init(VARIANT* a) {
        if (a->vt == (Vt | VT_BYREF)) {
            pointer = static_cast<T*>(a->byref);
            return S_OK;
        }
        VARIANT* target = &temp;
        if (a->vt == (VT_VARIANT | VT_BYREF) && !(a->pvarVal->vt & VT_BYREF)) {
            target = a->pvarVal;  // a script's variable: convert it where it lives
            if (target->vt != Vt)
                if (HRESULT hr = VariantChangeType(target, target, 0, Vt); FAILED(hr)) return hr;
        } else if (HRESULT hr = VariantChangeType(&temp, a, 0, Vt); FAILED(hr)) {
            return hr;
        }
        pointer = reinterpret_cast<T*>(&target->llVal);
        return S_OK;
    }
    T* Get() { return pointer; }
};

template <>
struct Arg<short*> : RefArg<short, VT_I2> {};
template <>
struct Arg<LONG*> : RefArg<LONG, VT_I4> {};
template <>
struct Arg<double*> : RefArg<double, VT_R8> {};
template <>
struct Arg<float*> : RefArg<float, VT_R4> {};
template <>
struct Arg<BSTR*> : RefArg<BSTR, VT_BSTR> {};
template <>
struct Arg<IDispatch**> : RefArg<IDispatch*, VT_DISPATCH> {};

template <>
struct Arg<VARIANT*> {
    VARIANT* pointer = nullptr;
    HRESULT Init(VARIANT* a) {
        pointer = a->vt == (VT_VARIANT | VT_BYREF) ? a->pvarVal : a;
        return S_OK;
    }
    VARIANT* Get() { return pointer; }
};

// Results into the caller's VARIANT.
inline void SetResult(VARIANT* r, short v) { r->vt = VT_I2, r->iVal = v; }
inline void SetResult(VARIANT* r, LONG v) { r->vt = VT_I4, r->lVal = v; }
inline void SetResult(VARIANT* r, double v) { r->vt = VT_R8, r->dblVal = v; }
inline void SetResult(VARIANT* r, float v) { r->vt = VT_R4, r->fltVal = v; }
inline void SetResult(VARIANT* r, bool v) { r->vt = VT_BOOL, r->boolVal = v ? VARIANT_TRUE : VARIANT_FALSE; }
inline void SetResult(VARIANT* r, BSTR v) { r->vt = VT_BSTR, r->bstrVal = v; }
inline void SetResult(VARIANT* r, const CString& v) {
    r->vt = VT_BSTR;
    r->bstrVal = SysAllocStringLen(v.GetString(), static_cast<UINT>(v.GetLength()));
}
inline void SetResult(VARIANT* r, IDispatch* v) { r->vt = VT_DISPATCH, r->pdispVal = v; }
inline void SetResult(VARIANT* r, VARIANT v) { *r = v; }
inline void SetResult(VARIANT* r, COleVariant v) { *r = v.Detach(); }
inline void SetResult(VARIANT* r, const COleDateTime& v) { r->vt = VT_DATE, r->date = v.m_dt; }

// Runs fn with the converted arguments; exceptions thrown by the member become EXCEPINFO.
JOV_COM_API HRESULT RunGuarded(const std::function<void()>& call, EXCEPINFO* excepInfo);

template <typename T, typename R, typename... A, std::size_t... I>
HRESULT Call(T* object, R (T::*fn)(A...), DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
             UINT* argErr, std::index_sequence<I...>) {
    std::tuple<Arg<A>...> args;
    HRESULT hr = S_OK;
    // Parameter i is rgvarg[cArgs - 1 - i].
    auto init = [&](auto& holder, std::size_t i) {
        if (FAILED(hr)) return;
        hr = holder.Init(&params->rgvarg[params->cArgs - 1 - i]);
        if (FAILED(hr)) {
            if (argErr) *argErr = static_cast<UINT>(params->cArgs - 1 - i);
            if (hr != E_OUTOFMEMORY) hr = DISP_E_TYPEMISMATCH;
        }
    };
    (init(std::get<I>(args), I), ...);
    (void)init;
    if (FAILED(hr)) return hr;
    return RunGuarded(
        [&] {
            if constexpr (std::is_void_v<R>) {
                (object->*fn)(std::get<I>(args).Get()...);
            } else {
                R r = (object->*fn)(std::get<I>(args).Get()...);
                if (result) {
                    VariantClear(result);
                    SetResult(result, std::move(r));
                } else if constexpr (std::is_same_v<R, BSTR>) {
                    SysFreeString(r);
                } else if constexpr (std::is_same_v<R, IDispatch*>) {
                    if (r) r->Release();
                }
            }
        },
        excepInfo);
}

}  // namespace jov::com::dispatch

// One method of a dispatch map.
template <typename T, typename R, typename... A>
CDispatchMap::Entry DispMethod(DISPID dispid, const wchar_t* name, R (T::*fn)(A...)) {
    return CDispatchMap::Entry{dispid, name, static_cast<UINT>(sizeof...(A)),
                               [fn](CAutomationObject* object, DISPPARAMS* params, VARIANT* result,
                                    EXCEPINFO* excepInfo, UINT* argErr) {
                                   return jov::com::dispatch::Call(static_cast<T*>(object), fn, params,
                                                                   result, excepInfo, argErr,
                                                                   std::index_sequence_for<A...>{});
                               }};
}
