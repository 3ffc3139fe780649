#pragma once
// CHotkeyHandler: the engine's global hot keys (Ctrl+Alt+Shift with a letter), which work
// whichever program has the focus. The owner adds its keys with their callbacks and starts the
// handler once; a listener thread with a hidden window of its own then holds the grabs and turns
// every key press into a call of the key's callback on that thread. Callbacks must only post to
// other threads. Destroying the handler stops the listener.
//
// Start and stop are serialised across the user's processes by a named mutex, awaited at most
// kMutexWaitMs; a listener that does not end within kStopWaitMs of the stop is left to end on
// its own (no thread can be killed safely), and the stop returns.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

class CHotkeyHandler {
  public:
    using Callback = std::function<long(std::int64_t)>;

    static constexpr WORD kModifiers = 7;  // MOD_ALT | MOD_CONTROL | MOD_SHIFT
    static constexpr DWORD kStopWaitMs = 3000;
    static constexpr DWORD kMutexWaitMs = 5000;
    // Start results.
    static constexpr int kRunning = 0;
    static constexpr int kNoWindowClass = 1;  // the display connection could not be opened
    static constexpr int kNoWindow = 2;
    static constexpr int kKeyNotRegistered = 4;
    // RemoveHotkey: the entry was never registered.
    static constexpr int kNotRegistered = 3;

    struct Entry {
        WORD modifiers = kModifiers;
        WORD key = 0;
        Callback callback;
        std::uint32_t atom = 0;
        bool free = false;
    };

    CHotkeyHandler();
    ~CHotkeyHandler();
    CHotkeyHandler(const CHotkeyHandler&) = delete;
    CHotkeyHandler& operator=(const CHotkeyHandler&) = delete;

    // Adds Ctrl+Alt+Shift+key; a key already in the table keeps its entry and callback. Returns
    // 0; the entry's index goes to *index.
    int AddHotkey(WORD key, Callback callback, int* index);
    // Starts the listener when it is not running and the table is not empty.
    void Start();
    // Marks the entry free (no longer dispatched, skipped by the stop's removal).
    void FreeEntry(int index);
    // Ungrabs one entry: 0, or kNotRegistered for an entry without atom.
    int RemoveHotkey(int index);
    // Ends the listener; the destructor does it too.
    void Stop();

    int GetResult() const { return m_nResult; }
    bool IsRunning() const { return m_bRunning; }
    bool HasListenerThread() const;
    std::vector<Entry> GetEntries() const;

    // The global atom's name of a combination: a fixed GUID text, "-" and modifiers * 65536 +
    // key as eight upper-case hexadecimal digits.
    static CString AtomName(WORD modifiers, WORD key);
    static const wchar_t* MutexName();

  private:
    struct Listener;

    bool AcquireMutex();
    void ReleaseMutex();
    static UINT ThreadProc(void* param);

    std::shared_ptr<Listener> m_listener;
    int m_nResult = 0;
    std::int64_t m_nCallbackParam = 0;
    bool m_bRunning = false;
    bool m_bShowWindow = false;
    void* m_pMutex = nullptr;  // CMutex* while start or stop holds it
};
