#pragma once
// The frames of a local-server connection. Every frame is a 32-bit payload length and the
// payload; the payload starts with its kind:
//   Call     u32 call id, u32 target interface id (0: the bootstrap object), u8 operation, body
//   CallWithMore  a Call written together with more calls after it (see Connection::CallBatch):
//            its reply may wait to go out with theirs
//   Reply    u32 call id, i32 HRESULT, body (when the operation has one)
//   Release  u32 count, then count x (u32 interface id, u32 references): one-way
// Interface ids (ipids) name interfaces exported by the frame's receiver for Call and Release.
// A reference to an interface travels as u8 side (0: exported by the sender, 1: one of the
// receiver's own), u32 object id, u32 ipid and the IID; each reference sent counts one remote
// reference that the receiver gives back with Release.

#include <cstdint>

namespace jov::com::protocol {

inline constexpr std::uint32_t kMagic = 0x4D4F434A;  // "JCOM"
inline constexpr std::uint16_t kVersion = 2;
inline constexpr std::uint32_t kMaxFrame = 64u << 20;
inline constexpr std::uint32_t kBootstrapIpid = 0;

enum class FrameKind : std::uint8_t { Call = 1, Reply = 2, Release = 3, CallWithMore = 4 };

enum class Op : std::uint8_t {
    // Bootstrap object (ipid 0): u32 magic, u16 version, u8 target, then the class id or name.
    Bootstrap = 1,
    QueryInterface = 2,                // IID -> reference
    Invoke = 3,                        // see stub.cpp
    GetIDsOfNames = 4,                 // u32 lcid, u16 n, n texts -> n dispids
    CreateInstance = 5,                // IID -> reference
    LockServer = 6,                    // u8 lock
    FindConnectionPoint = 7,           // IID -> reference
    Advise = 8,                        // reference to the sink -> u32 cookie
    Unadvise = 9,                      // u32 cookie
    GetConnectionInterface = 10,       // -> IID
    GetConnectionPointContainer = 11,  // -> reference
};

enum class BootstrapTarget : std::uint8_t { ClassObject = 1, RunningObject = 2 };

enum class ReferenceSide : std::uint8_t { SenderExport = 0, ReceiverOwn = 1 };

}  // namespace jov::com::protocol
