#pragma once
// The COM library calls: apartments, class objects and object creation, in-process and local
// servers. See apartment.h for where calls run and connection.h for calls between processes.

#include <filesystem>

#include "platform/com/export.h"
#include "platform/com/interfaces.h"

// CoInitializeEx models.
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
inline constexpr DWORD COINIT_MULTITHREADED = 0x0;

// Class contexts.
inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
inline constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
inline constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
inline constexpr DWORD CLSCTX_ALL = CLSCTX_SERVER | CLSCTX_INPROC_HANDLER;

// CoRegisterClassObject: single use hands the class object to one client connection only,
// after which a new creation starts a new server process.
inline constexpr DWORD REGCLS_SINGLEUSE = 0;
inline constexpr DWORD REGCLS_MULTIPLEUSE = 1;
inline constexpr DWORD REGCLS_MULTI_SEPARATE = 2;

// RegisterActiveObject.
inline constexpr DWORD ACTIVEOBJECT_STRONG = 0x0;
inline constexpr DWORD ACTIVEOBJECT_WEAK = 0x1;

// The calling thread enters a single-threaded apartment (CoInitialize, CoInitializeEx with
// COINIT_APARTMENTTHREADED, OleInitialize) or the multithreaded one. S_FALSE when it already
// was in that apartment, RPC_E_CHANGED_MODE when in the other. Each success needs a matching
// CoUninitialize.
JOV_COM_API HRESULT CoInitialize(LPVOID pvReserved);
JOV_COM_API HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
JOV_COM_API void CoUninitialize();
JOV_COM_API HRESULT OleInitialize(LPVOID pvReserved);
JOV_COM_API void OleUninitialize();

// Makes a class object available. With CLSCTX_LOCAL_SERVER it listens for other processes of
// the user on the class's socket; its calls run in the calling thread's apartment.
// CO_E_OBJISREG when another process already serves the class.
JOV_COM_API HRESULT CoRegisterClassObject(REFCLSID rclsid, IUnknown* pUnk, DWORD dwClsContext, DWORD flags,
                                          LPDWORD lpdwRegister);
JOV_COM_API HRESULT CoRevokeClassObject(DWORD dwRegister);
// Stops offering this process's local classes to new clients (the server is ending).
JOV_COM_API HRESULT CoSuspendClassObjects();

// The class object: one registered by this process, else (CLSCTX_INPROC_SERVER) from the
// registered library's DllGetClassObject, else (CLSCTX_LOCAL_SERVER) from the process that
// serves the class, starting its registered executable with "-Embedding" when none does.
// REGDB_E_CLASSNOTREG when the class is registered for none of the contexts asked,
// CO_E_SERVER_EXEC_FAILURE when its server could not be started.
JOV_COM_API HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID pvReserved, REFIID riid,
                                     LPVOID* ppv);
JOV_COM_API HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid,
                                     LPVOID* ppv);

// ProgIDs (case-insensitive, registered under HKEY_CLASSES_ROOT) and class ids. A ProgID with a
// CurVer key names its current version's ProgID.
JOV_COM_API HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid);
JOV_COM_API HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID);

// Unloads in-process server libraries whose DllCanUnloadNow answers S_OK.
JOV_COM_API void CoFreeUnusedLibraries();
// Disconnects every other process from the object: their calls fail with RPC_E_DISCONNECTED.
JOV_COM_API HRESULT CoDisconnectObject(IUnknown* pUnk, DWORD dwReserved);

// The running-object table of the user's session, by class id.
JOV_COM_API HRESULT RegisterActiveObject(IUnknown* punk, REFCLSID rclsid, DWORD dwFlags, LPDWORD pdwRegister);
JOV_COM_API HRESULT RevokeActiveObject(DWORD dwRegister, LPVOID pvReserved);
JOV_COM_API HRESULT GetActiveObject(REFCLSID rclsid, LPVOID pvReserved, IUnknown** ppunk);

namespace jov::com {

// How long a creation waits for a local server that it started (30 s unless set).
JOV_COM_API void SetServerStartTimeout(int milliseconds);
// A server program that registers its class late in its start calls this early: meanwhile
// clients wait for it to serve the class instead of starting another server of it.
JOV_COM_API void AnnounceLocalServer(REFCLSID rclsid);
// The class object served by another process through its socket (no start, no registry).
JOV_COM_API HRESULT ConnectToClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);
// The program that a creation starts for a class: the registered LocalServer32 command.
JOV_COM_API HRESULT LocalServerPath(REFCLSID rclsid, std::filesystem::path& program);
// How many in-process server libraries COM holds loaded (CoFreeUnusedLibraries lets go of
// those whose DllCanUnloadNow answers S_OK; the loader may still keep their code mapped).
JOV_COM_API std::size_t InprocLibraryCount();

}  // namespace jov::com
