#pragma once
// In-place editing of grid cells without a display: what editor a cell opens (plain, or masked
// when the item has an edit mask, a template or a set of valid characters), how the masked
// editor takes typed characters, and where the caret goes when the arrow keys reach the edge of
// the text.

#include <cstdint>
#include <vector>

#include "common/grid/grid_column_info.h"
#include "platform/ui/grid_view.h"
#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

// Why an edit began. A typed character and the edit that follows a finished one keep the caret
// at the end of the text instead of selecting it.
namespace GridBeginEdit {
inline constexpr UINT kMouse = jov::ui::kBeginEditMouse;
inline constexpr UINT kKey = jov::ui::kBeginEditKey;  // F2
inline constexpr UINT kChar = jov::ui::kBeginEditChar;
inline constexpr UINT kContinue = jov::ui::kBeginEditContinue;  // the edit that follows a finished one
}  // namespace GridBeginEdit

// How the editor's text is selected when it opens.
namespace GridEditSelection {
inline constexpr UINT kSelectAll = 0;
inline constexpr UINT kCaretAtEnd = 4;
}  // namespace GridEditSelection

struct GridInPlaceEditor {
    bool masked = false;
    // Mask and template together, blank as the placeholder; the valid characters alone when there
    // is no mask.
    CString mask;
    CString maskTemplate;
    CString validChars;
    bool readOnly = false;
    bool multiLine = false;
    bool autoHScroll = true;
    GridAlignment align = GridAlignment::Left;
    CString text;
    UINT selection = GridEditSelection::kSelectAll;
    // A drop-down cell's choices, in the order offered; a fixed list takes no typed text, only a
    // choice.
    std::vector<CString> choices;
    bool fixedList = false;
};

// The masked editor's rules. Mask characters: D a digit, d a digit or blank, C a letter, c a
// letter or blank, A a letter or digit, a a letter, digit or blank, + a plus, minus or blank,
// * any printable character; a blank in the mask is a fixed character taken from the template.
// With valid characters set, only those are accepted.
class CGridEditMask {
  public:
    CGridEditMask(const CString& mask, const CString& maskTemplate, const CString& validChars);

    // The editor's text for a value: the template with the value's characters in the input
    // places (a text already in the template's form stays as it is).
    CString Apply(const CString& value) const;
    // A typed character at the caret: it goes into the next input place at or after the caret,
    // and the caret moves past it. False (nothing changes) when the character does not fit.
    bool TypeChar(CString& text, int& caret, wchar_t ch) const;
    // Backspace (before the caret) or Delete (at the caret) blanks the input place.
    void Erase(CString& text, int& caret, bool backspace) const;
    bool HasMask() const { return !m_mask.IsEmpty(); }

  private:
    bool IsInputPlace(int position) const;
    bool Accepts(int position, wchar_t ch) const;
    wchar_t Placeholder(int position) const;

    CString m_mask;
    CString m_template;
    CString m_validChars;
};

// What an arrow key, Home or End does in a plain editor.
enum class GridEditKeyAction {
    Editor,        // the editor moves its caret (or extends the selection with Shift)
    CaretToStart,  // a selection collapses to its start
    CaretToEnd,    // a selection collapses to its end
    Grid,          // the grid ends the edit and moves to the neighbouring cell
};
GridEditKeyAction InplaceEditKeyRule(UINT key, bool shift, int selectionStart, int selectionEnd,
                                     int textLength);
