#pragma once
// Class factories of the class library's shape. COleObjectFactory makes objects of a class
// (a run-time class that derives from CAutomationObject, or a creation function) and registers
// itself with COM; COleTemplateServer makes a new document of a document template for every
// object, as an automation server's documents are made one per client.
//
//   COleObjectFactory: bMultiInstance TRUE registers the class object for single use (every
//   object in a process of its own), FALSE for multiple use (one server process for all).

#include <functional>
#include <vector>

#include "platform/com/automation_object.h"
#include "platform/com/export.h"
#include "platform/com/interfaces.h"
#include "platform/win/document.h"
#include "platform/win/object.h"

class CDocTemplate;

class JOV_COM_API COleObjectFactory {
  public:
    COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance, LPCTSTR lpszProgID);
    // For classes that are not run-time classes.
    COleObjectFactory(REFCLSID clsid, std::function<CAutomationObject*()> create, BOOL bMultiInstance,
                      LPCTSTR lpszProgID);
    virtual ~COleObjectFactory();
    COleObjectFactory(const COleObjectFactory&) = delete;
    COleObjectFactory& operator=(const COleObjectFactory&) = delete;

    // CoRegisterClassObject as a local server.
    virtual BOOL Register();
    void Revoke();
    BOOL IsRegistered() const { return m_dwRegister != 0; }
    REFCLSID GetClassID() const { return m_clsid; }
    LPCTSTR GetProgID() const { return m_strProgID; }
    IClassFactory* GetIClassFactory() { return &m_xClassFactory; }

    // Writes (or with FALSE removes) the class's registration as a local server of the
    // running program under its ProgID.
    virtual BOOL UpdateRegistry(BOOL bRegister = TRUE);

    static BOOL RegisterAll();
    static void RevokeAll();
    static BOOL UpdateRegistryAll(BOOL bRegister = TRUE);

    // A new object; null when it cannot be made.
    virtual CAutomationObject* OnCreateObject();

  protected:
    CLSID m_clsid;
    CRuntimeClass* m_pRuntimeClass = nullptr;
    std::function<CAutomationObject*()> m_create;
    BOOL m_bMultiInstance;
    CString m_strProgID;
    DWORD m_dwRegister = 0;

  private:
    struct XClassFactory : IClassFactory {
        COleObjectFactory* owner;
        HRESULT QueryInterface(REFIID iid, void** ppv) override;
        ULONG AddRef() override;
        ULONG Release() override;
        HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) override;
        HRESULT LockServer(BOOL fLock) override;
    } m_xClassFactory;
    std::atomic<long> m_refs{1};
};

// A document that is an automation object: the client's last Release closes it.
class JOV_COM_API CAutomationDocument : public CDocument, public CAutomationObject {
  public:
    CAutomationDocument() = default;

  protected:
    void OnFinalRelease() override;
};

class JOV_COM_API COleTemplateServer : public COleObjectFactory {
  public:
    COleTemplateServer();
    // Serves the template's documents under the class id; bMultiInstance as for
    // COleObjectFactory. The ProgID is the one given to UpdateRegistry.
    void ConnectTemplate(REFCLSID clsid, CDocTemplate* pDocTemplate, BOOL bMultiInstance);
    // Writes the registration of the documents' class under the ProgID (friendly name too).
    BOOL UpdateRegistry(LPCTSTR lpszProgID, BOOL bRegister = TRUE);
    // A new document of the template (OnNewDocument), as an automation object.
    CAutomationObject* OnCreateObject() override;

  private:
    CDocTemplate* m_pDocTemplate = nullptr;
};
