#pragma once
// The class factory of the engine document: every creation opens a new document of the
// automation template (one document per client connection), and the engine's registry entries
// as a local server.

struct IClassFactory;
class CMultiDocTemplate;

IClassFactory* CreateEngineClassFactory(CMultiDocTemplate* engineTemplate);
// Writes the class id, the ProgID "jovEng1.Document" and this program as its local server.
void RegisterEngineServer();
// Finds Excel by automation and writes the version lines to the main status log; here Excel is
// not installed and the not-detected path runs.
void DetectExcelVersion(const class CString& programFolder, bool showWarning);
