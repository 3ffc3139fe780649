#include "platform/win/message_box.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <vector>

namespace jov {
namespace {

struct MessageBoxState {
    std::mutex lock;
    MessageBoxHandler handler;
    CString appName;
    bool appNameSet = false;
};

MessageBoxState& State() {
    static MessageBoxState state;
    return state;
}

std::vector<int> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE:
            return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL:
            return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO:
            return {IDYES, IDNO};
        case MB_RETRYCANCEL:
            return {IDRETRY, IDCANCEL};
        case MB_CANCELTRYCONTINUE:
            return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
        default:
            return {IDOK};
    }
}

int HeadlessMessageBox(const MessageBoxRequest& request) {
    std::string line = request.caption.ToUtf8() + ": " + request.text.ToUtf8() + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    return DefaultMessageBoxAnswer(request.type);
}

int Show(MessageBoxRequest request) {
    MessageBoxHandler handler;
    {
        std::lock_guard<std::mutex> guard(State().lock);
        handler = State().handler;
    }
    // The handler runs outside the lock: it may block on a user or show another box.
    return handler ? handler(request) : HeadlessMessageBox(request);
}

}  // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard<std::mutex> guard(State().lock);
    std::swap(State().handler, handler);
    return handler;
}

int DefaultMessageBoxAnswer(UINT type) {
    std::vector<int> buttons = ButtonsOf(type);
    size_t index = (type & MB_DEFMASK) >> 8;
    return buttons[index < buttons.size() ? index : 0];
}

void SetMessageBoxAppName(const CString& name) {
    std::lock_guard<std::mutex> guard(State().lock);
    State().appName = name;
    State().appNameSet = true;
}

CString MessageBoxAppName() {
    {
        std::lock_guard<std::mutex> guard(State().lock);
        if (State().appNameSet) return State().appName;
    }
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? CString(L"JOV") : CString(exe.filename().string());
}

}  // namespace jov

int AfxMessageBox(LPCWSTR text, UINT type, UINT helpId) {
    jov::MessageBoxRequest request;
    request.text = text;
    request.caption = jov::MessageBoxAppName();
    request.type = type;
    request.helpId = helpId;
    return jov::Show(std::move(request));
}

int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    jov::MessageBoxRequest request;
    request.owner = owner;
    request.text = text;
    request.caption = caption ? CString(caption) : CString(L"Error");  // as Windows captions it
    request.type = type;
    return jov::Show(std::move(request));
}
