#pragma once
// Engine options whose Norgate bridge is the fake library, as the installation check leaves
// them for an accepted Norgate installation (enabled, its folder known).

#include <memory>
#include <string>

#include "engine/settings/global_options.h"
#include "engine/settings/pdu_dll_loader.h"
#include "tests/support/norgate/fake_norgate_data.h"

class CFakeNorgateOptions : public CGlobalOptions {
  public:
    void UseFakeBridge() {
        auto loader = std::make_unique<CPDUDLLLoader>();
        const std::string library = CFakeNorgateData::LibraryFolder() + "/jovpdu.dll";
        loader->SetFileName(CString(std::wstring(library.begin(), library.end()).c_str()));
        loader->LoadDirect();
        SetNorgateLoader(std::move(loader));
        norgateInstalled_.store(1);
        norgateFolder_.Set(L"/opt/norgate");
    }
    // As on a machine without Norgate.
    void RemoveBridge() {
        SetNorgateLoader(nullptr);
        norgateInstalled_.store(0);
    }
};
