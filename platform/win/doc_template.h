#pragma once
// Document templates: they make documents (and, when given frame and view classes, a frame
// with a view for each) from run-time classes, and keep the list of their open documents.
// A CMultiDocTemplate makes a new document on every request, as an automation server does
// for each client; a CSingleDocTemplate keeps one document and re-initialises it.
// Templates, documents, frames and views belong to the thread that made them (the
// application's thread).

#include <vector>

#include "platform/win/cmd_target.h"
#include "platform/win/export.h"

class CDocument;
class CFrameWnd;

class JOV_WIN_API CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
  public:
    // Closes the documents still open.
    ~CDocTemplate() override;
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    UINT GetResourceID() const { return m_nIDResource; }

    // A copy, so documents may close while the caller walks it.
    std::vector<CDocument*> GetDocuments() const { return m_docList; }
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);

    // A document of the document class, added to the list; null when the class cannot be
    // made or is not a CDocument.
    virtual CDocument* CreateNewDocument();
    // A frame of the frame class holding a view of the view class on the document; null
    // without a frame class or when a class cannot be made.
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    // Runs the views' OnInitialUpdate and activates the frame (ActivateFrame) when asked.
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    // With a null path a new document (OnNewDocument), else the file (OnOpenDocument); null
    // when that fails (the document is then gone again).
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual void CloseAllDocuments(BOOL bEndSession);

  protected:
    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                 CRuntimeClass* pViewClass);
    // Makes the document's frame (when the template has a frame class) and initialises the
    // document from the path; null and nothing left behind on failure.
    CDocument* PrepareDocument(CDocument* pDocument, LPCTSTR lpszPathName, BOOL bMakeVisible);

    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    std::vector<CDocument*> m_docList;
    UINT m_nUntitledCount = 0;
};

class JOV_WIN_API CMultiDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplate)
  public:
    CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                      CRuntimeClass* pViewClass);
    // A new document each time, titled "Untitled1", "Untitled2", ...
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
};

class JOV_WIN_API CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)
  public:
    CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                       CRuntimeClass* pViewClass);
    // The one document, made on first use and re-initialised afterwards; titled "Untitled".
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
};
