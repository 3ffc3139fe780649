#pragma once
// A splitter of one row and several columns as the content child of a window: each column is a
// host for the controls the window makes in it, and the user drags the bar between two columns.
// The window gives every column an ideal width and a minimum and asks for a new layout: the
// columns take their ideal widths while they fit, the last one whatever the others leave. In a
// splitter too narrow for them the columns give way: first each gives up what it has above its
// minimum, in proportion to that; where even the minimums do not fit, the minimums shrink in
// proportion, so that every column keeps its share and none is cut off at the right edge. The
// widths live here, with a face or without; headless the window's layout gives the splitter its
// size.

#include <functional>
#include <vector>

#include "platform/ui/host_window.h"
#include "platform/win/win_types.h"

namespace jov::ui {

class ColumnSplitterView {
  public:
    // The bar between two columns, in pixels.
    static constexpr int kBarWidth = 6;

    explicit ColumnSplitterView(int columns);
    ~ColumnSplitterView();
    ColumnSplitterView(const ColumnSplitterView&) = delete;
    ColumnSplitterView& operator=(const ColumnSplitterView&) = delete;

    // Told when the face took a new size (the window lays itself out again).
    void SetResized(std::function<void()> onResized) { onResized_ = std::move(onResized); }

    // Makes the face in the host; false without a host, off the toolkit's thread or when it
    // exists.
    bool Create(HostWindow host);
    void Destroy();
    bool IsCreated() const { return face_ != nullptr; }
    // The host of a column; empty headless or for no such column.
    HostWindow GetPane(int column) const;

    int GetColumnCount() const { return static_cast<int>(columns_.size()); }
    SIZE GetSize() const;
    void SetSize(SIZE size) { size_ = size; }
    // The width a column should have and the least it may have; takes effect at RecalcLayout.
    void SetColumnInfo(int column, int idealWidth, int minimumWidth);
    // Every column but the last as wide as its ideal, the last the rest, giving way as above.
    void RecalcLayout();
    int GetColumnWidth(int column) const;
    // Where a column starts, in the splitter's client pixels.
    int GetColumnLeft(int column) const;

    // The user dragged the bar right of a column so that the column would be that wide: it keeps
    // its minimum, the next column gives or takes the difference but keeps its own.
    void OnBarDragged(int column, int width);
    // The face's size changed.
    void OnResized();

    class Face {
      public:
        virtual void Release() = 0;
        virtual HostWindow GetPaneHost(int column) const = 0;
        virtual SIZE GetFaceSize() const = 0;
        // The columns take the owner's widths.
        virtual void PlaceColumns() = 0;

      protected:
        ~Face() = default;
    };
    class ToolkitFace;

  private:
    struct Column {
        int ideal = 0;
        int minimum = 0;
        int width = 0;
    };
    const Column* Find(int column) const;

    SIZE size_{};
    std::vector<Column> columns_;
    std::function<void()> onResized_;
    Face* face_ = nullptr;  // owned by the toolkit once made
};

}  // namespace jov::ui
