#pragma once
// A client that calls jovCom's object as a script does: it binds each method by name through
// GetIDsOfNames and passes texts, numbers and its own variables (by reference, for the out
// parameters) as VARIANTs.

#include <memory>
#include <vector>

#include "platform/com/interfaces.h"
#include "platform/com/variant.h"
#include "platform/win/cstring.h"

namespace jov::script::test {

// Arguments as a script writes them; Call frees them.
VARIANT Text(const wchar_t* text);
VARIANT Number(double number);
VARIANT Long(int number);
// A script variable the method writes into.
VARIANT Out(VARIANT* variable);

class ScriptClient {
  public:
    // Holds one reference of its own.
    explicit ScriptClient(IDispatch* object);
    // A new object of the class a ProgID names, as a script's CreateObject makes it; null when it
    // could not be made.
    static std::unique_ptr<ScriptClient> CreateObject(const wchar_t* progId);
    ~ScriptClient();
    ScriptClient(const ScriptClient&) = delete;
    ScriptClient& operator=(const ScriptClient&) = delete;

    // The method's status; -1 when the call itself failed (its HRESULT in LastError()).
    short Call(const wchar_t* method, std::vector<VARIANT> args);
    // The same by a dispatch id bound before (a script that binds once).
    short Call(DISPID method, std::vector<VARIANT> args);
    HRESULT LastError() const { return lastError_; }
    // The dispatch id the name binds to (DISPID_UNKNOWN when none).
    DISPID Bind(const wchar_t* method);
    IDispatch* Object() const { return object_; }

  private:
    IDispatch* object_;
    HRESULT lastError_ = S_OK;
};

// A script's variable: empty until a method writes it.
struct ScriptVariable {
    VARIANT value;
    ScriptVariable() { VariantInit(&value); }
    ~ScriptVariable() { VariantClear(&value); }
    ScriptVariable(const ScriptVariable&) = delete;
    ScriptVariable& operator=(const ScriptVariable&) = delete;
    double Number() const { return value.vt == VT_R8 ? value.dblVal : -12345.0; }
    CString Text() const { return value.vt == VT_BSTR && value.bstrVal ? CString(value.bstrVal) : CString(); }
};

}  // namespace jov::script::test
