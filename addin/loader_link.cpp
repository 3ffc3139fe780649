#include "addin/loader_link.h"

#include <cstring>

#include "platform/win/cstring.h"
#include "platform/win/library.h"

namespace {

constexpr const wchar_t* kLoaderName = L"jov2init.dll";

struct Binding {
    IsRtdFunction isRtd = nullptr;
    DataRequestFunction dataRequest = nullptr;
    ExcelConfigChangesFunction excelConfigChanges = nullptr;
    HMODULE ownedModule = nullptr;  // a loader this library loaded itself
};

Binding binding;

void BindModule(HMODULE module) {
    binding.isRtd = reinterpret_cast<IsRtdFunction>(GetProcAddress(module, kIsRtdExport));
    binding.dataRequest = reinterpret_cast<DataRequestFunction>(GetProcAddress(module, kDataRequestExport));
    binding.excelConfigChanges =
        reinterpret_cast<ExcelConfigChangesFunction>(GetProcAddress(module, kExcelConfigChangesExport));
}

HMODULE Load(const std::filesystem::path& library) {
    CString path(library.string());
    HMODULE module = GetModuleHandle(path);
    if (module) return module;
    module = LoadLibrary(path);
    binding.ownedModule = module;
    return module;
}

}  // namespace

void LoaderLink::BindAtLoad() {
    Unbind();
    if (HMODULE loaded = GetModuleHandle(kLoaderName)) {
        BindModule(loaded);
        return;
    }
    std::filesystem::path own = jov::ModuleFileOf(reinterpret_cast<const void*>(&LoaderLink::BindAtLoad));
    if (own.empty()) return;
    std::filesystem::path beside = own.parent_path() / jov::SharedLibraryFileName(kLoaderName);
    std::error_code ec;
    if (std::filesystem::exists(beside, ec)) BindLibrary(beside);
}

bool LoaderLink::BindLibrary(const std::filesystem::path& library) {
    Unbind();
    HMODULE module = Load(library);
    if (!module) return false;
    BindModule(module);
    return true;
}

void LoaderLink::Unbind() {
    if (binding.ownedModule) FreeLibrary(binding.ownedModule);
    binding = {};
}

bool LoaderLink::IsBound() { return binding.dataRequest != nullptr; }

int LoaderLink::IsRtd(char* bridgeProgId, char* inprocProgId) {
    if (binding.isRtd) return binding.isRtd(bridgeProgId, inprocProgId);
    if (bridgeProgId) bridgeProgId[0] = '\0';
    if (inprocProgId) inprocProgId[0] = '\0';
    return 0;
}

void LoaderLink::DataRequest(FormulaRequest* request) {
    if (binding.dataRequest) {
        binding.dataRequest(request);
        return;
    }
    // No loader, so no engine: the request has no data.
    if (request) request->SetAnswerText(L"#N/A");
}

void LoaderLink::ExcelConfigChanges(ChartSettingsRequest* request) {
    // Without the loader there is no connection to Excel's object model: the record keeps error
    // 0 and an empty message, as when the loader has none either.
    if (binding.excelConfigChanges) binding.excelConfigChanges(request);
}
