#pragma once
// Finds the installed Excel (version, bitness, file version) for the REGSERVER switch and the
// engine's diagnostics, and writes what it found to the main status log. Excel is asked through
// automation ("Excel.Application"); where no Excel is registered the not-detected path runs.

#include <functional>
#include <memory>

#include "platform/win/cstring.h"

// One automation connection to Excel's application object. Each call answers false when the
// property call raised an automation error.
class IExcelApplication {
  public:
    virtual ~IExcelApplication() = default;
    virtual bool SetVisible(bool visible) = 0;
    virtual bool GetVersion(CString& version) = 0;
    virtual bool GetPath(CString& path) = 0;
};

// Connects to "Excel.Application": null when it cannot be created. The engine installs the
// automation connector at start-up; without one Excel counts as not detected.
using ExcelConnector = std::function<std::unique_ptr<IExcelApplication>()>;
void SetExcelConnector(ExcelConnector connector);

// What the detection found.
struct ExcelDetection {
    bool detected = false;
    bool is64Bit = false;
    double version = 0.0;
    CString versionName;  // "Excel 2016 and later" ...
    CString fileVersion;  // "16.0.1.2", empty when unknown
    CString detectionText;
};

// The name of an Excel version number (whole part); 16 is refined by the Click-to-Run keys of
// the local machine.
CString NameExcelVersion(double version);

// Detects Excel and writes the version line, the engine's path, the detection text and, when
// the Excel found is not 64-bit, the advice line to the main status log. With showWarning a
// detected 32-bit Excel is reported in a message box first.
ExcelDetection DetectExcelVersion(const CString& programFolder, bool showWarning);
