#pragma once
// A window that holds child controls: the body of a floating frame, a page of a tab window, a
// pane. The handle names the toolkit's window behind it, which only the toolkit's library reads;
// without the toolkit it is empty, and a control asked to live in an empty host stays headless.

namespace jov::ui {

class HostWindow {
  public:
    HostWindow() = default;
    // Made by the toolkit's library only.
    explicit HostWindow(void* window) : window_(window) {}

    bool IsSet() const { return window_ != nullptr; }
    void* Get() const { return window_; }
    bool operator==(const HostWindow&) const = default;

  private:
    void* window_ = nullptr;
};

}  // namespace jov::ui
