#pragma once
// A splitter of one row and two columns as the content child of a window: each column is a
// host for the controls the window makes in it, the user drags the bar between them, and the
// window sets the first column's width. The sizes live here, with a face or without; headless
// the window's layout gives the splitter its size.

#include <functional>

#include "platform/ui/host_window.h"
#include "platform/win/win_types.h"

namespace jov::ui {

class SplitterView {
  public:
    SplitterView();
    ~SplitterView();
    SplitterView(const SplitterView&) = delete;
    SplitterView& operator=(const SplitterView&) = delete;

    // Told when the face took a new size (the window lays itself out again).
    void SetResized(std::function<void()> onResized) { onResized_ = std::move(onResized); }

    // Makes the face in the host; false without a host, off the toolkit's thread or when it
    // exists.
    bool Create(HostWindow host);
    void Destroy();
    bool IsCreated() const { return face_ != nullptr; }
    // The host of a column (0 or 1); empty headless.
    HostWindow GetPane(int column) const;

    SIZE GetSize() const;
    void SetSize(SIZE size) { size_ = size; }
    int GetColumnWidth() const;
    void SetColumnWidth(int width, int minimum);

    // The face's size changed.
    void OnResized() const;

    class Face {
      public:
        virtual void Release() = 0;
        virtual HostWindow GetPaneHost(int column) const = 0;
        virtual SIZE GetFaceSize() const = 0;
        virtual int GetSashPosition() const = 0;
        virtual void SetSash(int position, int minimum) = 0;

      protected:
        ~Face() = default;
    };
    class ToolkitFace;

  private:
    SIZE size_{};
    int columnWidth_ = 0;
    std::function<void()> onResized_;
    Face* face_ = nullptr;  // owned by the toolkit once made
};

}  // namespace jov::ui
