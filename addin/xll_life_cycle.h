#pragma once
// The XLL life cycle: from the moment the library is mapped into Excel's process until it is
// unloaded. Load asks the loader once whether RTD is used, allocates the thread-local index of
// the return slots and builds the formula registry; Excel then opens the add-in (xlAutoOpen,
// or the Add-in Manager's calls), which probes Excel's version, chooses the calling convention
// and registers every formula, and closes it (xlAutoClose), which unregisters them.

#include "platform/excel/xlcall.h"
#include "platform/win/app.h"
#include "platform/win/win_types.h"

// The library's application object: it builds the formula registry when the library starts and
// deletes it when the library goes.
class Cjov2App : public CWinApp {
  public:
    Cjov2App() = default;
    ~Cjov2App() override;

    // Sets TRUE and FALSE for xlfVolatile and builds the registry (null when out of memory).
    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};

extern Cjov2App theApp;

// The library's process attach / detach: the thread-local index of the return slots. 0 when no
// index can be had (the library then cannot load).
int DllMainLvr(HINSTANCE module, DWORD reason, LPVOID reserved);

// The whole load and unload sequence of the library, as its start-up and shutdown run it.
void Jov2LibraryLoad();
void Jov2LibraryUnload();

// Asks Excel for its version and chooses the calling convention.
void ProbeExcelVersion();
// The open sequence of xlAutoOpen, xlAutoAdd and the Add-in Manager information calls.
void OpenAddin();

extern "C" {
int xlAutoOpen();
int xlAutoClose();
int xlAutoAdd();
int xlAutoRemove();
LPXLOPER xlAddInManagerInfo(LPXLOPER action);
LPXLOPER12 xlAddInManagerInfo12(LPXLOPER12 action);
}
