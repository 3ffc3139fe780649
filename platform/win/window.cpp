#include "platform/win/window.h"

#include <unistd.h>

#include <optional>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

#include "platform/win/cmd_ui.h"
#include "platform/win/message_queue.h"
#include "platform/win/thread_id.h"
#include "platform/win/tick_count.h"
#include "platform/win/win_thread.h"
#include "platform/win/window_table.h"

namespace jov::win {
namespace {

struct WindowRecord {
    CWnd* wnd;
    DWORD threadId;
    std::weak_ptr<MessageQueue> queue;
    HWND parent;
    bool destroying = false;
};

struct WindowTable {
    std::shared_mutex mutex;
    std::unordered_map<std::uintptr_t, WindowRecord> windows;
    std::uintptr_t next = 0x10010;  // even, as window handles are; never reused
};

// Never destroyed: threads may still post to windows while the process exits.
WindowTable& Table() {
    static auto* table = new WindowTable;
    return *table;
}

std::uintptr_t Key(HWND hwnd) { return reinterpret_cast<std::uintptr_t>(hwnd); }

std::optional<WindowRecord> Find(HWND hwnd) {
    if (!hwnd) return std::nullopt;
    auto& t = Table();
    std::shared_lock lock(t.mutex);
    auto it = t.windows.find(Key(hwnd));
    if (it == t.windows.end()) return std::nullopt;
    return it->second;
}

HWND Insert(CWnd* wnd, HWND parent) {
    auto& t = Table();
    auto queue = MessageQueue::Current();
    std::unique_lock lock(t.mutex);
    auto id = t.next;
    t.next += 2;
    t.windows.emplace(id, WindowRecord{wnd, GetCurrentThreadId(), queue, parent});
    return reinterpret_cast<HWND>(id);
}

void Erase(HWND hwnd) {
    auto& t = Table();
    std::unique_lock lock(t.mutex);
    t.windows.erase(Key(hwnd));
}

// False when the window is gone or already being destroyed.
bool MarkDestroying(HWND hwnd) {
    auto& t = Table();
    std::unique_lock lock(t.mutex);
    auto it = t.windows.find(Key(hwnd));
    if (it == t.windows.end() || it->second.destroying) return false;
    it->second.destroying = true;
    return true;
}

std::vector<HWND> ChildrenOf(HWND parent) {
    std::vector<HWND> children;
    auto& t = Table();
    std::shared_lock lock(t.mutex);
    for (const auto& [id, record] : t.windows) {
        if (record.parent == parent) children.push_back(reinterpret_cast<HWND>(id));
    }
    return children;
}

std::shared_ptr<MessageQueue> QueueOf(HWND hwnd) {
    auto record = Find(hwnd);
    return record ? record->queue.lock() : nullptr;
}

void SendToDescendants(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, bool deep) {
    for (HWND child : ChildrenOf(parent)) {
        ::SendMessage(child, message, wParam, lParam);
        if (deep) SendToDescendants(child, message, wParam, lParam, true);
    }
}

}  // namespace

LRESULT DeliverToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* delivered) {
    auto record = Find(hwnd);
    bool ours = record && record->threadId == GetCurrentThreadId();
    if (delivered) *delivered = ours;
    if (!ours) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return record->wnd->WindowProc(message, wParam, lParam);
}

void ForgetThreadWindows(DWORD threadId) {
    auto& t = Table();
    std::unique_lock lock(t.mutex);
    std::erase_if(t.windows, [threadId](const auto& entry) { return entry.second.threadId == threadId; });
}

}  // namespace jov::win

struct CWndAccess {
    static void FinishNcDestroy(CWnd* wnd) { wnd->FinishNcDestroy(); }
};

using jov::win::MessageQueue;

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

CWnd::~CWnd() {
    if (!m_hWnd) return;
    auto record = jov::win::Find(m_hWnd);
    if (record && record->threadId == GetCurrentThreadId() && !record->destroying) {
        ::DestroyWindow(m_hWnd);
    } else {
        jov::win::Erase(m_hWnd);  // not destroyable from here: at least no handle points here
    }
    m_hWnd = nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    auto record = jov::win::Find(hWnd);
    return record && record->threadId == GetCurrentThreadId() ? record->wnd : nullptr;
}

BOOL CWnd::Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, UINT nID) {
    if (m_hWnd) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HWND parent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    if (pParentWnd && !::IsWindow(parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    m_nID = nID;
    m_strText = lpszWindowName ? lpszWindowName : L"";
    m_hWnd = jov::win::Insert(this, parent);
    if (WindowProc(WM_CREATE, 0, 0) == -1) {
        ::DestroyWindow(m_hWnd);
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return ::DestroyWindow(m_hWnd);
}

void CWnd::FinishNcDestroy() {
    m_hWnd = nullptr;
    if (CWinThread* thread = AfxGetThread(); thread && thread->m_pMainWnd == this) {
        thread->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    PostNcDestroy();
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL) {
    if (m_hWnd) jov::win::SendToDescendants(m_hWnd, message, wParam, lParam, bDeep != FALSE);
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return m_hWnd ? ::KillTimer(m_hWnd, nIDEvent) : FALSE; }

CWnd* CWnd::GetParent() const {
    auto record = jov::win::Find(m_hWnd);
    return record ? FromHandle(record->parent) : nullptr;
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    BOOL wasVisible = m_bVisible;
    m_bVisible = nCmdShow != SW_HIDE;
    return wasVisible;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        *pResult = 0;
        return TRUE;
    }
    const auto* entry = jov::win::FindMessageEntry(GetMessageMap(), message);
    if (!entry) return FALSE;
    *pResult = entry->handler(this, {message, wParam, lParam, 0, nullptr});
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) DestroyWindow();
    return 0;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT id = LOWORD(wParam);
    int code = HIWORD(wParam);
    if (lParam == 0 && code <= 1) {  // a menu item (0) or an accelerator (1)
        CCmdUI state(id);
        OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.IsEnabled()) return TRUE;
        return OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL IsWindow(HWND hWnd) { return jov::win::Find(hWnd) ? TRUE : FALSE; }

BOOL DestroyWindow(HWND hWnd) {
    auto record = jov::win::Find(hWnd);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (record->threadId != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!jov::win::MarkDestroying(hWnd)) return TRUE;  // already on its way, further up the stack
    CWnd* wnd = record->wnd;
    wnd->WindowProc(WM_DESTROY, 0, 0);
    for (HWND child : jov::win::ChildrenOf(hWnd)) {
        if (!::DestroyWindow(child)) jov::win::Erase(child);  // another thread's child: forgotten
    }
    if (auto queue = record->queue.lock()) queue->KillTimersOf(hWnd);
    jov::win::Erase(hWnd);
    wnd->WindowProc(WM_NCDESTROY, 0, 0);
    CWndAccess::FinishNcDestroy(wnd);
    return TRUE;
}

BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (!hWnd) return PostThreadMessage(GetCurrentThreadId(), Msg, wParam, lParam);
    auto queue = jov::win::QueueOf(hWnd);
    if (!queue || !queue->Post(MSG{hWnd, Msg, wParam, lParam, GetTickCount()})) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return TRUE;
}

LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    auto record = jov::win::Find(hWnd);
    if (record && record->threadId == GetCurrentThreadId()) {
        return jov::win::DeliverToWindow(hWnd, Msg, wParam, lParam, nullptr);
    }
    auto queue = record ? record->queue.lock() : nullptr;
    if (!queue) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    bool delivered = false;
    LRESULT result =
        MessageQueue::Current()->SendTo(*queue, MSG{hWnd, Msg, wParam, lParam, GetTickCount()}, &delivered);
    if (!delivered) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return result;
}

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
    auto record = jov::win::Find(hWnd);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (lpdwProcessId) *lpdwProcessId = static_cast<DWORD>(getpid());
    return record->threadId;
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
    if (!hWnd)
        return MessageQueue::Current()->SetTimer(nullptr, nIDEvent, uElapse, lpTimerFunc) ? nIDEvent : 0;
    auto queue = jov::win::QueueOf(hWnd);
    if (!queue || !queue->SetTimer(hWnd, nIDEvent, uElapse, lpTimerFunc)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return nIDEvent ? nIDEvent : 1;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
    std::shared_ptr<MessageQueue> queue = hWnd ? jov::win::QueueOf(hWnd) : MessageQueue::Current();
    if (!queue || !queue->KillTimer(hWnd, uIDEvent)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
