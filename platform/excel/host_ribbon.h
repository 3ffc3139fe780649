#pragma once
// HostRibbon: an add-in's ribbon as the host serves it, as Office does. The add-in gives its
// custom UI XML (GetCustomUI); the host reads it, hands the add-in its ribbon object through the
// onLoad callback, and asks the add-in's callbacks by name through the add-in's IDispatch
// (GetIDsOfNames, then Invoke with a control object whose Id is the control's), each with the
// arguments Office passes: getVisible, getEnabled, getPressed and getImage answer the control's
// state, onAction takes a click (a toggle's with the state it takes). The answers are kept until
// the add-in invalidates the ribbon or a control, as Office keeps them.
//
// It knows nothing of what the controls do: that is the add-in's.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/interfaces.h"
#include "platform/excel/custom_ui.h"
#include "platform/excel/export.h"

namespace jov::excel {

class HostRibbonUI;
class HostRibbonControl;

class JOV_EXCEL_API HostRibbon {
  public:
    // A control as its callbacks answer now.
    struct ControlView {
        const CustomUiElement* layout = nullptr;
        bool visible = true;
        bool enabled = true;
        bool toggles = false;  // a toggle button or a check box: it has a pressed state
        bool pressed = false;
        // The picture that getImage gave (an icon's PNG file); empty when none.
        std::vector<std::uint8_t> picture;
    };
    struct GroupView {
        const CustomUiElement* layout = nullptr;
        bool visible = true;
        std::vector<ControlView> controls;
    };
    struct TabView {
        const CustomUiElement* layout = nullptr;
        bool visible = true;
        std::vector<GroupView> groups;
    };
    enum class ClickResult { Done, Unknown, Hidden, Disabled, NoAction, Failed };

    // Holds one reference of the add-in's callbacks (its IDispatch) until it goes.
    HostRibbon(IDispatch* callbacks, CustomUi layout);
    ~HostRibbon();
    HostRibbon(const HostRibbon&) = delete;
    HostRibbon& operator=(const HostRibbon&) = delete;

    // The onLoad callback, with the ribbon object the add-in keeps.
    void Load();
    const CustomUi& Layout() const { return layout_; }

    // Every tab, group and control, asked of the callbacks where they were not asked since the
    // last invalidation.
    std::vector<TabView> View();
    // A click on the control by its id, as a user's: a button's onAction(control), a toggle's
    // onAction(control, the state it takes). Only a visible, enabled control takes one.
    ClickResult Click(const std::wstring& controlId);

    // The ribbon object of the add-in (IRibbonUI): how often it was invalidated, and who hears
    // of it (the windows that show the ribbon draw it again).
    IDispatch* RibbonUi() const;
    int Invalidations() const;
    void SetOnInvalidate(std::function<void()> onInvalidate);

  private:
    friend class HostRibbonUI;
    struct Answers {
        bool visible = true;
        bool enabled = true;
        bool pressed = false;
        std::vector<std::uint8_t> picture;
    };
    const CustomUiElement* FindControl(const std::wstring& id) const;
    const Answers& AnswersFor(const CustomUiElement& element);
    bool AskBool(const CustomUiElement& element, const char* attribute, bool otherwise);
    std::vector<std::uint8_t> AskPicture(const CustomUiElement& element);
    // Calls the add-in's callback of that name; the arguments in their order.
    HRESULT Call(const std::wstring& name, std::vector<VARIANT> arguments, VARIANT* result);
    IDispatch* ControlObject(const CustomUiElement& element);
    void Invalidated(const std::wstring& controlId);

    IDispatch* callbacks_;
    CustomUi layout_;
    HostRibbonUI* ui_;
    std::map<std::wstring, DISPID> dispids_;
    std::map<const CustomUiElement*, HostRibbonControl*> controls_;
    std::map<const CustomUiElement*, Answers> answers_;
    std::function<void()> onInvalidate_;
};

// The ribbon object of an add-in (IRibbonUI): Invalidate and InvalidateControl by dispid. Made
// by the host ribbon, or alone for tests that play the host.
class JOV_EXCEL_API HostRibbonUI {
  public:
    explicit HostRibbonUI(HostRibbon* owner = nullptr);
    ~HostRibbonUI();
    HostRibbonUI(const HostRibbonUI&) = delete;
    HostRibbonUI& operator=(const HostRibbonUI&) = delete;
    // One reference more for the caller when asked.
    IDispatch* GetDispatch(bool addRef = false) const;
    int Invalidations() const;

  private:
    class Object;
    Object* object_;
};

}  // namespace jov::excel
