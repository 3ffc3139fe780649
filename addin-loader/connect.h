#pragma once
// CConnect: the COM add-in class (jov2init.Connect) that Excel creates from its add-in
// registration. Its connection events attach the add-in object to Excel, its ribbon face answers
// the ribbon's callbacks, and its event handler passes Excel's application events on.

#include <atomic>

#include "platform/excel/excel_application.h"

class CAddinCommon;

// Excel's application events, passed to the add-in object.
class CExcelEventHandler : public IDispatch {
  public:
    explicit CExcelEventHandler(CAddinCommon* addin) : m_pAddin(addin) {}
    HRESULT QueryInterface(REFIID riid, void** out) override;
    ULONG AddRef() override { return 2; }   // lives as long as the add-in object uses it
    ULONG Release() override { return 1; }  // never deletes itself
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID member, REFIID riid, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;

  private:
    CAddinCommon* m_pAddin;
};

class CRibbonCallbacks;

class CConnect final : public jov::excel::IDTExtensibility2 {
  public:
    static constexpr IID kClsid = jov::com::GuidLiteral(L"6F1C2A9E-4B7D-4E25-9A60-2C1B8D3E7F41");

    // The add-in object of the library, or another one (tests).
    CConnect();
    explicit CConnect(CAddinCommon* addin);
    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** out) override;
    ULONG AddRef() override { return ++m_nRefs; }
    ULONG Release() override;
    // IDispatch: no type information. The host calls the connection members by their slots and
    // the ribbon's callbacks (IRibbonCallbackInterface, dispids 1 to 17) by name.
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* badArgument) override;
    // _IDTExtensibility2
    HRESULT OnConnection(IUnknown* application, int mode, IUnknown* addInInstance,
                         SAFEARRAY** custom) override;
    HRESULT OnDisconnection(int, SAFEARRAY**) override { return S_OK; }
    HRESULT OnAddInsUpdate(SAFEARRAY**) override { return S_OK; }
    HRESULT OnStartupComplete(SAFEARRAY** custom) override;
    HRESULT OnBeginShutdown(SAFEARRAY** custom) override;

    // The ribbon face.
    class Ribbon : public jov::excel::IRibbonExtensibility {
      public:
        explicit Ribbon(CConnect* owner) : m_pOwner(owner) {}
        HRESULT QueryInterface(REFIID riid, void** out) override {
            return m_pOwner->QueryInterface(riid, out);
        }
        ULONG AddRef() override { return m_pOwner->AddRef(); }
        ULONG Release() override { return m_pOwner->Release(); }
        HRESULT GetTypeInfoCount(UINT* count) override { return m_pOwner->GetTypeInfoCount(count); }
        HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
        HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
            return m_pOwner->GetIDsOfNames(riid, names, count, lcid, ids);
        }
        HRESULT Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                       EXCEPINFO* exception, UINT* badArgument) override {
            return m_pOwner->Invoke(member, riid, lcid, flags, params, result, exception, badArgument);
        }
        HRESULT GetCustomUI(const CString& ribbonId, BSTR* xml) override;

      private:
        CConnect* m_pOwner;
    };

  private:
    ~CConnect();
    std::atomic<ULONG> m_nRefs{0};
    CAddinCommon* m_pAddin;
    CExcelEventHandler m_events;
    Ribbon m_ribbon;
    CRibbonCallbacks* m_pCallbacks;
};

// Live objects of the library (DllCanUnloadNow).
std::atomic<long>& LibraryObjectCount();
std::atomic<long>& LibraryLockCount();
