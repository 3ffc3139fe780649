// A local-server connection's frame payloads as the receiving side decodes them: results and
// array elements (by value), call arguments (into argument slots, written back after the call),
// by-reference results into a caller's storage, and texts. Nothing read may leak or crash.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "platform/com/wire_format.h"

namespace {

using jov::com::wire::ArgumentSlot;
using jov::com::wire::ObjectMarshaler;
using jov::com::wire::Reader;
using jov::com::wire::Writer;

// Object references are read as their id and refused: no connection stands behind them here.
class RefusingMarshaler : public ObjectMarshaler {
  public:
    HRESULT WriteInterface(Writer& out, IUnknown*, REFIID) override {
        out.U32(0);
        return S_OK;
    }
    HRESULT ReadInterface(Reader& in, REFIID, IUnknown** object) override {
        *object = nullptr;
        std::uint32_t id = 0;
        if (!in.U32(id)) return RPC_E_INVALID_DATAPACKET;
        return id == 0 ? S_OK : E_NOINTERFACE;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    RefusingMarshaler marshaler;
    Reader in(data + 1, size - 1);
    switch (data[0] % 4) {
        case 0: {  // a result
            VARIANT value;
            VariantInit(&value);
            if (SUCCEEDED(in.Variant(value, &marshaler))) {
                std::vector<std::uint8_t> bytes;
                Writer out(bytes);
                out.Variant(value, &marshaler);
            }
            VariantClear(&value);
            break;
        }
        case 1: {  // the arguments of a call, each into its slot and written back
            ArgumentSlot slots[4];
            for (ArgumentSlot& slot : slots) {
                VARIANT arg;
                VariantInit(&arg);
                if (FAILED(slot.Read(in, &marshaler, arg))) break;
                std::vector<std::uint8_t> bytes;
                Writer out(bytes);
                slot.WriteBack(out, arg, &marshaler);
            }
            break;
        }
        case 2: {  // by-reference values sent back into a caller's storage of each shape
            double number = 0;
            BSTR text = nullptr;
            VARIANT inner;
            VariantInit(&inner);
            VARIANT targets[3];
            for (VARIANT& target : targets) VariantInit(&target);
            targets[0].vt = VT_R8 | VT_BYREF;
            targets[0].pdblVal = &number;
            targets[1].vt = VT_BSTR | VT_BYREF;
            targets[1].pbstrVal = &text;
            targets[2].vt = VT_VARIANT | VT_BYREF;
            targets[2].pvarVal = &inner;
            for (VARIANT& target : targets)
                if (FAILED(in.VariantInto(target, &marshaler))) break;
            SysFreeString(text);
            VariantClear(&inner);
            break;
        }
        default: {  // texts
            BSTR text = nullptr;
            if (SUCCEEDED(in.Text(text))) SysFreeString(text);
            std::string utf8;
            in.Utf8(utf8);
            break;
        }
    }
    return 0;
}
