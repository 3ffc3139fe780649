#pragma once
// The add-in's code linked into a test program and driven by the host of platform/excel as Excel
// drives the library: the fake loader is loaded first, the library's start-up runs, and the host
// takes the linked code as its add-in, with the test's own entry points registered as worksheet
// functions.

#include <map>
#include <memory>
#include <string>

#include "addin/addin_state.h"
#include "addin/xll_life_cycle.h"
#include "addin/xloper_functions.h"
#include "common/addin_seam/loader_interface.h"
#include "platform/excel/excel_host.h"
#include "platform/win/library.h"

namespace jov::test {

struct FakeLoader {
    HMODULE module = nullptr;
    void (*setRtd)(int, const char*, const char*) = nullptr;
    void (*setVolatile)(int) = nullptr;
    void (*setUseBridge)(int) = nullptr;
    void (*setHandler)(void (*)(FormulaRequest*)) = nullptr;
    int (*requestCount)() = nullptr;

    // Loads the fake loader as the host would, before the add-in.
    bool Load() {
        module = LoadLibrary(CString(FAKE_LOADER_PATH));
        if (!module) return false;
        setRtd = reinterpret_cast<decltype(setRtd)>(GetProcAddress(module, "FakeLoaderSetRtd"));
        setVolatile =
            reinterpret_cast<decltype(setVolatile)>(GetProcAddress(module, "FakeLoaderSetVolatile"));
        setUseBridge =
            reinterpret_cast<decltype(setUseBridge)>(GetProcAddress(module, "FakeLoaderSetUseBridge"));
        setHandler = reinterpret_cast<decltype(setHandler)>(GetProcAddress(module, "FakeLoaderSetHandler"));
        requestCount =
            reinterpret_cast<decltype(requestCount)>(GetProcAddress(module, "FakeLoaderRequestCount"));
        return setRtd && setVolatile && setUseBridge && setHandler && requestCount;
    }
};

class LinkedAddin {
  public:
    // Starts the library (the loader's RTD answer is read now) and attaches it to a new host
    // playing the given Excel version.
    LinkedAddin(const std::string& excelVersion, std::map<std::string, void*> entryPoints) {
        excel::ExcelHost::Options options;
        options.excelVersion = excelVersion;
        host = std::make_unique<excel::ExcelHost>(options);
        Jov2LibraryLoad();
        entryPoints["SetExcel12EntryPt"] = reinterpret_cast<void*>(&SetExcel12EntryPt);
        entryPoints["xlAutoFree"] = reinterpret_cast<void*>(&xlAutoFree);
        entryPoints["xlAutoFree12"] = reinterpret_cast<void*>(&xlAutoFree12);
        entryPoints["xlAutoOpen"] = reinterpret_cast<void*>(&xlAutoOpen);
        entryPoints["xlAutoClose"] = reinterpret_cast<void*>(&xlAutoClose);
        exports_ = std::move(entryPoints);
        host->AttachLinkedAddin("linked-jov2", [this](const char* name) -> void* {
            auto it = exports_.find(name);
            return it == exports_.end() ? nullptr : it->second;
        });
        // As the version probe at opening would choose.
        excel12Mode = host->Excel12();
    }
    ~LinkedAddin() {
        host.reset();
        Jov2LibraryUnload();
        excel12Mode = false;
        addinOpen = false;
    }
    LinkedAddin(const LinkedAddin&) = delete;
    LinkedAddin& operator=(const LinkedAddin&) = delete;

    excel::ExcelValue Evaluate(int row, const std::string& formula) {
        return host->Evaluate(host->CellAt(row, 0), formula);
    }

    std::unique_ptr<excel::ExcelHost> host;

  private:
    std::map<std::string, void*> exports_;
};

}  // namespace jov::test
