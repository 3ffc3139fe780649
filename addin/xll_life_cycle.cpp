/*
 * Takes the library from load to unload and answers the calls Excel makes to open, close, add and
 * describe the add-in. Loading binds the loader before asking it about RTD, then takes the
 * thread-local index, then builds the registry; unloading gives back the index, the registry and
 * last the binding. The calls that open the add-in go through OpenAddin, which probes the version
 * before it registers. The flag addinOpen records that registration succeeded, and closing and
 * removing do nothing without it.
 */
#include "addin/xll_life_cycle.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "addin/addin_state.h"
#include "addin/formula_registration.h"
#include "addin/formula_registry.h"
#include "addin/loader_link.h"
#include "addin/return_slots.h"
#include "addin/xl_oper_pair.h"
#include "addin/xloper_functions.h"
#include "platform/win/thread_local_storage.h"

// Built before the library's start-up runs, which calls its InitInstance.
Cjov2App theApp __attribute__((init_priority(1000)));

BEGIN_MESSAGE_MAP(Cjov2App, CWinApp)
END_MESSAGE_MAP()

Cjov2App::~Cjov2App() {
    delete formulaRegistry;
    formulaRegistry = nullptr;
}

BOOL Cjov2App::InitInstance() {
    CWinApp::InitInstance();
    xlTrue = {};
    xlTrue.xltype = xltypeBool;
    xlTrue.val.xbool = 1;
    xlFalse = {};
    xlFalse.xltype = xltypeBool;
    xlFalse.val.xbool = 0;
    delete formulaRegistry;
    try {
        formulaRegistry = new FormulaRegistry();
    } catch (const std::bad_alloc&) {
        // The old registry is already deleted at this point, so without this the pointer would
        // keep its address.
        formulaRegistry = nullptr;
    }
    return TRUE;
}

int DllMainLvr(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        returnSlotIndex = TlsAlloc();
        return returnSlotIndex == TLS_OUT_OF_INDEXES ? 0 : 1;
    }
    if (reason == DLL_PROCESS_DETACH && returnSlotIndex != TLS_OUT_OF_INDEXES) {
        // The threads' blocks would outlive their index; give them back with the index.
        ReleaseAllReturnSlots();
        TlsFree(returnSlotIndex);
        returnSlotIndex = TLS_OUT_OF_INDEXES;
    }
    return 1;
}

void Jov2LibraryLoad() {
    std::memset(bridgeProgId, 0, sizeof bridgeProgId);
    std::memset(inprocProgId, 0, sizeof inprocProgId);
    LoaderLink::BindAtLoad();
    rtdEnabled = LoaderLink::IsRtd(bridgeProgId, inprocProgId) != 0;
    // Forces an end on both texts, whatever IsRtd wrote into the buffers.
    bridgeProgId[kRtdProgIdBufferSize - 1] = '\0';
    inprocProgId[kRtdProgIdBufferSize - 1] = '\0';
    DllMainLvr(nullptr, DLL_PROCESS_ATTACH, nullptr);
    theApp.InitInstance();
}

void Jov2LibraryUnload() {
    DllMainLvr(nullptr, DLL_PROCESS_DETACH, nullptr);
    delete formulaRegistry;
    // The destructor of theApp deletes the same pointer; cleared, it makes that delete do nothing.
    formulaRegistry = nullptr;
    LoaderLink::Unbind();
}

void ProbeExcelVersion() {
    XLOPER version{};
    XLOPER which{};
    which.xltype = xltypeInt;
    which.val.w = 2;  // the version number of Excel, as text
    if (Excel4(xlfGetWorkspace, &version, 1, &which) != xlretSuccess) return;
    if ((version.xltype & ~(xlbitXLFree | xlbitDLLFree)) == xltypeStr) {
        XlOperPair pair(&version);
        char* text = excel12Mode ? Xloper12ToText(&pair.oper12) : XloperToText(&pair.oper);
        // strtol stops at the point: "16.0" gives 16 and so Excel 12 mode, "11.0" gives 11 and the
        // older form. A null text counts as 0.
        excelMajorVersion = text ? static_cast<int>(std::strtol(text, nullptr, 10)) : 0;
        std::free(text);
        excel12Mode = excelMajorVersion > 11;
    }
    // Excel allocated this result. The pair only borrowed it and is gone by now, so it can be
    // released.
    Excel4(xlFree, nullptr, 1, &version);
}

void OpenAddin() {
    // Several entry points may be the first to run, so a repeated open must not register the
    // formulas twice.
    if (addinOpen) return;
    ProbeExcelVersion();
    if (RegisterFormulas()) {
        addinOpen = true;
    } else {
        // A registration that stopped early leaves the add-in closed, with nothing registered,
        // so that the next open tries again.
        UnregisterFormulas();
    }
}

extern "C" int xlAutoOpen() {
    OpenAddin();
    return 1;
}

extern "C" int xlAutoClose() {
    if (!addinOpen) return 1;
    UnregisterFormulas();
    addinOpen = false;
    return 1;
}

extern "C" int xlAutoAdd() {
    OpenAddin();
    XlOperPair message("jov Formulae 2.0");
    message.Alert(2);
    return 1;
}

// Only tells the user; the formulas stay registered until xlAutoClose runs.
extern "C" int xlAutoRemove() {
    if (!addinOpen) return 1;
    XlOperPair message("Add-in has been removed");
    message.Alert(2);
    return 1;
}

extern "C" LPXLOPER xlAddInManagerInfo(LPXLOPER action) {
    OpenAddin();
    XlOperPair requested(action);
    // Action 1 asks for the add-in's name; any other gets the error value.
    if (requested.AsInt() != 1) return &xlValueError;
    XlOperPair name("jov Formulae");
    return name.ReturnXloper();
}

extern "C" LPXLOPER12 xlAddInManagerInfo12(LPXLOPER12 action) {
    OpenAddin();
    XlOperPair requested(action);
    if (requested.AsInt() != 1) return &xlValueError12;
    XlOperPair name("jov Formulae");
    return name.ReturnXloper12();
}
