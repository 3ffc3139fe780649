#pragma once
// The face of a data grid: a wxGrid over a virtual table that asks its source for the row
// count and for the text of each cell it paints, so that only the rows on screen are read.
// Columns keep their index while the user moves them; header cells carry a filter button drawn
// by a column-header renderer. The context menu and the header filter popup are ours. Without
// the toolkit (or off its thread) nothing is made and the source's rules run headless.

#include <array>
#include <functional>
#include <vector>

#include "platform/ui/host_window.h"
#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

namespace jov::ui {

enum class GridViewAlign { Left, Right, Centre };
enum class GridViewHit { Cell, SelectAllCorner, Nothing };

struct GridViewColumn {
    CString caption;
    int width = 60;
    GridViewAlign align = GridViewAlign::Left;
};

struct GridViewMenuItem {
    unsigned id = 0;  // 0 with an empty text: a separator
    CString text;
    bool enabled = true;
    bool checked = false;
};

// What the filter popup edits: the kind of input (0 text, 1 number, 2 date), the value, the
// ticked comparison, and whether the column can be filtered at all.
struct GridFilterEdit {
    int kind = 0;
    CString text;
    double number = 0;  // a number, or an OLE date for dates
    // A number as the number field shows it, in the user's separators, and their decimal point.
    CString numberText;
    CString decimalSeparator = L".";
    int comparison = 0;
    bool enabled = true;
};

// The in-place editor a cell opens: plain, or masked (its typing goes through the source).
struct GridViewEditor {
    bool masked = false;
    bool readOnly = false;
    GridViewAlign align = GridViewAlign::Left;
    CString text;
    bool caretAtEnd = false;  // otherwise the text starts selected
    // A drop-down editor's choices (kEditorDropDown); a fixed list takes a choice, no typed text.
    std::vector<CString> choices;
    bool fixedList = false;
};

// The editor's kind (GridViewSource::GetEditorStyle): one line, scrolling sideways; several
// lines, scrolling sideways; several lines wrapping their words; one line with a drop-down list
// of choices (Alt+Down or F4 opens it, a choice picked ends the edit).
inline constexpr int kEditorSingleLine = 0;
inline constexpr int kEditorMultiLine = 1;
inline constexpr int kEditorMultiLineWrapped = 2;
inline constexpr int kEditorDropDown = 3;

// What a key does in the open editor (GridViewSource::OnEditKey).
inline constexpr int kEditKeyEditor = 0;
inline constexpr int kEditKeyCaretToStart = 1;
inline constexpr int kEditKeyCaretToEnd = 2;
inline constexpr int kEditKeyEndEdit = 3;
// Why an edit began, as the source counts reasons.
inline constexpr unsigned kBeginEditMouse = 0x1;
inline constexpr unsigned kBeginEditKey = 0x2;
inline constexpr unsigned kBeginEditChar = 0x400;
inline constexpr unsigned kBeginEditContinue = 0x800;

class GridViewSource {
  public:
    virtual ~GridViewSource() = default;
    virtual int GetRowCount() = 0;
    virtual std::vector<GridViewColumn> GetColumns() = 0;  // by column index
    virtual std::vector<int> GetShownColumns() = 0;        // in the order they are shown
    virtual CString GetCellText(int row, int column, bool& red) = 0;
    // The header button's image (0 plain, 1-2 sorted, 3 filtered, 4-5 filtered and sorted); -1
    // draws no button.
    virtual int GetHeaderImage(int column) = 0;
    virtual CString GetHeaderTooltip(int column) = 0;
    // A check-box cell's state (0 or 1); -1 for other cells.
    virtual int GetCheckState(int row, int column) = 0;
    // A sparkline cell's values; false for other cells.
    virtual bool GetSparkline(int /*row*/, int /*column*/, std::vector<double>& /*values*/) { return false; }
    // The background of a cell that has one of its own; false for a cell on the grid's own.
    virtual bool GetCellBackground(int /*row*/, int /*column*/, int& /*red*/, int& /*green*/, int& /*blue*/) {
        return false;
    }

    virtual bool OnKeyDown(unsigned key, bool ctrl, bool shift) = 0;
    virtual void OnRightClick(GridViewHit hit, int row, int column, POINT clientPoint) = 0;
    // A left double click; true when the source handled it (the toolkit's own handling, such as
    // opening an editor, then does not run).
    virtual bool OnDoubleClick(GridViewHit /*hit*/, int /*row*/, int /*column*/) { return false; }
    // Selected blocks: top row, left column, bottom row, right column.
    virtual void OnSelectionChanged(const std::vector<std::array<int, 4>>& blocks) = 0;
    virtual void OnHeaderButton(int column) = 0;
    // A click on the header outside its button: sort by the column.
    virtual void OnHeaderClick(int column) = 0;
    virtual void OnColumnMoved(int column, int toPosition) = 0;
    virtual void OnColumnResized(int column, int width) = 0;
    virtual void OnCommand(unsigned id) = 0;
    // Space (byKey) or a click on a check-box cell.
    virtual void OnCellToggle(int row, int column, bool byKey) = 0;

    // In-place editing, keys as Windows virtual keys. BeginEdit gives the editor (false: the cell
    // opens none); EndEdit hands back the text with the key that ended the edit (0 when the edit
    // ended otherwise, Escape when it was cancelled) and names the cell to move to, if any.
    virtual bool CanEditCell(int /*row*/, int /*column*/) { return false; }
    virtual int GetEditorStyle(int /*row*/, int /*column*/) { return kEditorSingleLine; }
    virtual bool BeginEdit(int /*row*/, int /*column*/, unsigned /*reason*/, GridViewEditor& /*editor*/) {
        return false;
    }
    virtual int OnEditKey(unsigned /*key*/, bool /*shift*/, int /*selectionStart*/, int /*selectionEnd*/,
                          int /*length*/) {
        return kEditKeyEditor;
    }
    virtual bool EndEdit(const CString& /*text*/, unsigned /*key*/, bool /*shift*/, int& /*nextRow*/,
                         int& /*nextColumn*/) {
        return false;
    }
    // A masked editor's typing and erasing: true when the source took the key (text and caret
    // updated); false lets the editor handle it.
    virtual bool OnEditChar(wchar_t /*ch*/, CString& /*text*/, int& /*caret*/) { return false; }
    virtual bool OnEditErase(bool /*backspace*/, CString& /*text*/, int& /*caret*/) { return false; }
};

// A source with no rows and no columns that ignores every event: what a grid whose source went
// shows, and the base of a source that needs only a few of the hooks.
class IgnoringGridViewSource : public GridViewSource {
  public:
    int GetRowCount() override { return 0; }
    std::vector<GridViewColumn> GetColumns() override { return {}; }
    std::vector<int> GetShownColumns() override { return {}; }
    CString GetCellText(int, int, bool& red) override {
        red = false;
        return CString();
    }
    int GetHeaderImage(int) override { return -1; }
    CString GetHeaderTooltip(int) override { return CString(); }
    int GetCheckState(int, int) override { return -1; }
    void OnCellToggle(int, int, bool) override {}
    bool OnKeyDown(unsigned, bool, bool) override { return false; }
    void OnRightClick(GridViewHit, int, int, POINT) override {}
    void OnSelectionChanged(const std::vector<std::array<int, 4>>&) override {}
    void OnHeaderButton(int) override {}
    void OnHeaderClick(int) override {}
    void OnColumnMoved(int, int) override {}
    void OnColumnResized(int, int) override {}
    void OnCommand(unsigned) override {}
};

class GridView {
  public:
    GridView();
    ~GridView();
    GridView(const GridView&) = delete;
    GridView& operator=(const GridView&) = delete;

    // A top-level window holding the grid; false off the toolkit's thread.
    bool Create(const CString& title, const RECT& rect, GridViewSource& source);
    // The grid as a child filling its host (a tab page, a pane, a floating frame's body); false
    // without a host or off the toolkit's thread.
    bool Create(HostWindow host, GridViewSource& source);
    void Destroy();
    bool IsCreated() const { return face_ != nullptr; }

    // The row count and the texts again (after a query), and the columns' order and widths.
    void RefreshRows();
    // The cells drawn again with the source's texts as they are then (after the values behind
    // them changed); the rows, the selection and the scroll position stay.
    void RepaintCells();
    // How many times the toolkit painted the grid's cells (their windows' paint events handled),
    // so that a caller can tell when a repaint has reached the screen; 0 without a face. The
    // listener (none by default) is told as each such paint begins, on the toolkit's thread: what
    // it posts to the thread is handled once the paint is done.
    int GetCellPaintCount() const;
    void SetCellPaintListener(std::function<void()> listener);
    void RefreshColumns();
    void RefreshHeader();
    void SetRowHeaderWidth(int width);
    void SetLineColour(int red, int green, int blue);
    // The columns shown first stay in place while the rest scroll.
    void SetFrozenColumns(int count);
    // The text shown over the grid while it has no rows (none by default; an empty text shows
    // none).
    void SetEmptyText(const CString& text);
    const CString& GetEmptyText() const { return emptyText_; }
    bool IsEmptyTextShown() const;

    // A text's width in the grid's font, and a length scaled to the screen's resolution; without
    // a face 8 pixels a character and the length itself.
    int MeasureText(const CString& text) const;
    int ScaleForDpi(int pixels) const;
    // The cells' and headers' font height as a font's height is given (negative: the character
    // height in pixels), and a new one; without a face -11 and nothing.
    int GetFontHeight() const;
    void SetFontHeight(int height);
    // The header as high as this many lines of its font.
    void SetHeaderLines(int lines);
    // The width a column needs for its caption to show whole in the header as it stands (its
    // lines, its font), with room for the filter button or without; without a face an estimate
    // of 8 pixels a character on one line.
    int GetHeaderWidthFor(const CString& caption, bool withButton) const;
    // The captions of the shown columns that their headers show cut (each then the header's tip
    // under the pointer), and the tip the header shows now; both empty without a face.
    std::vector<CString> GetCutCaptions() const;
    CString GetHeaderTip() const;
    // Makes the cell the current, selected one and scrolls it into view (nothing for no such cell).
    // Unhighlighted it becomes the current cell with no selection drawn over it, so a background
    // of its own shows.
    void SelectCell(int row, int column, bool highlighted = true);
    // Where a cell sits on the screen; false without a face or for no such cell.
    bool GetCellScreenRect(int row, int column, RECT& rect) const;
    // Where the grid sits on the screen; false without a face.
    bool GetScreenRect(RECT& rect) const;
    // The keyboard focus to the grid.
    void SetFocus();

    bool SetClipboardText(const CString& text);
    // Shows the menu at a point of the grid's client area until an item is picked (its id) or
    // the menu is dismissed (0).
    unsigned TrackMenu(const std::vector<GridViewMenuItem>& items, POINT clientPoint);
    // The filter popup under the column's header: the header menu's items (none without the
    // resource library), then the filter page. OK hands the edit back; a menu item its command.
    void ShowFilterPopup(int column, const std::vector<GridViewMenuItem>& menu, const GridFilterEdit& edit,
                         std::function<void(const GridFilterEdit&)> onOk,
                         std::function<void(unsigned)> onCommand,
                         std::function<void(const GridFilterEdit&)> onEdit);
    bool IsFilterPopupShown() const;

    int GetRowHeaderWidth() const;
    // Whether a cell's editor is open, and its text.
    bool IsEditing() const;
    CString GetEditorText() const;

    // The grid's window on the desktop, made by the toolkit's library: the calls above, on it.
    class Face {
      public:
        // Fills the grid from its source and shows it; Release lets the owner and the source go
        // and ends the window, which the toolkit deletes later.
        virtual void Start() = 0;
        virtual void Release() = 0;
        virtual void RefreshRows() = 0;
        virtual void RepaintCells() = 0;
        virtual int GetCellPaintCount() const = 0;
        virtual void SetCellPaintListener(std::function<void()> listener) = 0;
        virtual void SetEmptyText(const CString& text) = 0;
        virtual bool IsEmptyTextShown() const = 0;
        virtual void RefreshColumns() = 0;
        virtual void RefreshHeader() = 0;
        virtual void SetRowHeaderWidth(int width) = 0;
        virtual bool IsEditing() const = 0;
        virtual CString GetEditorText() const = 0;
        virtual int GetRowHeaderWidth() const = 0;
        virtual void SetLineColour(int red, int green, int blue) = 0;
        virtual void SetFrozenColumns(int count) = 0;
        virtual int MeasureText(const CString& text) const = 0;
        virtual bool GetCellScreenRect(int row, int column, RECT& rect) const = 0;
        virtual RECT GetViewScreenRect() const = 0;
        virtual void SelectCell(int row, int column, bool highlighted) = 0;
        virtual void FocusGrid() = 0;
        virtual int GetFontHeight() const = 0;
        virtual void SetFontHeight(int height) = 0;
        virtual void SetHeaderLines(int lines) = 0;
        virtual int GetHeaderWidthFor(const CString& caption, bool withButton) const = 0;
        virtual std::vector<CString> GetCutCaptions() const = 0;
        virtual CString GetHeaderTip() const = 0;
        virtual int ScaleForDpi(int pixels) const = 0;
        virtual bool SetClipboardText(const CString& text) = 0;
        virtual unsigned TrackMenu(const std::vector<GridViewMenuItem>& items, POINT clientPoint) = 0;
        virtual void ShowFilterPopup(int column, const std::vector<GridViewMenuItem>& menu,
                                     const GridFilterEdit& edit,
                                     std::function<void(const GridFilterEdit&)> onOk,
                                     std::function<void(unsigned)> onCommand,
                                     std::function<void(const GridFilterEdit&)> onEdit) = 0;
        virtual bool IsFilterPopupShown() const = 0;

      protected:
        ~Face() = default;
    };
    class ToolkitFace;

  private:
    CString emptyText_;
    Face* face_ = nullptr;  // owned by the toolkit once made
};

}  // namespace jov::ui
