// The callee's side of a call: runs an operation on an exported interface and writes the reply.

#include <cstring>
#include <memory>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/com/connection.h"
#include "platform/com/dual_interfaces.h"
#include "platform/com/variant.h"

namespace jov::com {
namespace {

using protocol::FrameKind;
using protocol::Op;

constexpr HRESULT kMalformed = RPC_E_INVALID_DATAPACKET;

// The reply frame, built in a per-thread buffer once the callee has returned.
class ReplyFrame {
  public:
    explicit ReplyFrame(std::uint32_t callId) : buffer_(Buffer()), writer_(buffer_) {
        buffer_.clear();
        writer_.U32(0);
        writer_.U8(static_cast<std::uint8_t>(FrameKind::Reply));
        writer_.U32(callId);
        writer_.I32(0);
    }
    wire::Writer& Body() { return writer_; }
    // The result and, when it failed to encode, no body.
    const std::vector<std::uint8_t>& Finish(HRESULT hr, HRESULT encoding) {
        if (FAILED(encoding)) {
            buffer_.resize(kHeader);
            hr = encoding;
        }
        const std::uint32_t length = static_cast<std::uint32_t>(buffer_.size() - 4);
        std::memcpy(buffer_.data(), &length, 4);
        std::memcpy(buffer_.data() + 9, &hr, 4);
        return buffer_;
    }

  private:
    static constexpr std::size_t kHeader = 13;
    static std::vector<std::uint8_t>& Buffer() {
        thread_local std::vector<std::uint8_t> buffer;
        return buffer;
    }
    std::vector<std::uint8_t>& buffer_;
    wire::Writer writer_;
};

bool IsDispatchShaped(REFIID iid) {
    return iid != IID_IUnknown && iid != IID_IClassFactory && iid != IID_IConnectionPointContainer &&
           iid != IID_IConnectionPoint;
}

// Storage for the arguments of one call; up to kInline without allocating.
class Arguments {
  public:
    static constexpr std::size_t kInline = 16;
    explicit Arguments(std::size_t n) : n_(n) {
        if (n > kInline) {
            heapSlots_ = std::make_unique<wire::ArgumentSlot[]>(n);
            heapArgs_.resize(n);
        }
    }
    wire::ArgumentSlot& Slot(std::size_t i) { return n_ > kInline ? heapSlots_[i] : slots_[i]; }
    VARIANT* Args() { return n_ > kInline ? heapArgs_.data() : args_; }

  private:
    std::size_t n_;
    wire::ArgumentSlot slots_[kInline];
    VARIANT args_[kInline];
    std::unique_ptr<wire::ArgumentSlot[]> heapSlots_;
    std::vector<VARIANT> heapArgs_;
};

}  // namespace

void Connection::RunCall(std::vector<std::uint8_t>& frame, bool apartmentGone) {
    wire::Reader in(frame.data(), frame.size());
    std::uint8_t kind = 0, opByte = 0;
    std::uint32_t callId = 0, ipid = 0;
    in.U8(kind);
    in.U32(callId);
    in.U32(ipid);
    in.U8(opByte);
    if (apartmentGone) {
        Reply(callId, RPC_E_DISCONNECTED, nullptr);
        return;
    }
    IID iid{};
    IUnknown* itf = FindExport(ipid, &iid);
    if (!itf) {
        Reply(callId, RPC_E_DISCONNECTED, nullptr);
        return;
    }
    // The calls the object makes meanwhile may need to know whether this caller is still there.
    struct ServedCaller {
        Connection* previous;
        ~ServedCaller() { SwapServedCaller(previous); }
    } served{SwapServedCaller(this)};
    const Op op = static_cast<Op>(opByte);
    const bool moreCallsFollow = static_cast<FrameKind>(kind) == FrameKind::CallWithMore;
    HRESULT hr = S_OK;

    switch (op) {
        case Op::QueryInterface: {
            GUID wanted{};
            if (!in.Guid(wanted) || !in.AtEnd()) {
                hr = kMalformed;
                break;
            }
            IUnknown* p = nullptr;
            hr = itf->QueryInterface(wanted, reinterpret_cast<void**>(&p));
            ReplyFrame reply(callId);
            HRESULT enc = S_OK;
            if (SUCCEEDED(hr)) {
                enc = WriteInterface(reply.Body(), p, wanted);
                p->Release();
            }
            if (!WriteFrame(reply.Finish(hr, enc))) Fail();
            itf->Release();
            return;
        }

        case Op::Invoke: {
            if (!IsDispatchShaped(iid)) {
                hr = E_NOINTERFACE;
                break;
            }
            std::int32_t dispid = 0;
            std::uint32_t lcid = 0;
            std::uint16_t flags = 0, cArgs = 0, cNamed = 0;
            std::uint8_t want = 0;
            if (!in.I32(dispid) || !in.U32(lcid) || !in.U16(flags) || !in.U8(want) || !in.U16(cArgs) ||
                !in.U16(cNamed) || cNamed > cArgs || want > 3 || in.Remaining() < cNamed * 4u + cArgs * 2u) {
                hr = kMalformed;
                break;
            }
            std::vector<DISPID> named(cNamed);
            for (auto& id : named) in.I32(id);
            Arguments args(cArgs);
            for (std::uint16_t i = 0; i < cArgs && SUCCEEDED(hr); ++i)
                hr = args.Slot(i).Read(in, this, args.Args()[i]);
            if (SUCCEEDED(hr) && !in.AtEnd()) hr = kMalformed;
            if (FAILED(hr)) break;

            DISPPARAMS params{args.Args(), cNamed ? named.data() : nullptr, cArgs, cNamed};
            VARIANT result;
            VariantInit(&result);
            EXCEPINFO excep{};
            UINT argErr = 0;
            VARIANT* resultPtr = (want & 1) ? &result : nullptr;
            if (const DualInterfaceMarshaler* dual = FindDualInterface(iid))
                hr = dual->invokeStub(itf, dispid, flags, &params, resultPtr, &excep, &argErr);
            else
                hr = static_cast<IDispatch*>(itf)->Invoke(dispid, IID_NULL, lcid, flags, &params, resultPtr,
                                                          (want & 2) ? &excep : nullptr, &argErr);

            ReplyFrame reply(callId);
            wire::Writer& w = reply.Body();
            HRESULT enc = S_OK;
            w.U8(resultPtr ? 1 : 0);
            if (resultPtr) enc = w.Variant(result, this);
            std::uint16_t written = 0;
            for (std::uint16_t i = 0; i < cArgs; ++i) written += args.Slot(i).IsReference() ? 1 : 0;
            w.U16(written);
            for (std::uint16_t i = 0; i < cArgs && SUCCEEDED(enc); ++i) {
                if (!args.Slot(i).IsReference()) continue;
                w.U16(i);
                enc = args.Slot(i).WriteBack(w, args.Args()[i], this);
            }
            if (hr == DISP_E_EXCEPTION) {
                if (excep.pfnDeferredFillIn) excep.pfnDeferredFillIn(&excep);
                w.U16(excep.wCode);
                w.I32(excep.scode);
                w.U32(excep.dwHelpContext);
                w.Text(excep.bstrSource);
                w.Text(excep.bstrDescription);
                w.Text(excep.bstrHelpFile);
            }
            SysFreeString(excep.bstrSource);
            SysFreeString(excep.bstrDescription);
            SysFreeString(excep.bstrHelpFile);
            w.U32(argErr);
            VariantClear(&result);
            if (!SendReply(reply.Finish(hr, enc), moreCallsFollow)) Fail();
            itf->Release();
            return;
        }

        case Op::GetIDsOfNames: {
            if (!IsDispatchShaped(iid)) {
                hr = E_NOINTERFACE;
                break;
            }
            std::uint32_t lcid = 0;
            std::uint16_t n = 0;
            if (!in.U32(lcid) || !in.U16(n) || n == 0 || in.Remaining() < n * 4u) {
                hr = kMalformed;
                break;
            }
            std::vector<jov::com::UniqueBstr> names(n);
            std::vector<LPOLESTR> raw(n);
            for (std::uint16_t i = 0; i < n && SUCCEEDED(hr); ++i) {
                hr = in.Text(*names[i].Out());
                raw[i] = names[i].Get() ? names[i].Get() : const_cast<LPOLESTR>(L"");
            }
            if (SUCCEEDED(hr) && !in.AtEnd()) hr = kMalformed;
            if (FAILED(hr)) break;
            std::vector<DISPID> ids(n, DISPID_UNKNOWN);
            hr = static_cast<IDispatch*>(itf)->GetIDsOfNames(IID_NULL, raw.data(), n, lcid, ids.data());
            ReplyFrame reply(callId);
            for (DISPID id : ids) reply.Body().I32(id);
            if (!WriteFrame(reply.Finish(hr, S_OK))) Fail();
            itf->Release();
            return;
        }

        case Op::CreateInstance: {
            GUID wanted{};
            if (iid != IID_IClassFactory) {
                hr = E_NOINTERFACE;
                break;
            }
            if (!in.Guid(wanted) || !in.AtEnd()) {
                hr = kMalformed;
                break;
            }
            IUnknown* p = nullptr;
            hr = static_cast<IClassFactory*>(itf)->CreateInstance(nullptr, wanted,
                                                                  reinterpret_cast<void**>(&p));
            ReleaseCreationLock();
            ReplyFrame reply(callId);
            HRESULT enc = S_OK;
            if (SUCCEEDED(hr) && p) {
                enc = WriteInterface(reply.Body(), p, wanted);
                p->Release();
            } else if (SUCCEEDED(hr)) {
                hr = E_UNEXPECTED;
            }
            if (!WriteFrame(reply.Finish(hr, enc))) Fail();
            itf->Release();
            return;
        }

        case Op::LockServer: {
            std::uint8_t lock = 0;
            if (iid != IID_IClassFactory) {
                hr = E_NOINTERFACE;
            } else if (!in.U8(lock) || lock > 1 || !in.AtEnd()) {
                hr = kMalformed;
            } else {
                hr = static_cast<IClassFactory*>(itf)->LockServer(lock);
                if (SUCCEEDED(hr)) CountServerLock(itf, lock != 0);
            }
            break;
        }

        case Op::FindConnectionPoint: {
            GUID wanted{};
            if (iid != IID_IConnectionPointContainer) {
                hr = E_NOINTERFACE;
                break;
            }
            if (!in.Guid(wanted) || !in.AtEnd()) {
                hr = kMalformed;
                break;
            }
            IConnectionPoint* point = nullptr;
            hr = static_cast<IConnectionPointContainer*>(itf)->FindConnectionPoint(wanted, &point);
            ReplyFrame reply(callId);
            HRESULT enc = S_OK;
            if (SUCCEEDED(hr) && point) {
                enc = WriteInterface(reply.Body(), point, IID_IConnectionPoint);
                point->Release();
            }
            if (!WriteFrame(reply.Finish(hr, enc))) Fail();
            itf->Release();
            return;
        }

        case Op::Advise: {
            if (iid != IID_IConnectionPoint) {
                hr = E_NOINTERFACE;
                break;
            }
            IUnknown* sink = nullptr;
            hr = ReadInterface(in, IID_IUnknown, &sink);
            if (SUCCEEDED(hr) && !in.AtEnd()) hr = kMalformed;
            if (FAILED(hr)) {
                if (sink) sink->Release();
                break;
            }
            DWORD cookie = 0;
            hr = static_cast<IConnectionPoint*>(itf)->Advise(sink, &cookie);
            sink->Release();
            ReplyFrame reply(callId);
            reply.Body().U32(cookie);
            if (!WriteFrame(reply.Finish(hr, S_OK))) Fail();
            itf->Release();
            return;
        }

        case Op::Unadvise: {
            std::uint32_t cookie = 0;
            if (iid != IID_IConnectionPoint)
                hr = E_NOINTERFACE;
            else if (!in.U32(cookie) || !in.AtEnd())
                hr = kMalformed;
            else
                hr = static_cast<IConnectionPoint*>(itf)->Unadvise(cookie);
            break;
        }

        case Op::GetConnectionInterface: {
            if (iid != IID_IConnectionPoint) {
                hr = E_NOINTERFACE;
                break;
            }
            IID point{};
            hr = static_cast<IConnectionPoint*>(itf)->GetConnectionInterface(&point);
            ReplyFrame reply(callId);
            reply.Body().Guid(point);
            if (!WriteFrame(reply.Finish(hr, S_OK))) Fail();
            itf->Release();
            return;
        }

        case Op::GetConnectionPointContainer: {
            if (iid != IID_IConnectionPoint) {
                hr = E_NOINTERFACE;
                break;
            }
            IConnectionPointContainer* container = nullptr;
            hr = static_cast<IConnectionPoint*>(itf)->GetConnectionPointContainer(&container);
            ReplyFrame reply(callId);
            HRESULT enc = S_OK;
            if (SUCCEEDED(hr) && container) {
                enc = WriteInterface(reply.Body(), container, IID_IConnectionPointContainer);
                container->Release();
            }
            if (!WriteFrame(reply.Finish(hr, enc))) Fail();
            itf->Release();
            return;
        }

        default:
            hr = kMalformed;
            break;
    }
    itf->Release();
    Reply(callId, hr, nullptr);
}

}  // namespace jov::com
