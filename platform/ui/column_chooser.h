#pragma once
// The column chooser of a grid: a small window listing every column with a check box. Unticking
// a column hides it, ticking it shows it again; locked columns (a grid's fixed ones) stay ticked.
// Without the toolkit (or off its thread) nothing is shown.

#include <functional>
#include <vector>

#include "platform/win/cstring.h"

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
    // thread.
    bool Show(const CString& title, const std::vector<ColumnChoice>& columns, OnToggle onToggle);
    void Close();
    bool IsShown() const;

  private:
    class Face;
    Face* face_ = nullptr;  // owned by the toolkit once made
};

}  // namespace jov::ui
