#include "platform/com/automation/jov_automation.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/com/class_registration.h"
#include "platform/com/com_runtime.h"
#include "platform/com/hresults.h"
#include "platform/com/safe_array.h"
#include "platform/com/server_launcher.h"
#include "platform/com/variant.h"
#include "platform/win/registry_file_check.h"
#include "platform/win/text_convert.h"

struct jov_value {
    int kind = JOV_EMPTY;
    double number = 0;
    std::string text;
    int rows = 0;
    int columns = 0;
    std::vector<std::unique_ptr<jov_value>> elements;  // row by row; null: an empty element
};

struct jov_object {
    IDispatch* dispatch = nullptr;
    std::string progId;
};

namespace {

constexpr int kLargestDimension = 65536;

thread_local std::string lastError;

int Fail(std::string why) {
    lastError = std::move(why);
    return 0;
}

std::string HexOf(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08x", static_cast<unsigned>(hr));
    return text;
}

// What an HRESULT of a creation or a call means to someone who typed the call.
std::string Meaning(HRESULT hr) {
    if (jov::com::IsDisconnected(hr)) return "its server went away";
    switch (hr) {
        case REGDB_E_CLASSNOTREG:
            return "the class is not registered";
        case CO_E_SERVER_EXEC_FAILURE:
            return "its server program could not be started";
        case CO_E_SERVER_STOPPING:
            return "its server ended before it answered";
        case RPC_E_TIMEOUT:
            return "its server did not answer in time";
        case E_OUTOFMEMORY:
            return "out of memory";
        default:
            return "error " + HexOf(hr);
    }
}

std::unique_ptr<jov_value> Make(int kind) {
    auto value = std::make_unique<jov_value>();
    value->kind = kind;
    return value;
}

std::wstring Wide(const std::string& utf8) { return jov::WideFromUtf8(utf8); }

// A value as the VARIANT a method is given (the caller clears it).
HRESULT ToVariant(const jov_value* value, VARIANT& out) {
    VariantInit(&out);
    if (!value) return S_OK;
    switch (value->kind) {
        case JOV_NUMBER:
            out.vt = VT_R8;
            out.dblVal = value->number;
            return S_OK;
        case JOV_TEXT: {
            const std::wstring text = Wide(value->text);
            out.vt = VT_BSTR;
            out.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
            return out.bstrVal ? S_OK : E_OUTOFMEMORY;
        }
        case JOV_INTEGER:
            // A long where it fits, as a script's whole number travels.
            if (value->number >= INT32_MIN && value->number <= INT32_MAX) {
                out.vt = VT_I4;
                out.lVal = static_cast<LONG>(value->number);
            } else {
                out.vt = VT_R8;
                out.dblVal = value->number;
            }
            return S_OK;
        case JOV_DATE:
            out.vt = VT_DATE;
            out.date = value->number;
            return S_OK;
        case JOV_BOOL:
            out.vt = VT_BOOL;
            out.boolVal = value->number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        case JOV_ERROR:
            out.vt = VT_ERROR;
            out.scode = static_cast<SCODE>(value->number);
            return S_OK;
        case JOV_ARRAY: {
            SAFEARRAYBOUND bounds[2];
            bounds[0] = {static_cast<ULONG>(value->rows), 0};
            bounds[1] = {static_cast<ULONG>(value->columns), 0};
            SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 2, bounds);
            if (!array) return E_OUTOFMEMORY;
            for (int r = 0; r < value->rows; ++r)
                for (int c = 0; c < value->columns; ++c) {
                    VARIANT element;
                    if (HRESULT hr = ToVariant(
                            value->elements[static_cast<std::size_t>(r * value->columns + c)].get(), element);
                        FAILED(hr)) {
                        SafeArrayDestroy(array);
                        return hr;
                    }
                    LONG at[2] = {r, c};
                    const HRESULT put = SafeArrayPutElement(array, at, &element);
                    VariantClear(&element);
                    if (FAILED(put)) {
                        SafeArrayDestroy(array);
                        return put;
                    }
                }
            out.vt = VT_ARRAY | VT_VARIANT;
            out.parray = array;
            return S_OK;
        }
        default:
            return S_OK;
    }
}

std::unique_ptr<jov_value> FromVariant(const VARIANT& in);

std::unique_ptr<jov_value> FromArray(const SAFEARRAY* array, VARTYPE elementType) {
    const UINT dimensions = SafeArrayGetDim(const_cast<SAFEARRAY*>(array));
    if (dimensions < 1 || dimensions > 2) return Make(JOV_EMPTY);
    LONG low[2] = {0, 0}, high[2] = {0, 0};
    for (UINT d = 0; d < dimensions; ++d) {
        SafeArrayGetLBound(const_cast<SAFEARRAY*>(array), d + 1, &low[d]);
        SafeArrayGetUBound(const_cast<SAFEARRAY*>(array), d + 1, &high[d]);
    }
    // A list is one row.
    const int rows = dimensions == 2 ? static_cast<int>(high[0] - low[0] + 1) : 1;
    const int columns =
        dimensions == 2 ? static_cast<int>(high[1] - low[1] + 1) : static_cast<int>(high[0] - low[0] + 1);
    auto value = Make(JOV_ARRAY);
    value->rows = rows > 0 ? rows : 0;
    value->columns = columns > 0 ? columns : 0;
    value->elements.resize(static_cast<std::size_t>(value->rows) * static_cast<std::size_t>(value->columns));
    for (int r = 0; r < value->rows; ++r)
        for (int c = 0; c < value->columns; ++c) {
            LONG at[2];
            if (dimensions == 2) {
                at[0] = low[0] + r;
                at[1] = low[1] + c;
            } else {
                at[0] = low[0] + c;
            }
            VARIANT element;
            VariantInit(&element);
            if (elementType == VT_VARIANT) {
                SafeArrayGetElement(const_cast<SAFEARRAY*>(array), at, &element);
            } else {
                // A typed array: read the element as that type, then as a variant.
                union {
                    double d;
                    LONG l;
                    SHORT s;
                    BSTR b;
                    VARIANT_BOOL v;
                } slot{};
                if (SafeArrayGetElement(const_cast<SAFEARRAY*>(array), at, &slot) == S_OK) {
                    element.vt = elementType;
                    switch (elementType) {
                        case VT_R8:
                            element.dblVal = slot.d;
                            break;
                        case VT_DATE:
                            element.date = slot.d;
                            break;
                        case VT_I4:
                            element.lVal = slot.l;
                            break;
                        case VT_I2:
                            element.iVal = slot.s;
                            break;
                        case VT_BSTR:
                            element.bstrVal = slot.b;
                            break;
                        case VT_BOOL:
                            element.boolVal = slot.v;
                            break;
                        default:
                            element.vt = VT_EMPTY;
                            break;
                    }
                }
            }
            value->elements[static_cast<std::size_t>(r * value->columns + c)] = FromVariant(element);
            VariantClear(&element);
        }
    return value;
}

// A VARIANT a method answered or left in an argument, as a value.
std::unique_ptr<jov_value> FromVariant(const VARIANT& in) {
    const VARIANT* v = &in;
    if (v->vt == (VT_VARIANT | VT_BYREF) && v->pvarVal) v = v->pvarVal;
    if (v->vt & VT_ARRAY) {
        const SAFEARRAY* array = (v->vt & VT_BYREF) ? (v->pparray ? *v->pparray : nullptr) : v->parray;
        if (!array) return Make(JOV_EMPTY);
        return FromArray(array, static_cast<VARTYPE>(v->vt & ~(VT_ARRAY | VT_BYREF)));
    }
    switch (v->vt) {
        case VT_EMPTY:
        case VT_NULL:
            return Make(JOV_EMPTY);
        case VT_BSTR: {
            auto value = Make(JOV_TEXT);
            if (v->bstrVal)
                value->text = jov::Utf8FromWide(std::wstring_view(v->bstrVal, SysStringLen(v->bstrVal)));
            return value;
        }
        case VT_DATE: {
            auto value = Make(JOV_DATE);
            value->number = v->date;
            return value;
        }
        case VT_BOOL: {
            auto value = Make(JOV_BOOL);
            value->number = v->boolVal != VARIANT_FALSE ? 1 : 0;
            return value;
        }
        case VT_ERROR: {
            auto value = Make(JOV_ERROR);
            value->number = static_cast<double>(v->scode);
            return value;
        }
        case VT_I1:
        case VT_I2:
        case VT_I4:
        case VT_I8:
        case VT_INT:
        case VT_UI1:
        case VT_UI2:
        case VT_UI4:
        case VT_UI8:
        case VT_UINT: {
            VARIANT number;
            VariantInit(&number);
            VARIANT copy = *v;
            auto value = Make(JOV_INTEGER);
            if (VariantChangeType(&number, &copy, 0, VT_R8) == S_OK) value->number = number.dblVal;
            return value;
        }
        default: {
            VARIANT number;
            VariantInit(&number);
            VARIANT copy = *v;
            if (VariantChangeType(&number, &copy, 0, VT_R8) == S_OK) {
                auto value = Make(JOV_NUMBER);
                value->number = number.dblVal;
                return value;
            }
            auto value = Make(JOV_ERROR);
            value->number = static_cast<double>(DISP_E_BADVARTYPE);
            return value;
        }
    }
}

// A fresh installation: the program named by the ProgID's first part, beside this library, is
// registered as its installer would register it.
bool RegisterBeside(const std::string& progId) {
    const std::string program = progId.substr(0, progId.find('.'));
    if (program.empty() || program.find('/') != std::string::npos) return false;
    const std::filesystem::path here =
        jov::com::ModulePathOf(reinterpret_cast<const void*>(&RegisterBeside)).parent_path();
    return SUCCEEDED(jov::com::RegisterServerFromFolder(here, program));
}

std::string DescribeCallFailure(const jov_object& object, const std::string& method, HRESULT hr,
                                const EXCEPINFO& exception, UINT argumentError, int count) {
    const std::string name = object.progId + " " + method;
    switch (hr) {
        case DISP_E_UNKNOWNNAME:
        case DISP_E_MEMBERNOTFOUND:
            return object.progId + " has no method " + method;
        case DISP_E_BADPARAMCOUNT:
            return method + " of " + object.progId + " does not take " + std::to_string(count) + " argument" +
                   (count == 1 ? "" : "s");
        case DISP_E_TYPEMISMATCH:
        case DISP_E_OVERFLOW:
            return "argument " + std::to_string(count - static_cast<int>(argumentError)) + " of " + method +
                   " is not of the kind the method takes";
        case DISP_E_EXCEPTION: {
            std::string text = name + " raised an error";
            if (exception.bstrDescription)
                text += ": " + jov::Utf8FromWide(std::wstring_view(exception.bstrDescription,
                                                                   SysStringLen(exception.bstrDescription)));
            return text;
        }
        default:
            return name + " failed: " + Meaning(hr);
    }
}

}  // namespace

extern "C" {

jov_value* jov_value_empty(void) { return Make(JOV_EMPTY).release(); }

jov_value* jov_value_number(double number) {
    auto value = Make(JOV_NUMBER);
    value->number = number;
    return value.release();
}

jov_value* jov_value_integer(long long integer) {
    auto value = Make(JOV_INTEGER);
    value->number = static_cast<double>(integer);
    return value.release();
}

jov_value* jov_value_text(const char* utf8) {
    auto value = Make(JOV_TEXT);
    value->text = utf8 ? utf8 : "";
    return value.release();
}

jov_value* jov_value_date(double oleDate) {
    auto value = Make(JOV_DATE);
    value->number = oleDate;
    return value.release();
}

jov_value* jov_value_bool(int truth) {
    auto value = Make(JOV_BOOL);
    value->number = truth ? 1 : 0;
    return value.release();
}

jov_value* jov_value_array(int rows, int columns) {
    if (rows < 1 || columns < 1 || rows > kLargestDimension || columns > kLargestDimension ||
        static_cast<long long>(rows) * columns > kLargestDimension * 16LL) {
        Fail("an array has 1 to 65536 rows and columns");
        return nullptr;
    }
    auto value = Make(JOV_ARRAY);
    value->rows = rows;
    value->columns = columns;
    value->elements.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
    return value.release();
}

int jov_array_put(jov_value* array, int row, int column, jov_value* element) {
    std::unique_ptr<jov_value> owned(element);
    if (!array || array->kind != JOV_ARRAY || row < 0 || column < 0 || row >= array->rows ||
        column >= array->columns)
        return Fail("no such place in the array");
    array->elements[static_cast<std::size_t>(row * array->columns + column)] = std::move(owned);
    return 1;
}

void jov_value_free(jov_value* value) { delete value; }

int jov_value_kind(const jov_value* value) { return value ? value->kind : JOV_EMPTY; }

double jov_value_number_of(const jov_value* value) {
    if (!value) return 0;
    switch (value->kind) {
        case JOV_NUMBER:
        case JOV_INTEGER:
        case JOV_DATE:
        case JOV_BOOL:
        case JOV_ERROR:
            return value->number;
        default:
            return 0;
    }
}

const char* jov_value_text_of(const jov_value* value) {
    return value && value->kind == JOV_TEXT ? value->text.c_str() : "";
}

int jov_array_rows(const jov_value* array) { return array && array->kind == JOV_ARRAY ? array->rows : 0; }

int jov_array_columns(const jov_value* array) {
    return array && array->kind == JOV_ARRAY ? array->columns : 0;
}

const jov_value* jov_array_get(const jov_value* array, int row, int column) {
    static const jov_value empty;
    if (!array || array->kind != JOV_ARRAY || row < 0 || column < 0 || row >= array->rows ||
        column >= array->columns)
        return nullptr;
    const jov_value* element = array->elements[static_cast<std::size_t>(row * array->columns + column)].get();
    return element ? element : &empty;
}

jov_object* jov_create(const char* progId) {
    lastError.clear();
    const std::string name = progId ? progId : "";
    if (name.empty()) {
        Fail("no ProgID given");
        return nullptr;
    }
    // The thread that creates objects enters an apartment for them, once; it stays until the
    // thread ends (a script's objects may live as long).
    thread_local bool entered = false;
    if (!entered) {
        const HRESULT hr = CoInitialize(nullptr);
        if (FAILED(hr) && hr != RPC_E_CHANGED_MODE) {
            Fail("COM cannot start on this thread: " + Meaning(hr));
            return nullptr;
        }
        entered = true;
    }
    const std::wstring wide = Wide(name);
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(wide.c_str(), &clsid);
    bool registered = false;
    if (FAILED(hr) && (registered = RegisterBeside(name))) hr = CLSIDFromProgID(wide.c_str(), &clsid);
    if (FAILED(hr)) {
        Fail("no class is registered as " + name);
        return nullptr;
    }
    IDispatch* dispatch = nullptr;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    if (hr == REGDB_E_CLASSNOTREG && !registered && RegisterBeside(name))
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&dispatch));
    if (FAILED(hr) || !dispatch) {
        Fail("cannot create " + name + ": " + Meaning(FAILED(hr) ? hr : E_NOINTERFACE));
        return nullptr;
    }
    auto* object = new jov_object;
    object->dispatch = dispatch;
    object->progId = name;
    return object;
}

int jov_call(jov_object* object, const char* method, int count, jov_value** arguments, jov_value** result) {
    lastError.clear();
    if (result) *result = nullptr;
    if (!object || !object->dispatch) return Fail("no object") - 1;
    if (count < 0 || (count > 0 && !arguments)) return Fail("bad argument list") - 1;
    const std::string name = method ? method : "";
    std::wstring wideName = Wide(name);
    LPOLESTR names[1] = {wideName.data()};
    DISPID dispid = DISPID_UNKNOWN;
    EXCEPINFO exception{};
    HRESULT hr = object->dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &dispid);
    if (FAILED(hr)) return Fail(DescribeCallFailure(*object, name, hr, exception, 0, count)) - 1;

    // Every argument by reference: rgvarg holds references, in reverse order, to the values.
    std::vector<VARIANT> values(static_cast<std::size_t>(count));
    std::vector<VARIANT> references(static_cast<std::size_t>(count));
    auto clearValues = [&] {
        for (VARIANT& v : values) VariantClear(&v);
    };
    for (int i = 0; i < count; ++i) {
        if (HRESULT made = ToVariant(arguments[i], values[static_cast<std::size_t>(i)]); FAILED(made)) {
            clearValues();
            return Fail("argument " + std::to_string(i + 1) + " cannot be passed: " + Meaning(made)) - 1;
        }
        VARIANT& reference = references[static_cast<std::size_t>(count - 1 - i)];
        VariantInit(&reference);
        reference.vt = VT_VARIANT | VT_BYREF;
        reference.pvarVal = &values[static_cast<std::size_t>(i)];
    }
    DISPPARAMS params{references.data(), nullptr, static_cast<UINT>(count), 0};
    VARIANT answer;
    VariantInit(&answer);
    UINT argumentError = 0;
    hr = object->dispatch->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &params, &answer, &exception,
                                  &argumentError);
    int status = 0;
    if (FAILED(hr)) {
        status = Fail(DescribeCallFailure(*object, name, hr, exception, argumentError, count)) - 1;
    } else {
        for (int i = 0; i < count; ++i) {
            delete arguments[i];
            arguments[i] = FromVariant(values[static_cast<std::size_t>(i)]).release();
        }
        if (result) *result = FromVariant(answer).release();
    }
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    VariantClear(&answer);
    clearValues();
    return status;
}

void jov_release(jov_object* object) {
    if (!object) return;
    if (object->dispatch) object->dispatch->Release();
    delete object;
}

const char* jov_last_error(void) { return lastError.c_str(); }

const char* jov_take_notice(void) {
    static std::mutex lock;
    static std::deque<std::string> pending;
    thread_local std::string taken;
    std::lock_guard<std::mutex> hold(lock);
    for (const std::filesystem::path& kept : jov::TakeKeptSettingsFiles())
        pending.push_back(jov::KeptSettingsNotice(kept));
    if (pending.empty()) return nullptr;
    taken = std::move(pending.front());
    pending.pop_front();
    return taken.c_str();
}

}  // extern "C"
