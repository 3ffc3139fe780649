#pragma once
// LoaderLink: the add-in library's binding to its loader (libjov2init.so). The loader's three
// exports are resolved once while the library loads: from the loader the process has already
// loaded (the host loads it first, as Excel starts the COM add-in before the add-in library), or
// else from the loader beside this library. Without a loader the library still works: it uses
// no RTD, answers every formula request with "#N/A" (the status text of a request without data)
// and leaves chart requests unanswered.

#include <filesystem>

#include "common/addin_seam/loader_interface.h"

class LoaderLink {
  public:
    // The binding made while the library loads.
    static void BindAtLoad();
    // Binds the loader at a path (loading it when needed); false when it cannot be loaded.
    static bool BindLibrary(const std::filesystem::path& library);
    // Forgets the binding (and gives back a loader this library loaded itself).
    static void Unbind();
    static bool IsBound();

    // The loader's functions, or their stand-ins without a loader.
    static int IsRtd(char* bridgeProgId, char* inprocProgId);
    static void DataRequest(FormulaRequest* request);
    static void ExcelConfigChanges(ChartSettingsRequest* request);
};
