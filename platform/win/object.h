#pragma once
// CObject and run-time classes: the root of the framework's classes, with the class
// information that lets code create an object from its class alone (threads started by
// class, documents, frames and views made by a document template).
//
//   class CMyThread : public CWinThread { DECLARE_DYNCREATE(CMyThread) ... };
//   IMPLEMENT_DYNCREATE(CMyThread, CWinThread)          // in the .cpp
//   AfxBeginThread(RUNTIME_CLASS(CMyThread), ...);

#include "platform/win/export.h"
#include "platform/win/win_types.h"

class CObject;

struct JOV_WIN_API CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    CObject* (*m_pfnCreateObject)();        // null for classes that cannot be made by class
    CRuntimeClass* (*m_pfnGetBaseClass)();  // null for CObject

    // A new object of the class, or null when the class is not dynamically creatable.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

class JOV_WIN_API CObject {
  public:
    virtual ~CObject() = default;
    virtual CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;
    static CRuntimeClass* GetThisClass();

  protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_DYNAMIC(class_name)       \
  public:                                 \
    static CRuntimeClass* GetThisClass(); \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

#define JOV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, create)                         \
    CRuntimeClass* class_name::GetThisClass() {                                                 \
        static CRuntimeClass info = {#class_name, static_cast<int>(sizeof(class_name)), create, \
                                     &base_class_name::GetThisClass};                           \
        return &info;                                                                           \
    }                                                                                           \
    CRuntimeClass* class_name::GetRuntimeClass() const { return class_name::GetThisClass(); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    JOV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)           \
    CObject* class_name::CreateObject() { return new class_name; } \
    JOV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, &class_name::CreateObject)
