#include "engine/app/excel_automation.h"

#include "platform/com/bstr.h"
#include "platform/com/ole_dispatch_driver.h"
#include "platform/com/ole_exception.h"

namespace {

constexpr DISPID kVisible = 0x22E;
constexpr DISPID kVersion = 0x188;
constexpr DISPID kPath = 0x123;

class CExcelAutomation : public IExcelApplication {
  public:
    bool Create() { return m_driver.CreateDispatch(L"Excel.Application") != FALSE; }
    bool SetVisible(bool visible) override {
        try {
            m_driver.SetProperty(kVisible, VT_BOOL, visible ? VARIANT_TRUE : VARIANT_FALSE);
            return true;
        } catch (CException* e) {
            e->Delete();
            return false;
        }
    }
    bool GetVersion(CString& version) override { return GetText(kVersion, version); }
    bool GetPath(CString& path) override { return GetText(kPath, path); }

  private:
    bool GetText(DISPID dispid, CString& text) {
        try {
            CString value;
            m_driver.GetProperty(dispid, VT_BSTR, &value);
            text = value;
            return true;
        } catch (CException* e) {
            e->Delete();
            return false;
        }
    }
    COleDispatchDriver m_driver;
};

}  // namespace

std::unique_ptr<IExcelApplication> ConnectExcelByAutomation() {
    auto excel = std::make_unique<CExcelAutomation>();
    if (!excel->Create()) return nullptr;
    return excel;
}
