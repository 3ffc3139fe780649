// VariantChangeType: conversions between the value types with the Windows rules.

#include <locale.h>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <limits>
#include <string>

#include "platform/com/bstr.h"
#include "platform/com/interfaces.h"
#include "platform/com/ole_date.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant.h"

namespace {

// A source value reduced to what conversions need.
struct Scalar {
    enum Kind { Int, UInt, Real, Text, Empty } kind = Empty;
    long long i = 0;
    unsigned long long u = 0;
    double d = 0;
    BSTR text = nullptr;  // not owned
    bool isBool = false;
};

bool IsIntegerType(VARTYPE vt) {
    switch (vt) {
        case VT_I1:
        case VT_UI1:
        case VT_I2:
        case VT_UI2:
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_I8:
        case VT_UI8:
            return true;
        default:
            return false;
    }
}

bool ToScalar(const VARIANT& v, Scalar& s) {
    switch (v.vt) {
        case VT_EMPTY:
            s.kind = Scalar::Empty;
            return true;
        case VT_I1:
            s = {Scalar::Int, static_cast<signed char>(v.cVal)};
            return true;
        case VT_UI1:
            s = {Scalar::Int, v.bVal};
            return true;
        case VT_I2:
            s = {Scalar::Int, v.iVal};
            return true;
        case VT_UI2:
            s = {Scalar::Int, v.uiVal};
            return true;
        case VT_I4:
        case VT_INT:
            s = {Scalar::Int, v.lVal};
            return true;
        case VT_UI4:
        case VT_UINT:
            s = {Scalar::Int, static_cast<long long>(v.ulVal)};
            return true;
        case VT_I8:
            s = {Scalar::Int, v.llVal};
            return true;
        case VT_UI8:
            s.kind = Scalar::UInt;
            s.u = v.ullVal;
            return true;
        case VT_BOOL:
            s = {Scalar::Int, v.boolVal ? -1 : 0};
            s.isBool = true;
            return true;
        case VT_R4:
            s.kind = Scalar::Real;
            s.d = v.fltVal;
            return true;
        case VT_R8:
        case VT_DATE:
            s.kind = Scalar::Real;
            s.d = v.dblVal;
            return true;
        case VT_BSTR:
            s.kind = Scalar::Text;
            s.text = v.bstrVal;
            return true;
        default:
            return false;
    }
}

locale_t CLocale() {
    static const locale_t loc = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    return loc;
}

// Numbers as Automation reads them (en-US): blanks around, a sign or parentheses for negative,
// thousands separators in the whole part, a decimal point and an exponent.
HRESULT ParseNumber(const wchar_t* text, std::size_t length, double& out) {
    std::string clean;
    std::size_t i = 0, n = length;
    while (i < n && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
    while (n > i && std::iswspace(static_cast<wint_t>(text[n - 1]))) --n;
    bool negative = false;
    if (i < n && text[i] == L'(' && text[n - 1] == L')') {
        negative = true;
        ++i, --n;
    }
    if (i < n && (text[i] == L'+' || text[i] == L'-')) {
        negative = negative != (text[i] == L'-');
        ++i;
    } else if (n > i && (text[n - 1] == L'-' || text[n - 1] == L'+')) {
        negative = negative != (text[n - 1] == L'-');
        --n;
    }
    bool digits = false, point = false;
    for (; i < n; ++i) {
        const wchar_t c = text[i];
        if (c >= L'0' && c <= L'9') {
            clean += static_cast<char>(c);
            digits = true;
        } else if (c == L',' && !point && digits) {
            continue;
        } else if (c == L'.' && !point) {
            clean += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return DISP_E_TYPEMISMATCH;
    if (i < n && (text[i] == L'e' || text[i] == L'E')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < n && (text[j] == L'+' || text[j] == L'-')) exponent += static_cast<char>(text[j++]);
        bool expDigits = false;
        while (j < n && text[j] >= L'0' && text[j] <= L'9') {
            exponent += static_cast<char>(text[j++]);
            expDigits = true;
        }
        if (!expDigits) return DISP_E_TYPEMISMATCH;
        clean += exponent;
        i = j;
    }
    if (i != n) return DISP_E_TYPEMISMATCH;
    double value = strtod_l(clean.c_str(), nullptr, CLocale());
    if (std::isinf(value)) return DISP_E_OVERFLOW;
    out = negative ? -value : value;
    return S_OK;
}

HRESULT ParseBool(BSTR text, bool& out) {
    std::wstring s(text ? text : L"", SysStringLen(text));
    std::size_t a = s.find_first_not_of(L" \t"), b = s.find_last_not_of(L" \t");
    std::wstring t = a == std::wstring::npos ? L"" : s.substr(a, b - a + 1);
    for (auto& c : t) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    if (t == L"true" || t == L"#true#") return out = true, S_OK;
    if (t == L"false" || t == L"#false#") return out = false, S_OK;
    double d = 0;
    if (HRESULT hr = ParseNumber(s.c_str(), s.size(), d); FAILED(hr)) return hr;
    out = d != 0;
    return S_OK;
}

// The scalar as a double; texts are parsed.
HRESULT AsReal(const Scalar& s, double& out) {
    switch (s.kind) {
        case Scalar::Empty:
            out = 0;
            return S_OK;
        case Scalar::Int:
            out = static_cast<double>(s.i);
            return S_OK;
        case Scalar::UInt:
            out = static_cast<double>(s.u);
            return S_OK;
        case Scalar::Real:
            out = s.d;
            return S_OK;
        case Scalar::Text:
            return ParseNumber(s.text ? s.text : L"", SysStringLen(s.text), out);
    }
    return DISP_E_TYPEMISMATCH;
}

// Rounds half to even, as the Automation integer conversions do.
double RoundHalfEven(double d) {
    double r = std::nearbyint(d);  // the default rounding mode rounds ties to even
    return r;
}

// The scalar as an integer within [lo, hi].
HRESULT AsInteger(const Scalar& s, long double lo, long double hi, long long& outSigned,
                  unsigned long long& outUnsigned, bool unsignedTarget) {
    if (s.kind == Scalar::UInt) {
        if (static_cast<long double>(s.u) > hi) return DISP_E_OVERFLOW;
        outUnsigned = s.u;
        outSigned = static_cast<long long>(s.u);
        return S_OK;
    }
    if (s.kind == Scalar::Int || s.kind == Scalar::Empty) {
        long long v = s.kind == Scalar::Int ? s.i : 0;
        // True converts to an unsigned type as its bits (VARIANT_TRUE is all ones).
        if (s.isBool && unsignedTarget) {
            outSigned = v;
            outUnsigned = static_cast<unsigned long long>(v);
            return S_OK;
        }
        if (static_cast<long double>(v) < lo || static_cast<long double>(v) > hi) return DISP_E_OVERFLOW;
        outSigned = v;
        outUnsigned = static_cast<unsigned long long>(v);
        return S_OK;
    }
    double d = 0;
    if (HRESULT hr = AsReal(s, d); FAILED(hr)) return hr;
    if (std::isnan(d)) return DISP_E_OVERFLOW;
    const long double r = RoundHalfEven(d);
    if (r < lo || r > hi) return DISP_E_OVERFLOW;
    if (unsignedTarget) {
        outUnsigned = static_cast<unsigned long long>(r);
        outSigned = static_cast<long long>(outUnsigned);
    } else {
        outSigned = static_cast<long long>(r);
        outUnsigned = static_cast<unsigned long long>(outSigned);
    }
    return S_OK;
}

HRESULT ToInteger(const Scalar& s, VARTYPE vt, VARIANT& out) {
    long double lo = 0, hi = 0;
    bool isUnsigned = false;
    switch (vt) {
        case VT_I1:
            lo = -128, hi = 127;
            break;
        case VT_UI1:
            hi = 255, isUnsigned = true;
            break;
        case VT_I2:
            lo = -32768, hi = 32767;
            break;
        case VT_UI2:
            hi = 65535, isUnsigned = true;
            break;
        case VT_I4:
        case VT_INT:
            lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
            break;
        case VT_UI4:
        case VT_UINT:
            hi = std::numeric_limits<std::uint32_t>::max(), isUnsigned = true;
            break;
        case VT_I8:
            lo = static_cast<long double>(std::numeric_limits<std::int64_t>::min()),
            hi = static_cast<long double>(std::numeric_limits<std::int64_t>::max());
            break;
        case VT_UI8:
            hi = static_cast<long double>(std::numeric_limits<std::uint64_t>::max()), isUnsigned = true;
            break;
        default:
            return DISP_E_BADVARTYPE;
    }
    long long sv = 0;
    unsigned long long uv = 0;
    if (HRESULT hr = AsInteger(s, lo, hi, sv, uv, isUnsigned); FAILED(hr)) return hr;
    VariantInit(&out);
    out.vt = vt;
    switch (vt) {
        case VT_I1:
            out.cVal = static_cast<CHAR>(sv);
            break;
        case VT_UI1:
            out.bVal = static_cast<BYTE>(uv);
            break;
        case VT_I2:
            out.iVal = static_cast<SHORT>(sv);
            break;
        case VT_UI2:
            out.uiVal = static_cast<USHORT>(uv);
            break;
        case VT_I4:
        case VT_INT:
            out.lVal = static_cast<LONG>(sv);
            break;
        case VT_UI4:
        case VT_UINT:
            out.ulVal = static_cast<ULONG>(uv);
            break;
        case VT_I8:
            out.llVal = sv;
            break;
        case VT_UI8:
            out.ullVal = uv;
            break;
        default:
            break;
    }
    return S_OK;
}

std::wstring FormatReal(double d, int precision) {
    if (d == 0) return L"0";
    wchar_t buffer[64];
    std::swprintf(buffer, 64, L"%.*G", precision, d);
    return buffer;
}

HRESULT ToText(const VARIANT& v, USHORT flags, VARIANT& out) {
    std::wstring text;
    switch (v.vt) {
        case VT_EMPTY:
            break;
        case VT_BOOL:
            if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL))
                text = v.boolVal ? L"True" : L"False";
            else
                text = v.boolVal ? L"-1" : L"0";
            break;
        case VT_R4:
            text = FormatReal(v.fltVal, 7);
            break;
        case VT_R8:
            text = FormatReal(v.dblVal, 15);
            break;
        case VT_DATE:
            if (!jov::com::IsValidOleDate(v.date)) return DISP_E_OVERFLOW;
            text = jov::com::FormatOleDate(v.date);
            break;
        case VT_UI8:
            text = std::to_wstring(v.ullVal);
            break;
        default: {
            Scalar s;
            if (!ToScalar(v, s) || s.kind != Scalar::Int) return DISP_E_TYPEMISMATCH;
            text = std::to_wstring(s.i);
        }
    }
    VariantInit(&out);
    out.vt = VT_BSTR;
    out.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return out.bstrVal ? S_OK : E_OUTOFMEMORY;
}

// Converts a by-value, non-array, non-object source.
HRESULT ConvertValue(const VARIANT& src, USHORT flags, VARTYPE vt, VARIANT& out) {
    if (src.vt == VT_NULL) {
        if (vt == VT_NULL) return VariantInit(&out), out.vt = VT_NULL, S_OK;
        return DISP_E_TYPEMISMATCH;
    }
    if (src.vt == VT_ERROR) {
        if (vt != VT_ERROR) return DISP_E_TYPEMISMATCH;
        out = src;
        return S_OK;
    }
    if (vt == VT_BSTR) return ToText(src, flags, out);
    Scalar s;
    if (!ToScalar(src, s)) return DISP_E_BADVARTYPE;
    if (IsIntegerType(vt)) return ToInteger(s, vt, out);
    VariantInit(&out);
    switch (vt) {
        case VT_EMPTY:
            return S_OK;
        case VT_NULL:
            if (s.kind != Scalar::Empty) return DISP_E_TYPEMISMATCH;
            out.vt = VT_NULL;
            return S_OK;
        case VT_BOOL: {
            bool b = false;
            if (s.kind == Scalar::Text) {
                if (HRESULT hr = ParseBool(s.text, b); FAILED(hr)) return hr;
            } else {
                double d = 0;
                AsReal(s, d);
                b = d != 0;
            }
            out.vt = VT_BOOL;
            out.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        }
        case VT_R4: {
            double d = 0;
            if (HRESULT hr = AsReal(s, d); FAILED(hr)) return hr;
            if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return DISP_E_OVERFLOW;
            out.vt = VT_R4;
            out.fltVal = static_cast<float>(d);
            return S_OK;
        }
        case VT_R8: {
            double d = 0;
            if (HRESULT hr = AsReal(s, d); FAILED(hr)) return hr;
            out.vt = VT_R8;
            out.dblVal = d;
            return S_OK;
        }
        case VT_DATE: {
            double d = 0;
            if (s.kind == Scalar::Text) {
                if (HRESULT hr = jov::com::ParseOleDate(
                        std::wstring_view(s.text ? s.text : L"", SysStringLen(s.text)), 0, d);
                    FAILED(hr)) {
                    // A number in text is a serial, as it is for numbers.
                    if (FAILED(AsReal(s, d))) return hr;
                }
            } else if (HRESULT hr = AsReal(s, d); FAILED(hr)) {
                return hr;
            }
            if (!jov::com::IsValidOleDate(d)) return DISP_E_OVERFLOW;
            out.vt = VT_DATE;
            out.date = d;
            return S_OK;
        }
        case VT_ERROR:
            return DISP_E_TYPEMISMATCH;
        case VT_CY:
        case VT_DECIMAL:
            return DISP_E_BADVARTYPE;
        default:
            return DISP_E_BADVARTYPE;
    }
}

HRESULT ConvertObject(const VARIANT& src, LCID lcid, USHORT flags, VARTYPE vt, VARIANT& out) {
    IUnknown* unknown = src.punkVal;
    if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
        VariantInit(&out);
        out.vt = vt;
        if (!unknown) return S_OK;
        if (vt == src.vt) {
            unknown->AddRef();
            out.punkVal = unknown;
            return S_OK;
        }
        void* p = nullptr;
        if (FAILED(unknown->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &p)))
            return DISP_E_TYPEMISMATCH;
        out.punkVal = static_cast<IUnknown*>(p);
        return S_OK;
    }
    if (!unknown || (flags & VARIANT_NOVALUEPROP)) return DISP_E_TYPEMISMATCH;
    // Another type: the object's default member gives the value.
    IDispatch* dispatch = nullptr;
    if (FAILED(unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
        return DISP_E_TYPEMISMATCH;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT value;
    VariantInit(&value);
    HRESULT hr = dispatch->Invoke(DISPID_VALUE, IID_NULL, lcid, DISPATCH_PROPERTYGET | DISPATCH_METHOD, &none,
                                  &value, nullptr, nullptr);
    dispatch->Release();
    if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    if (value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN || (value.vt & (VT_ARRAY | VT_BYREF))) {
        VariantClear(&value);
        return DISP_E_TYPEMISMATCH;
    }
    hr = ConvertValue(value, flags, vt, out);
    VariantClear(&value);
    return hr;
}

}  // namespace

HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID lcid, USHORT wFlags,
                            VARTYPE vt) {
    if (!pvargDest || !pvarSrc) return E_INVALIDARG;
    if (!jov::com::IsValidVariantType(pvarSrc->vt)) return DISP_E_BADVARTYPE;
    if ((vt & VT_BYREF) || !jov::com::IsValidVariantType(vt)) return DISP_E_BADVARTYPE;
    VARIANT src = *pvarSrc;
    if (src.vt & VT_BYREF) {
        if (HRESULT hr = jov::com::DereferenceVariant(pvarSrc, src); FAILED(hr)) return hr;
    }
    VARIANT result;
    VariantInit(&result);
    HRESULT hr = S_OK;
    if (src.vt == vt) {
        hr = VariantCopy(&result, &src);
    } else if ((src.vt & VT_ARRAY) || (vt & VT_ARRAY)) {
        hr = DISP_E_TYPEMISMATCH;
    } else if (src.vt == VT_DISPATCH || src.vt == VT_UNKNOWN) {
        hr = ConvertObject(src, lcid, wFlags, vt, result);
    } else {
        hr = ConvertValue(src, wFlags, vt, result);
    }
    if (FAILED(hr)) return hr;
    if (HRESULT clear = VariantClear(pvargDest); FAILED(clear)) {
        VariantClear(&result);
        return clear;
    }
    *pvargDest = result;
    return S_OK;
}

HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt) {
    return VariantChangeTypeEx(pvargDest, pvarSrc, LOCALE_USER_DEFAULT, wFlags, vt);
}
