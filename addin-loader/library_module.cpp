#include "addin-loader/library_module.h"

#include <filesystem>
#include <memory>

#include "addin-loader/addin_common.h"
#include "addin-loader/registry_helpers.h"
#include "common/settings/global_options_lite.h"
#include "platform/com/com_runtime.h"
#include "platform/excel/message_hook.h"
#include "platform/win/file_system.h"
#include "platform/win/library.h"
#include "platform/win/message_box.h"
#include "platform/win/messages.h"
#include "platform/win/mutex.h"
#include "platform/win/registry_key.h"

namespace {

std::unique_ptr<CGlobalOptionsLite>& Options() {
    static std::unique_ptr<CGlobalOptionsLite> options;
    return options;
}

constexpr const wchar_t* kBridgeProgIdForRegistration = L"jov2Bridge.Bridge";
constexpr const char* kBridgeProgramName = "jov2Bridge";
constexpr int kRegisterTimeoutMs = 10000;

CString GuidText(REFGUID guid) {
    wchar_t buffer[40] = {};
    StringFromGUID2(guid, buffer, 40);
    return CString(buffer);
}

int g_hook = 0;

// The objects made when the library loads.
struct LoadTimeObjects {
    LoadTimeObjects()
        : excelJov(RegisterWindowMessage(L"exceljov")),
          excelJovRtd(RegisterWindowMessage(L"exceljovrtd")),
          mutex(FALSE, L"jovExcel") {}
    UINT excelJov;
    UINT excelJovRtd;
    CMutex mutex;  // held open for the process's life; nothing else opens it
};

LoadTimeObjects& Objects() {
    static LoadTimeObjects objects;
    return objects;
}

// The default value of a key under HKEY_CLASSES_ROOT; empty when there is none.
CString ClassesKeyDefault(const CString& key) {
    CRegKey handle;
    CString value;
    if (handle.Open(HKEY_CLASSES_ROOT, key, KEY_READ) != ERROR_SUCCESS) return CString();
    if (handle.QueryStringValue(nullptr, value) != ERROR_SUCCESS) return CString();
    return value;
}

bool NamesExistingFile(const CString& path) {
    std::error_code ignored;
    return !path.IsEmpty() && std::filesystem::is_regular_file(jov::NativePath(path), ignored);
}

// What an installer would have registered, done by the loader's first start in a process: its
// own COM add-in class for this library, and the bridge beside it.
void RegisterOnFirstStart() {
    const CString library = LoaderLibraryPath();
    if (ClassesKeyDefault(CString(L"CLSID\\") + kConnectClsid + L"\\InprocServer32") != library)
        RegisterLoader(library);
    RegisterBridgeBeside(library);
}

}  // namespace

void RegisterBridgeBeside(const CString& libraryPath) {
    CLSID bridge{};
    const bool bridgeKnown =
        CLSIDFromProgID(kBridgeProgIdForRegistration, &bridge) == S_OK &&
        NamesExistingFile(ClassesKeyDefault(L"CLSID\\" + GuidText(bridge) + L"\\LocalServer32"));
    if (bridgeKnown) return;
    const std::filesystem::path program = jov::NativePath(libraryPath).parent_path() / kBridgeProgramName;
    std::error_code ignored;
    if (std::filesystem::exists(program, ignored))
        jov::RunProgramToEnd(program, {"/RegServer"}, kRegisterTimeoutMs);
}

CString LoaderLibraryPath() {
    static const int anchor = 0;
    return CString(jov::WidePath(jov::ModuleFileOf(&anchor)));
}

UINT ExcelJovMessage() { return Objects().excelJov; }

void StartLibrary() {
    Objects();
    if (Options()) return;
    // The library's calls through COM run in the host's single-threaded apartment, which the
    // host entered on this thread before loading the library.
    RegisterOnFirstStart();
    Options() = std::make_unique<CGlobalOptionsLite>();
    Options()->Initialize();
    TheAddin().SetOptions(Options().get());
}

CGlobalOptionsLite* LibraryOptions() { return Options().get(); }

void DeleteLibraryOptions() { Options().reset(); }

CallRtdFunction BindCallRtd(const CString& path, void** module) {
    HMODULE library = LoadLibrary(path);
    if (!library) return nullptr;
    auto callRtd = reinterpret_cast<CallRtdFunction>(GetProcAddress(library, kCallRtdExport));
    if (!callRtd) {
        FreeLibrary(library);
        return nullptr;
    }
    if (module) *module = library;
    return callRtd;
}

void RunBridgeTest(const CString& bridgeProgId) {
    CLSID clsid{};
    if (CLSIDFromProgID(bridgeProgId, &clsid) != S_OK) {
        AfxMessageBox(L"Fail 1\nPlease Close and Restart Excel", MB_OK);
        return;
    }
    IDispatch* bridge = nullptr;
    const bool created = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                          reinterpret_cast<void**>(&bridge)) == S_OK &&
                         bridge;
    if (bridge) bridge->Release();
    AfxMessageBox(created ? L"Test successful\nPlease Close and Restart Excel"
                          : L"Fail 2\nPlease Close and Restart Excel",
                  MB_OK);
}

UINT HelpNotOpenedMessage() {
    static const UINT message = RegisterWindowMessage(L"jov2initHelpNotOpened");
    return message;
}

void InstallExcelMessageHook(CAddinCommon* addin) {
    if (g_hook) return;
    const UINT message = ExcelJovMessage();
    const UINT helpNotOpened = HelpNotOpenedMessage();
    g_hook = jov::excel::InstallGetMessageHook([addin, message, helpNotOpened](const MSG& msg) {
        if (msg.message == message) addin->OnExcelMessage();
        if (msg.message == helpNotOpened && msg.hwnd == nullptr)
            TheAddin().OnHelpNotOpened(static_cast<int>(msg.wParam));
    });
}

void RemoveExcelMessageHook(CAddinCommon* addin) {
    (void)addin;
    if (g_hook) jov::excel::RemoveGetMessageHook(g_hook);
    g_hook = 0;
}
