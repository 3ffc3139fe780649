#include "addin-loader/ribbon_callbacks.h"

#include "addin-loader/addin_common.h"
#include "platform/com/ole_picture.h"
#include "platform/excel/excel_application.h"
#include "platform/win/message_box.h"

namespace {

// The Id of the ribbon control a callback gets; empty when it has none.
CString ControlId(IDispatch* control) {
    if (!control) return {};
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT id;
    VariantInit(&id);
    CString text;
    if (control->Invoke(jov::excel::kDispRibbonControlId, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &id,
                        nullptr, nullptr) == S_OK &&
        id.vt == VT_BSTR && id.bstrVal)
        text = id.bstrVal;
    VariantClear(&id);
    return text;
}

}  // namespace

const CDispatchMap* CRibbonCallbacks::GetDispatchMap() const {
    static const CDispatchMap map{
        DispMethod(1, L"OnActionButton", &CRibbonCallbacks::OnActionButton),
        DispMethod(2, L"GetEnabled", &CRibbonCallbacks::GetEnabled),
        DispMethod(3, L"GetVisible", &CRibbonCallbacks::GetVisible),
        DispMethod(4, L"OnActionCheckBox", &CRibbonCallbacks::OnActionCheckBox),
        DispMethod(5, L"GetPressedCheckBox", &CRibbonCallbacks::GetPressedCheckBox),
        DispMethod(6, L"OnActionTglButton", &CRibbonCallbacks::OnActionTglButton),
        DispMethod(7, L"GetPressedTglButton", &CRibbonCallbacks::GetPressedTglButton),
        DispMethod(8, L"GetTextEditBox", &CRibbonCallbacks::GetTextEditBox),
        DispMethod(9, L"OnChangeEditBox", &CRibbonCallbacks::OnChangeEditBox),
        DispMethod(10, L"OnActionDropDown", &CRibbonCallbacks::OnActionDropDown),
        DispMethod(11, L"GetSelectedItemIndexDropDown", &CRibbonCallbacks::GetSelectedItemIndexDropDown),
        DispMethod(12, L"OnActionGallery", &CRibbonCallbacks::OnActionGallery),
        DispMethod(13, L"GetSelectedItemIndexGallery", &CRibbonCallbacks::GetSelectedItemIndexGallery),
        DispMethod(14, L"GetTextComboBox", &CRibbonCallbacks::GetTextComboBox),
        DispMethod(15, L"OnChangeComboBox", &CRibbonCallbacks::OnChangeComboBox),
        DispMethod(16, L"GetImage", &CRibbonCallbacks::GetImage),
        DispMethod(17, L"OnRibbonLoad", &CRibbonCallbacks::OnRibbonLoad),
    };
    return &map;
}

void CRibbonCallbacks::OnActionButton(IDispatch* control) { m_pAddin->OnButton(ControlId(control)); }

bool CRibbonCallbacks::GetEnabled(IDispatch* control) {
    ControlId(control);
    return true;
}

bool CRibbonCallbacks::GetVisible(IDispatch* control) {
    return m_pAddin->IsControlVisible(ControlId(control));
}

void CRibbonCallbacks::OnActionCheckBox(IDispatch* control, bool) { ControlId(control); }

bool CRibbonCallbacks::GetPressedCheckBox(IDispatch* control) {
    ControlId(control);
    return true;
}

void CRibbonCallbacks::OnActionTglButton(IDispatch* control, bool) {
    m_pAddin->OnToggleButton(ControlId(control));
    // The ribbon asks GetPressedTglButton again and draws the toggle as the answer says.
    m_pAddin->InvalidateRibbon();
}

bool CRibbonCallbacks::GetPressedTglButton(IDispatch* control) {
    return m_pAddin->IsControlPressed(ControlId(control));
}

void CRibbonCallbacks::GetTextEditBox(IDispatch* control) { ControlId(control); }

void CRibbonCallbacks::OnChangeEditBox(IDispatch* control, CString) { ControlId(control); }

void CRibbonCallbacks::OnActionDropDown(IDispatch* control, CString, LONG) { ControlId(control); }

void CRibbonCallbacks::GetSelectedItemIndexDropDown(IDispatch* control) { ControlId(control); }

void CRibbonCallbacks::OnActionGallery(IDispatch* control, CString, LONG) { ControlId(control); }

void CRibbonCallbacks::GetSelectedItemIndexGallery(IDispatch* control) { ControlId(control); }

void CRibbonCallbacks::GetTextComboBox(IDispatch* control) { ControlId(control); }

void CRibbonCallbacks::OnChangeComboBox(IDispatch* control, CString) { ControlId(control); }

IDispatch* CRibbonCallbacks::GetImage(IDispatch* control) {
    PICTDESC description{};
    description.cbSizeofstruct = sizeof description;
    description.picType = PICTYPE_ICON;
    description.icon.hicon = m_pAddin->GetRibbonImage(ControlId(control));
    // The icon stays the library's: the picture does not own it.
    IDispatch* picture = nullptr;
    if (FAILED(OleCreatePictureIndirect(&description, IID_IPictureDisp, FALSE,
                                        reinterpret_cast<void**>(&picture)))) {
        AfxMessageBox(L"Error in creating picture from bitmap.", MB_OK);
        return nullptr;
    }
    return picture;
}

void CRibbonCallbacks::OnRibbonLoad(IDispatch* ribbon) { m_pAddin->SetRibbonLoaded(ribbon); }
