// DetectNorgateInstallation: whether the Norgate data updater is installed with the one
// data-access library version the bridge is built for; when it is, the bridge library is
// loaded and its loader kept.

#include "common/settings/registry_key.h"
#include "engine/settings/data_folders.h"
#include "engine/settings/file_version.h"
#include "engine/settings/global_options.h"
#include "platform/win/file_system.h"

using namespace jov::options;

namespace {

constexpr const wchar_t* kUpdaterKey = L"Software\\NDU\\norgate";
constexpr const wchar_t* kDataAccessLibrary = L"bin\\NorgateData.DataAccess.API.dll";

}  // namespace

void CGlobalOptions::DetectNorgateInstallation() {
    CRegistryKey key;
    if (!key.Open(kUpdaterKey, 0)) return;
    norgateInstalled_.store(key.ReadInt(L"nduInstalled", 0));
    const CString folder = key.ReadString(L"InstallPath", L"");
    norgateFolder_.Set(folder);
    if (folder.IsEmpty()) {
        norgateInstalled_.store(0);
        return;
    }
    const CString library = WithFinalSeparator(folder) + kDataAccessLibrary;
    const auto version = ReadFileVersion(jov::NativePath(library.GetString()));
    if (!version) {  // missing library, or one without version information
        norgateInstalled_.store(0);
        return;
    }
    if (version->Major() == 4 && version->Minor() == 2 && version->Build() == 2) {
        auto loader = std::make_unique<CPDUDLLLoader>();
        loader->SetFileName(CPDUDLLLoader::kLibraryName);
        loader->LoadDirect();  // the load count stays 0; a missing bridge shows on first lookup
        SetNorgateLoader(std::move(loader));
        norgateInstalled_.store(1);
        return;
    }
    SetNorgateVersionOk(false);
    norgateInstalled_.store(0);
}
