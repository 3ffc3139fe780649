#include "platform/com/ole_object_factory.h"

#include <algorithm>
#include <mutex>

#include "platform/com/class_registration.h"
#include "platform/com/com_runtime.h"
#include "platform/com/ole_app.h"
#include "platform/win/doc_template.h"

namespace {

std::mutex g_factoriesMutex;
std::vector<COleObjectFactory*>& Factories() {
    static auto* list = new std::vector<COleObjectFactory*>;
    return *list;
}

std::vector<COleObjectFactory*> AllFactories() {
    std::lock_guard<std::mutex> lock(g_factoriesMutex);
    return Factories();
}

}  // namespace

COleObjectFactory::COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance,
                                     LPCTSTR lpszProgID)
    : m_clsid(clsid),
      m_pRuntimeClass(pRuntimeClass),
      m_bMultiInstance(bMultiInstance),
      m_strProgID(lpszProgID ? lpszProgID : L"") {
    m_xClassFactory.owner = this;
    std::lock_guard<std::mutex> lock(g_factoriesMutex);
    Factories().push_back(this);
}

COleObjectFactory::COleObjectFactory(REFCLSID clsid, std::function<CAutomationObject*()> create,
                                     BOOL bMultiInstance, LPCTSTR lpszProgID)
    : COleObjectFactory(clsid, static_cast<CRuntimeClass*>(nullptr), bMultiInstance, lpszProgID) {
    m_create = std::move(create);
}

COleObjectFactory::~COleObjectFactory() {
    Revoke();
    std::lock_guard<std::mutex> lock(g_factoriesMutex);
    auto& list = Factories();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

BOOL COleObjectFactory::Register() {
    if (m_dwRegister) return TRUE;
    const DWORD flags = m_bMultiInstance ? REGCLS_SINGLEUSE : REGCLS_MULTIPLEUSE;
    return SUCCEEDED(
        CoRegisterClassObject(m_clsid, &m_xClassFactory, CLSCTX_LOCAL_SERVER, flags, &m_dwRegister));
}

void COleObjectFactory::Revoke() {
    if (!m_dwRegister) return;
    CoRevokeClassObject(m_dwRegister);
    m_dwRegister = 0;
}

BOOL COleObjectFactory::UpdateRegistry(BOOL bRegister) {
    if (!bRegister) return SUCCEEDED(jov::com::UnregisterClassServer(m_clsid));
    jov::com::ClassRegistration r;
    r.clsid = m_clsid;
    r.friendlyName = m_strProgID.str();
    r.progId = m_strProgID.str();
    r.server = jov::com::ThisProgramPath();
    return SUCCEEDED(jov::com::RegisterClassServer(r));
}

BOOL COleObjectFactory::RegisterAll() {
    BOOL ok = TRUE;
    for (COleObjectFactory* f : AllFactories()) ok = f->Register() && ok;
    return ok;
}

void COleObjectFactory::RevokeAll() {
    for (COleObjectFactory* f : AllFactories()) f->Revoke();
}

BOOL COleObjectFactory::UpdateRegistryAll(BOOL bRegister) {
    BOOL ok = TRUE;
    for (COleObjectFactory* f : AllFactories()) ok = f->UpdateRegistry(bRegister) && ok;
    return ok;
}

CAutomationObject* COleObjectFactory::OnCreateObject() {
    if (m_create) return m_create();
    if (!m_pRuntimeClass) return nullptr;
    CObject* object = m_pRuntimeClass->CreateObject();
    auto* automation = dynamic_cast<CAutomationObject*>(object);
    if (!automation) delete object;
    return automation;
}

HRESULT COleObjectFactory::XClassFactory::QueryInterface(REFIID iid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
    AddRef();
    *ppv = static_cast<IClassFactory*>(this);
    return S_OK;
}

// The factory lives as long as its owner (usually the application): the count is kept only.
ULONG COleObjectFactory::XClassFactory::AddRef() { return static_cast<ULONG>(++owner->m_refs); }
ULONG COleObjectFactory::XClassFactory::Release() { return static_cast<ULONG>(--owner->m_refs); }

HRESULT COleObjectFactory::XClassFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    CAutomationObject* object = owner->OnCreateObject();
    if (!object) return E_OUTOFMEMORY;
    const HRESULT hr = object->InternalQueryInterface(riid, ppv);
    // The creation's own reference: without the client's, the object goes now.
    object->InternalRelease();
    return hr;
}

HRESULT COleObjectFactory::XClassFactory::LockServer(BOOL fLock) {
    if (fLock)
        AfxOleLockApp();
    else
        AfxOleUnlockApp();
    return S_OK;
}

void CAutomationDocument::OnFinalRelease() { OnCloseDocument(); }

COleTemplateServer::COleTemplateServer()
    : COleObjectFactory(CLSID_NULL, static_cast<CRuntimeClass*>(nullptr), FALSE, nullptr) {}

void COleTemplateServer::ConnectTemplate(REFCLSID clsid, CDocTemplate* pDocTemplate, BOOL bMultiInstance) {
    m_clsid = clsid;
    m_pDocTemplate = pDocTemplate;
    m_bMultiInstance = bMultiInstance;
}

BOOL COleTemplateServer::UpdateRegistry(LPCTSTR lpszProgID, BOOL bRegister) {
    if (lpszProgID) m_strProgID = lpszProgID;
    return COleObjectFactory::UpdateRegistry(bRegister);
}

CAutomationObject* COleTemplateServer::OnCreateObject() {
    if (!m_pDocTemplate) return nullptr;
    CDocument* document = m_pDocTemplate->OpenDocumentFile(nullptr, FALSE);
    if (!document) return nullptr;
    auto* automation = dynamic_cast<CAutomationObject*>(document);
    if (!automation) document->OnCloseDocument();
    return automation;
}
