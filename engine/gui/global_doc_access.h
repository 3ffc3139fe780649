#pragma once
// The engine's global document as the GUI thread's windows reach it (through the options), and
// its day-quote worker as the thread class whose quote sets the windows read.

class CDayQuoteThread;
class CGlobalDoc;

// The document (GetGlobalDocument), but null while it stops too (its workers may be going).
CGlobalDoc* GetRunningDoc();
// The document's day-quote worker, or null (no document, or no day quotes run).
CDayQuoteThread* GetDayQuoteThread(const CGlobalDoc* doc);
