#pragma once
// Freeing the quote records that a quote set dropped while its streaming thread still held
// them: each one the thread can let go of is taken out of the symbol lists, its windows are
// told, and it is deleted; the others wait for a later publish.

class CStreamSymbolLists;
class CStreamingThread;

// Returns how many records were freed; publishPending tells whether some still wait.
int RemoveDetachedQuotes(CStreamSymbolLists& lists, CStreamingThread& thread, bool& publishPending);
