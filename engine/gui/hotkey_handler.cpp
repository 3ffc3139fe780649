#include "engine/gui/hotkey_handler.h"

#include <atomic>
#include <mutex>

#include "engine/core/status_log_map.h"
#include "engine/core/status_logs.h"
#include "platform/ui/hot_key_connection.h"
#include "platform/win/event.h"
#include "platform/win/message_map.h"
#include "platform/win/mutex.h"
#include "platform/win/text_convert.h"
#include "platform/win/win_thread.h"
#include "platform/win/window.h"

namespace {

constexpr const wchar_t* kAtomPrefix = L"5C1D3E0A-7B42-4F8E-9A61-2D4B8C0E7F13";
constexpr const wchar_t* kMutexName = L"{8E2A6F14-3C57-4B09-A1D8-6F0B92C4E735}";
constexpr const wchar_t* kWindowTitle = L"CHotkeyHandlerWindow";
// Asks the listener window to end its thread's loop. Posted, never sent: a listener stuck in a
// callback must not hold the stopping thread.
constexpr UINT kEndListener = WM_APP + 0x131;

// The listener thread's hidden window: its procedure ends the loop.
class CHotkeyListenerWnd : public CWnd {
    LRESULT OnEnd(WPARAM, LPARAM) {
        ::PostQuitMessage(0);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CHotkeyListenerWnd, CWnd)
ON_MESSAGE(kEndListener, OnEnd)
END_MESSAGE_MAP()

// The status line that tells why the hot keys did not start.
CString StartFailureText(int result) {
    switch (result) {
        case CHotkeyHandler::kKeyNotRegistered:
            // The display does not say which program holds the chord; a second engine on the
            // same desktop is the usual one.
            return L"Global hot keys: another program on this desktop (another jovEng1?) holds one of "
                   L"them; this run has no hot keys.";
        case CHotkeyHandler::kNoWindowClass:
            return L"Global hot keys: the display could not be opened for them; this run has no hot keys.";
        default:
            break;
    }
    CString line;
    line.Format(L"Global hot keys did not start (result %d); this run has no hot keys.", result);
    return line;
}

}  // namespace

// What the owner and the listener thread share; it lives as long as either holds it, so a
// listener left running after a stop never meets freed memory.
struct CHotkeyHandler::Listener {
    mutable std::mutex lock;
    std::vector<Entry> entries;
    jov::ui::HotKeyConnection connection;
    std::atomic<HWND> window{nullptr};
    CEvent ready{FALSE, FALSE};
    CEvent ended{FALSE, TRUE};
    std::atomic<int> result{0};
    std::int64_t callbackParam = 0;

    // The callback of the first live entry with this atom (empty when none).
    Callback CallbackOf(std::uint32_t atom) const {
        std::lock_guard<std::mutex> guard(lock);
        for (const Entry& entry : entries)
            if (!entry.free && entry.atom == atom) return entry.callback;
        return {};
    }
    std::uint32_t AtomOf(unsigned modifiers, unsigned key) const {
        std::lock_guard<std::mutex> guard(lock);
        for (const Entry& entry : entries)
            if (!entry.free && entry.atom && entry.modifiers == modifiers && entry.key == key)
                return entry.atom;
        return 0;
    }
};

CHotkeyHandler::CHotkeyHandler() : m_listener(std::make_shared<Listener>()) {}

CHotkeyHandler::~CHotkeyHandler() {
    Stop();
    std::lock_guard<std::mutex> guard(m_listener->lock);
    m_listener->entries.clear();
}

CString CHotkeyHandler::AtomName(WORD modifiers, WORD key) {
    CString name;
    name.Format(L"%s-%08X", kAtomPrefix, static_cast<unsigned>(modifiers) * 65536u + key);
    return name;
}

const wchar_t* CHotkeyHandler::MutexName() { return kMutexName; }

int CHotkeyHandler::AddHotkey(WORD key, Callback callback, int* index) {
    std::lock_guard<std::mutex> guard(m_listener->lock);
    std::vector<Entry>& entries = m_listener->entries;
    int found = -1;
    for (size_t i = 0; i < entries.size() && found < 0; ++i)
        if (entries[i].free) {
            entries[i] = Entry{kModifiers, key, std::move(callback), 0, false};
            found = static_cast<int>(i);
        }
    for (size_t i = 0; i < entries.size() && found < 0; ++i)
        if (entries[i].modifiers == kModifiers && entries[i].key == key) found = static_cast<int>(i);
    if (found < 0) {
        entries.push_back(Entry{kModifiers, key, std::move(callback), 0, false});
        found = static_cast<int>(entries.size() - 1);
    }
    if (index) *index = found;
    return 0;
}

void CHotkeyHandler::FreeEntry(int index) {
    std::lock_guard<std::mutex> guard(m_listener->lock);
    if (index >= 0 && index < static_cast<int>(m_listener->entries.size()))
        m_listener->entries[index].free = true;
}

std::vector<CHotkeyHandler::Entry> CHotkeyHandler::GetEntries() const {
    std::lock_guard<std::mutex> guard(m_listener->lock);
    return m_listener->entries;
}

bool CHotkeyHandler::HasListenerThread() const { return m_bRunning && m_listener->result.load() == kRunning; }

bool CHotkeyHandler::AcquireMutex() {
    auto* mutex = new CMutex(FALSE, kMutexName);
    if (!mutex->m_hObject || !mutex->Lock(kMutexWaitMs)) {
        delete mutex;
        AddStatusLine(kMainStatusLog, L"Global hot keys: another program holds their lock; no hot keys.");
        return false;
    }
    m_pMutex = mutex;
    return true;
}

void CHotkeyHandler::ReleaseMutex() {
    auto* mutex = static_cast<CMutex*>(m_pMutex);
    m_pMutex = nullptr;
    if (!mutex) return;
    mutex->Unlock();
    delete mutex;
}

void CHotkeyHandler::Start() {
    {
        std::lock_guard<std::mutex> guard(m_listener->lock);
        if (m_bRunning || m_listener->entries.empty()) return;
    }
    if (!AcquireMutex()) return;
    m_nCallbackParam = 0;
    m_listener->callbackParam = m_nCallbackParam;
    m_listener->ended.ResetEvent();
    auto* shared = new std::shared_ptr<Listener>(m_listener);
    if (AfxBeginThread(&CHotkeyHandler::ThreadProc, shared)) {
        m_listener->ready.Lock();
        m_nResult = m_listener->result.load();
        if (m_nResult != kRunning) AddStatusLine(kMainStatusLog, StartFailureText(m_nResult));
        m_bRunning = true;
    } else {
        delete shared;
        AddStatusLine(kMainStatusLog, L"Global hot keys did not start: no listener thread.");
    }
    ReleaseMutex();
}

int CHotkeyHandler::RemoveHotkey(int index) {
    Listener& listener = *m_listener;
    Entry entry;
    {
        std::lock_guard<std::mutex> guard(listener.lock);
        if (index < 0 || index >= static_cast<int>(listener.entries.size())) return 0;
        Entry& stored = listener.entries[index];
        if (stored.free) return 0;
        if (stored.atom == 0) return kNotRegistered;
        entry = stored;
        stored.atom = 0;
    }
    listener.connection.Ungrab(entry.modifiers, entry.key);
    return 0;
}

void CHotkeyHandler::Stop() {
    if (!m_bRunning) return;
    if (m_listener->result.load() == kRunning) {
        if (!AcquireMutex()) return;
        size_t count = GetEntries().size();
        for (size_t i = 0; i < count; ++i) RemoveHotkey(static_cast<int>(i));
        if (HWND window = m_listener->window.load()) ::PostMessage(window, kEndListener, 0, 0);
        if (!m_listener->ended.Lock(kStopWaitMs)) {
            AddStatusLine(kMainStatusLog,
                          L"The hot-key listener did not end within 3000 ms; it is left to end alone.");
            // The thread keeps its own reference to the shared state; this handler starts afresh.
            auto fresh = std::make_shared<Listener>();
            {
                std::lock_guard<std::mutex> guard(m_listener->lock);
                fresh->entries = m_listener->entries;
                m_listener->entries.clear();
            }
            m_listener = fresh;
        }
        ReleaseMutex();
    }
    m_bRunning = false;
}

UINT CHotkeyHandler::ThreadProc(void* param) {
    std::shared_ptr<Listener> listener = std::move(*static_cast<std::shared_ptr<Listener>*>(param));
    delete static_cast<std::shared_ptr<Listener>*>(param);
    auto finish = [&](int result) {
        listener->result.store(result);
        listener->ready.SetEvent();
    };
    if (!listener->connection.Open()) {
        finish(kNoWindowClass);
        listener->ended.SetEvent();
        return kNoWindowClass;
    }
    CHotkeyListenerWnd window;
    if (!window.Create(kWindowTitle)) {
        listener->connection.Close();
        finish(kNoWindow);
        listener->ended.SetEvent();
        return kNoWindow;
    }
    // Register every live entry in table order; the first that fails undoes the ones before.
    size_t registered = 0;
    bool failed = false;
    {
        std::lock_guard<std::mutex> guard(listener->lock);
        for (; registered < listener->entries.size(); ++registered) {
            Entry& entry = listener->entries[registered];
            if (entry.free) continue;
            std::string name = jov::Utf8FromWide(AtomName(entry.modifiers, entry.key).GetString());
            std::uint32_t atom = listener->connection.AddAtom(name.c_str());
            if (!atom) atom = listener->connection.FindAtom(name.c_str());
            if (!atom || !listener->connection.Grab(entry.modifiers, entry.key)) {
                failed = true;
                break;
            }
            entry.atom = atom;
        }
        if (failed)
            for (size_t i = 0; i < registered; ++i) {
                Entry& entry = listener->entries[i];
                if (entry.free || !entry.atom) continue;
                listener->connection.Ungrab(entry.modifiers, entry.key);
                entry.atom = 0;
            }
    }
    if (failed) {
        window.DestroyWindow();
        listener->connection.Close();
        finish(kKeyNotRegistered);
        listener->ended.SetEvent();
        return kKeyNotRegistered;
    }
    listener->window.store(window.m_hWnd);
    HWND hwnd = window.m_hWnd;
    const int descriptor = listener->connection.Descriptor();
    jov::win::AddMessageWaitSource(descriptor, [&listener, hwnd] {
        listener->connection.ReadKeys([&](unsigned modifiers, unsigned key) {
            if (std::uint32_t atom = listener->AtomOf(modifiers, key))
                ::PostMessage(hwnd, WM_HOTKEY, atom, 0);
        });
    });
    finish(kRunning);
    MSG msg;
    while (::GetMessage(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_HOTKEY)
            if (Callback callback = listener->CallbackOf(static_cast<std::uint32_t>(msg.wParam)))
                callback(listener->callbackParam);
        ::DispatchMessage(&msg);
    }
    jov::win::RemoveMessageWaitSource(descriptor);
    listener->window.store(nullptr);
    window.DestroyWindow();
    listener->connection.Close();
    listener->ended.SetEvent();
    return 0;
}
