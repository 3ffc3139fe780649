/*
 * Serves an add-in's ribbon by calling its callbacks by name and keeping the answers for each
 * layout element. View and Click go through AnswersFor, which asks only where answers_ has no
 * entry; the questions, the load and the clicks reach the add-in through Call. The add-in's ribbon
 * object leads back to Invalidated, which drops kept answers and tells the listener. The maps are
 * keyed by addresses inside layout_, so layout_ must not change once built.
 */
#include "platform/excel/host_ribbon.h"

#include <algorithm>

#include "platform/com/automation_object.h"
#include "platform/com/bstr.h"
#include "platform/com/ole_dispatch_driver.h"
#include "platform/com/ole_picture.h"
#include "platform/com/variant.h"
#include "platform/excel/excel_application.h"
#include "platform/win/resources.h"

namespace jov::excel {

// The control object a callback gets: its Id, its Tag and no context of its own.
class HostRibbonControl final : public CAutomationObject {
  public:
    // Copies the id and the tag, since the add-in may hold the object after the ribbon and its
    // layout are gone.
    explicit HostRibbonControl(const CustomUiElement& element) : id_(element.id), tag_(element.tag) {}
    const CDispatchMap* GetDispatchMap() const override {
        static const CDispatchMap map{
            DispMethod(kDispRibbonControlId, L"Id", &HostRibbonControl::GetId),
            DispMethod(kDispRibbonControlContext, L"Context", &HostRibbonControl::GetContext),
            DispMethod(kDispRibbonControlTag, L"Tag", &HostRibbonControl::GetTag),
        };
        return &map;
    }

  protected:
    void* GetInterfaceHook(REFIID iid) override {
        return iid == IID_IRibbonControl ? GetIDispatch(FALSE) : nullptr;
    }

  private:
    CString GetId() { return CString(id_); }
    IDispatch* GetContext() { return nullptr; }
    CString GetTag() { return CString(tag_); }
    std::wstring id_;
    std::wstring tag_;
};

class HostRibbonUI::Object final : public CAutomationObject {
  public:
    explicit Object(HostRibbon* owner) : owner_(owner) {}
    const CDispatchMap* GetDispatchMap() const override {
        static const CDispatchMap map{
            DispMethod(kDispRibbonInvalidate, L"Invalidate", &Object::Invalidate),
            DispMethod(kDispRibbonInvalidateControl, L"InvalidateControl", &Object::InvalidateControl),
        };
        return &map;
    }
    // Cuts the way back to the ribbon; later invalidations are still counted but reach nobody.
    void Forget() { owner_ = nullptr; }
    int invalidations = 0;

  protected:
    void* GetInterfaceHook(REFIID iid) override {
        return iid == IID_IRibbonUI ? GetIDispatch(FALSE) : nullptr;
    }

  private:
    void Invalidate() {
        ++invalidations;
        if (owner_) owner_->Invalidated(std::wstring());
    }
    void InvalidateControl(CString controlId) {
        ++invalidations;
        if (owner_) owner_->Invalidated(controlId.str());
    }
    HostRibbon* owner_;
};

HostRibbonUI::HostRibbonUI(HostRibbon* owner) : object_(new Object(owner)) {}

HostRibbonUI::~HostRibbonUI() {
    // The add-in may hold the object longer; it then invalidates nothing.
    object_->Forget();
    object_->ExternalRelease();
}

IDispatch* HostRibbonUI::GetDispatch(bool addRef) const {
    return object_->GetIDispatch(addRef ? TRUE : FALSE);
}

int HostRibbonUI::Invalidations() const { return object_->invalidations; }

namespace {

// Takes no reference, so the VARIANT must not be cleared and the object must outlive the call.
VARIANT DispatchArgument(IDispatch* object) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = object;  // borrowed for the call
    return v;
}

VARIANT BoolArgument(bool value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

// Decides three things alike: whether getPressed is asked, whether the view shows a pressed state,
// and whether onAction gets a second argument.
bool Toggles(const CustomUiElement& element) {
    return element.kind == "toggleButton" || element.kind == "checkBox";
}

}  // namespace

// The ribbon object gets this before the later members are constructed, which works because it
// only stores the pointer. Null callbacks are accepted: Call then returns E_POINTER and the
// layout's own values stand.
HostRibbon::HostRibbon(IDispatch* callbacks, CustomUi layout)
    : callbacks_(callbacks), layout_(std::move(layout)), ui_(new HostRibbonUI(this)) {
    if (callbacks_) callbacks_->AddRef();
}

// The ribbon object loses its owner before the callbacks are released, so an add-in that
// invalidates while it is let go does not reach a half-destroyed ribbon.
HostRibbon::~HostRibbon() {
    for (auto& [element, control] : controls_) control->ExternalRelease();
    delete ui_;
    if (callbacks_) callbacks_->Release();
}

void HostRibbon::Load() {
    if (layout_.onLoad.empty()) return;
    VARIANT ignored;
    VariantInit(&ignored);
    Call(layout_.onLoad, {DispatchArgument(ui_->GetDispatch())}, &ignored);
    VariantClear(&ignored);
}

IDispatch* HostRibbon::RibbonUi() const { return ui_->GetDispatch(); }

int HostRibbon::Invalidations() const { return ui_->Invalidations(); }

void HostRibbon::SetOnInvalidate(std::function<void()> onInvalidate) {
    onInvalidate_ = std::move(onInvalidate);
}

// The answers go before the listener runs, so a listener that calls View gets fresh ones. An empty
// id means the whole ribbon.
void HostRibbon::Invalidated(const std::wstring& controlId) {
    if (controlId.empty()) {
        answers_.clear();
    } else if (const CustomUiElement* control = FindControl(controlId)) {
        answers_.erase(control);
    }
    if (onInvalidate_) onInvalidate_();
}

HRESULT HostRibbon::Call(const std::wstring& name, std::vector<VARIANT> arguments, VARIANT* result) {
    if (!callbacks_) return E_POINTER;
    auto known = dispids_.find(name);
    if (known == dispids_.end()) {
        std::wstring text = name;
        LPOLESTR names[] = {text.data()};
        DISPID dispid = DISPID_UNKNOWN;
        const HRESULT hr = callbacks_->GetIDsOfNames(IID_NULL, names, 1, 0, &dispid);
        if (FAILED(hr)) return hr;
        known = dispids_.emplace(name, dispid).first;
    }
    // A toggle's {control, pressed} goes out as {pressed, control}. The arguments are borrowed
    // objects and plain booleans, so nothing is cleared after the call.
    std::reverse(arguments.begin(), arguments.end());  // DISPPARAMS holds the last first
    DISPPARAMS params{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
    EXCEPINFO exception{};
    UINT badArgument = 0;
    const HRESULT hr = callbacks_->Invoke(known->second, IID_NULL, 0, DISPATCH_METHOD, &params, result,
                                          &exception, &badArgument);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return hr;
}

// Makes one control object per element and reuses it; controls_ keeps the reference, so the
// returned pointer is borrowed.
IDispatch* HostRibbon::ControlObject(const CustomUiElement& element) {
    HostRibbonControl*& control = controls_[&element];
    if (!control) control = new HostRibbonControl(element);
    return control->GetIDispatch(FALSE);
}

// A missing callback, a failed call and an answer that cannot become a boolean all give the
// fallback. Numbers convert: an integer 1 becomes VARIANT_TRUE.
bool HostRibbon::AskBool(const CustomUiElement& element, const char* attribute, bool otherwise) {
    const std::wstring callback = element.Callback(attribute);
    if (callback.empty()) return otherwise;
    VARIANT answer;
    VariantInit(&answer);
    bool value = otherwise;
    if (SUCCEEDED(Call(callback, {DispatchArgument(ControlObject(element))}, &answer)) &&
        SUCCEEDED(VariantChangeType(&answer, &answer, 0, VT_BOOL)))
        value = answer.boolVal != VARIANT_FALSE;
    VariantClear(&answer);
    return value;
}

std::vector<std::uint8_t> HostRibbon::AskPicture(const CustomUiElement& element) {
    const std::wstring callback = element.Callback("getImage");
    if (callback.empty()) return {};
    VARIANT answer;
    VariantInit(&answer);
    std::vector<std::uint8_t> picture;
    if (SUCCEEDED(Call(callback, {DispatchArgument(ControlObject(element))}, &answer)) &&
        answer.vt == VT_DISPATCH && answer.pdispVal) {
        // An icon's picture: its handle names the icon whose image the host draws.
        COleDispatchDriver driver(answer.pdispVal, FALSE);
        short type = PICTYPE_NONE;
        LONG handle = 0;
        try {
            driver.GetProperty(DISPID_PICT_TYPE, VT_I2, &type);
            driver.GetProperty(DISPID_PICT_HANDLE, VT_I4, &handle);
        } catch (COleException* e) {
            // An MFC exception caught by pointer is freed with Delete. Resetting the type matters
            // when the type was read but the handle was not: handle 0 is then not looked up.
            e->Delete();
            type = PICTYPE_NONE;
        }
        // Going through ULONG keeps the upper half zero where pointers have 64 bits: handle
        // 0x80000001 arrives as a negative LONG and would otherwise be sign-extended to
        // 0xFFFFFFFF80000001.
        const auto icon = reinterpret_cast<HICON>(static_cast<std::uintptr_t>(static_cast<ULONG>(handle)));
        if (type == PICTYPE_ICON)
            if (const jov::win::ImageResource* image = jov::win::GetIconImage(icon))
                picture.assign(image->bytes.begin(), image->bytes.end());
    }
    // Releases the picture object, which the driver, attached with FALSE, leaves alone; the bytes
    // have been copied by then.
    VariantClear(&answer);
    return picture;
}

// The layout's static attributes stand in where a callback gives nothing: enabled set to false
// without getEnabled stays false, and no attribute means true. The returned reference lasts until
// the element's answers are dropped.
const HostRibbon::Answers& HostRibbon::AnswersFor(const CustomUiElement& element) {
    auto known = answers_.find(&element);
    if (known != answers_.end()) return known->second;
    Answers answers;
    answers.visible = AskBool(element, "getVisible", element.visible.value_or(true));
    answers.enabled = AskBool(element, "getEnabled", element.enabled.value_or(true));
    if (Toggles(element)) answers.pressed = AskBool(element, "getPressed", false);
    answers.picture = AskPicture(element);
    return answers_.emplace(&element, std::move(answers)).first->second;
}

// Children of hidden tabs and groups are asked too. The layout pointers in the result last only as
// long as this ribbon, while the pictures are copies.
std::vector<HostRibbon::TabView> HostRibbon::View() {
    std::vector<TabView> tabs;
    for (const CustomUiElement& tab : layout_.tabs) {
        TabView tabView{&tab, AnswersFor(tab).visible, {}};
        for (const CustomUiElement& group : tab.children) {
            GroupView groupView{&group, AnswersFor(group).visible, {}};
            for (const CustomUiElement& control : group.children) {
                const Answers& answers = AnswersFor(control);
                groupView.controls.push_back(ControlView{&control, answers.visible, answers.enabled,
                                                         Toggles(control), answers.pressed, answers.picture});
            }
            tabView.groups.push_back(std::move(groupView));
        }
        tabs.push_back(std::move(tabView));
    }
    return tabs;
}

const CustomUiElement* HostRibbon::FindControl(const std::wstring& id) const {
    for (const CustomUiElement& tab : layout_.tabs)
        for (const CustomUiElement& group : tab.children)
            for (const CustomUiElement& control : group.children)
                if (control.id == id) return &control;
    return nullptr;
}

HostRibbon::ClickResult HostRibbon::Click(const std::wstring& controlId) {
    const CustomUiElement* control = FindControl(controlId);
    if (!control) return ClickResult::Unknown;
    // A copy, not a reference: the kept entry changes below, and the add-in may drop it during the
    // call.
    const Answers state = AnswersFor(*control);
    if (!state.visible) return ClickResult::Hidden;
    if (!state.enabled) return ClickResult::Disabled;
    const std::wstring action = control->Callback("onAction");
    if (action.empty()) return ClickResult::NoAction;
    std::vector<VARIANT> arguments{DispatchArgument(ControlObject(*control))};
    if (Toggles(*control)) {
        // The control takes its new state at once, as Office draws it; the add-in's
        // invalidation asks getPressed again.
        answers_[control].pressed = !state.pressed;
        // The copy still holds the old value, so a click on an unpressed toggle sends true;
        // reading the entry just changed would send false.
        arguments.push_back(BoolArgument(!state.pressed));
    }
    VARIANT ignored;
    VariantInit(&ignored);
    // The new state is stored before this call, so an invalidation inside onAction can drop it;
    // storing it afterwards would undo that invalidation.
    const HRESULT hr = Call(action, std::move(arguments), &ignored);
    VariantClear(&ignored);
    return SUCCEEDED(hr) ? ClickResult::Done : ClickResult::Failed;
}

}  // namespace jov::excel
