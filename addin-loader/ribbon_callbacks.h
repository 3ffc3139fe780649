#pragma once
// The ribbon's callbacks of the COM add-in (IRibbonCallbackInterface): the members that the
// ribbon XML names, called by Office through the add-in's IDispatch by name, each with the
// ribbon control whose Id says which control asks. They are answered by the add-in object.

#include "platform/com/automation_object.h"

class CAddinCommon;

class CRibbonCallbacks final : public CAutomationObject {
  public:
    explicit CRibbonCallbacks(CAddinCommon* addin) : m_pAddin(addin) {}
    const CDispatchMap* GetDispatchMap() const override;

  private:
    void OnActionButton(IDispatch* control);
    bool GetEnabled(IDispatch* control);
    bool GetVisible(IDispatch* control);
    void OnActionCheckBox(IDispatch* control, bool pressed);
    bool GetPressedCheckBox(IDispatch* control);
    void OnActionTglButton(IDispatch* control, bool pressed);
    bool GetPressedTglButton(IDispatch* control);
    void GetTextEditBox(IDispatch* control);
    void OnChangeEditBox(IDispatch* control, CString text);
    void OnActionDropDown(IDispatch* control, CString selectedId, LONG selectedIndex);
    void GetSelectedItemIndexDropDown(IDispatch* control);
    void OnActionGallery(IDispatch* control, CString selectedId, LONG selectedIndex);
    void GetSelectedItemIndexGallery(IDispatch* control);
    void GetTextComboBox(IDispatch* control);
    void OnChangeComboBox(IDispatch* control, CString text);
    // The Help button's icon as a picture; none (and the box that says so) when none can be made.
    IDispatch* GetImage(IDispatch* control);
    void OnRibbonLoad(IDispatch* ribbon);

    CAddinCommon* m_pAddin;
};
