#pragma once
// The property list of the UI pack without a display: items with a name, a typed value, a
// description, choices, an edit mask and a spin range, grouped under headings, and the list that
// holds the groups, marks edited items and tells its owner of every change. The toolkit's view
// (property_grid_view.h) only shows a list and hands the user's edits back to its items; every
// rule of an item lives here.

#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "platform/win/cstring.h"

namespace jov::ui {

// An item's value: none, a 32-bit integer, a number or a text.
using PropValue = std::variant<std::monostate, std::int32_t, double, CString>;

// The value read as an integer (a number is truncated, a text parsed from its leading digits,
// anything else 0), as a number, and as a text.
std::int32_t PropValueToInt(const PropValue& value);
double PropValueToDouble(const PropValue& value);
CString PropValueToText(const PropValue& value);

class CBCGPPropList;

// How the view edits an item; an editor class picks its own.
enum class PropEditor { Text, Choice, Folder, Password, Duration, Slider, IconList, Group, Button };

class CBCGPProp {
  public:
    // A group heading.
    explicit CBCGPProp(const CString& groupName);
    // An item.
    CBCGPProp(const CString& name, PropValue value, const CString& description,
              const wchar_t* editMask = nullptr);
    virtual ~CBCGPProp();
    CBCGPProp(const CBCGPProp&) = delete;
    CBCGPProp& operator=(const CBCGPProp&) = delete;

    const CString& GetName() const { return name_; }
    // For items whose caption follows a setting the user may change while the list lives.
    void SetName(const CString& name) { name_ = name; }
    const CString& GetDescription() const { return description_; }
    // For items whose constructor takes no description (those made from another record).
    void SetDescription(const CString& description) { description_ = description; }
    bool IsGroup() const { return group_; }
    virtual PropEditor GetEditor() const;

    // Children of a group, in the order added; the group owns them.
    void AddSubItem(std::unique_ptr<CBCGPProp> item);
    const std::vector<std::unique_ptr<CBCGPProp>>& GetSubItems() const { return children_; }
    void Expand(bool on = true) { expanded_ = on; }
    bool IsExpanded() const { return expanded_; }

    const PropValue& GetValue() const { return value_; }
    // Refuses a value of another kind than the item holds (an item without a value takes any);
    // false when refused.
    bool SetValue(const PropValue& value);
    // The original value is the one the item was built with; the item is modified once an edit
    // made its value differ.
    bool IsModified() const { return modified_; }

    // The text the list shows for the value.
    virtual CString FormatProperty() const;
    // The user's typed text into the value; false when the item cannot take it.
    virtual bool TextToVar(const CString& text);

    // In-place edits that the item follows itself instead of being handed the committed text.
    // The view tells it when its editor takes the keyboard (OnEdit, with a reader of the
    // editor's text; false: the item takes no edit now, and the view locks the editor) and when
    // a text was committed or the editor let go of the keyboard (OnEndEdit; false when no edit
    // was open). An item may end an open edit by itself (IsEditOpen false); the view then drops
    // what the editor holds.
    virtual bool FollowsEditor() const { return false; }
    virtual bool OnEdit(std::function<CString()> editorText) {
        (void)editorText;
        return true;
    }
    virtual bool OnEndEdit() { return false; }
    virtual bool IsEditOpen() const { return false; }

    // Choices offered in the drop-down, and whether typed text is accepted besides them.
    void AddOption(const CString& option) { options_.push_back(option); }
    void RemoveAllOptions() { options_.clear(); }
    const std::vector<CString>& GetOptions() const { return options_; }
    void AllowEdit(bool allow = true) { allowEdit_ = allow; }
    bool IsAllowEdit() const { return allowEdit_; }
    // A run of "d" characters: digits only, at most that many.
    const CString& GetEditMask() const { return editMask_; }
    void EnableSpinControl(bool on, int min, int max);
    bool HasSpin() const { return spin_; }
    int GetSpinMin() const { return spinMin_; }
    int GetSpinMax() const { return spinMax_; }
    void Enable(bool on) { enabled_ = on; }
    bool IsEnabled() const { return enabled_; }

    CBCGPPropList* GetList() const { return list_; }

  protected:
    // Tells the list that the user changed this item (the page becomes modified).
    void NotifyChanged();
    // For an item that changes its value's kind on purpose (a text read as a number).
    void ReplaceValue(const PropValue& value);

  private:
    friend class CBCGPPropList;
    void AttachTo(CBCGPPropList* list);

    CString name_;
    CString description_;
    bool group_ = false;
    bool expanded_ = true;
    PropValue value_;
    PropValue original_;
    bool modified_ = false;
    std::vector<CString> options_;
    bool allowEdit_ = true;
    CString editMask_;
    bool spin_ = false;
    int spinMin_ = 0;
    int spinMax_ = 0;
    bool enabled_ = true;
    std::vector<std::unique_ptr<CBCGPProp>> children_;
    CBCGPPropList* list_ = nullptr;
};

// The list: groups in order, a description area and a row of command links under it.
class CBCGPPropList {
  public:
    CBCGPPropList() = default;
    CBCGPPropList(const CBCGPPropList&) = delete;
    CBCGPPropList& operator=(const CBCGPPropList&) = delete;

    void AddProperty(std::unique_ptr<CBCGPProp> group);
    const std::vector<std::unique_ptr<CBCGPProp>>& GetGroups() const { return groups_; }
    // The item of that name (first match, groups included), or null.
    CBCGPProp* FindItemByName(const CString& name) const;
    void RemoveAll() { groups_.clear(); }

    void SetCommands(std::vector<CString> commands) { commands_ = std::move(commands); }
    const std::vector<CString>& GetCommands() const { return commands_; }

    // What the owner hears of a changed item.
    void SetOnPropertyChanged(std::function<void(CBCGPProp&)> handler) { onChanged_ = std::move(handler); }
    void OnPropertyChanged(CBCGPProp& item);

  private:
    std::vector<std::unique_ptr<CBCGPProp>> groups_;
    std::vector<CString> commands_;
    std::function<void(CBCGPProp&)> onChanged_;
};

// Whether the text fits an edit mask of "d" characters.
bool FitsDigitMask(const CString& mask, const CString& text);

}  // namespace jov::ui
