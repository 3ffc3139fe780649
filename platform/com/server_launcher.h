#pragma once
// Starts a local server's program for a creation and waits until it serves the class.

#include <filesystem>

#include "platform/com/export.h"
#include "platform/com/guid.h"
#include "platform/com/local_socket.h"

namespace jov::com {

// Starts the program with "-Embedding" as its own process (not a child of the caller: it
// outlives it) and waits until the server accepts a connection on the socket of this start, the
// program ends, or the deadline passes. The socket of this start is named to the server in its
// environment, so that no other client takes the server before the one that started it (a
// single-use server serves one client only). CO_E_SERVER_EXEC_FAILURE when it could not be started,
// CO_E_SERVER_STOPPING when it ended before this caller reached it (other clients may have used it and let it
// end, or it never served the class), RPC_E_TIMEOUT at the deadline. Its standard input is /dev/null, its
// output and error go to "<program name>.log" in the data folder, and it inherits no other descriptor of the
// caller.
JOV_COM_API HRESULT LaunchLocalServer(const std::filesystem::path& program, REFCLSID clsid, net::Deadline deadline,
                          net::UniqueFd& connected);

// In a server process: the socket on which the client that started it waits for the class
// (empty when this process was not started for that class).
JOV_COM_API std::filesystem::path LaunchSocketOf(REFCLSID clsid);

}  // namespace jov::com
