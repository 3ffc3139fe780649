#pragma once
// The column chooser of a grid: a small window listing every column with a check box. Unticking
// a column hides it, ticking it shows it again; locked columns (a grid's fixed ones) stay ticked.
// Without the toolkit (or off its thread) nothing is shown.

#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/window_face.h"
#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

namespace jov::ui {

struct ColumnChoice {
    CString caption;
    bool shown = true;
    bool locked = false;
};

class ColumnChooser {
  public:
    // The column (by index in the list) and whether it is now to be shown; false refuses the
    // change and the box goes back.
    using OnToggle = std::function<bool(int column, bool shown)>;

    ColumnChooser();
    ~ColumnChooser();
    ColumnChooser(const ColumnChooser&) = delete;
    ColumnChooser& operator=(const ColumnChooser&) = delete;

    // Shows the window (or brings it to the front with these columns); false off the toolkit's
    // thread. A window shown anew stands beside the list it changes (the list's place on the
    // screen), inside the screen's work area: at its right, else at its left.
    bool Show(const CString& title, const std::vector<ColumnChoice>& columns, OnToggle onToggle,
              const std::optional<RECT>& list = std::nullopt);
    void Close();
    bool IsShown() const;

    // The window on the desktop, made by the toolkit's library.
    class Face : public WindowFace {
      public:
        virtual void Fill(const std::vector<ColumnChoice>& columns, OnToggle onToggle) = 0;
        virtual void PlaceBeside(const RECT& list) = 0;
        // The owner is going: the window closes on its own later.
        virtual void Orphan() = 0;
    };
    class ToolkitFace;

  private:
    Face* face_ = nullptr;  // owned by the toolkit once made
};

}  // namespace jov::ui
