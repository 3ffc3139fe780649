#include "platform/win/doc_template.h"

#include <algorithm>

#include "platform/win/document.h"
#include "platform/win/frame_wnd.h"
#include "platform/win/view.h"

namespace {
// The child id of a frame's first pane.
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
}  // namespace

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource),
      m_pDocClass(pDocClass),
      m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass) {}

CDocTemplate::~CDocTemplate() {
    CloseAllDocuments(TRUE);
    // Documents that do not delete themselves stay with their owners, without a template.
    for (CDocument* doc : m_docList) doc->m_pDocTemplate = nullptr;
}

void CDocTemplate::AddDocument(CDocument* pDoc) {
    if (!pDoc || std::find(m_docList.begin(), m_docList.end(), pDoc) != m_docList.end()) return;
    m_docList.push_back(pDoc);
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
    auto it = std::find(m_docList.begin(), m_docList.end(), pDoc);
    if (it == m_docList.end()) return;
    m_docList.erase(it);
    pDoc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument() {
    CObject* object = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    auto* doc = dynamic_cast<CDocument*>(object);
    if (!doc) {
        delete object;
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd*) {
    CObject* object = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(object);
    if (!frame) {
        delete object;
        return nullptr;
    }
    if (!frame->Create(pDoc ? pDoc->GetTitle().GetString() : nullptr, nullptr, m_nIDResource)) {
        delete frame;
        return nullptr;
    }
    if (!m_pViewClass) return frame;
    CObject* viewObject = m_pViewClass->CreateObject();
    auto* view = dynamic_cast<CView*>(viewObject);
    if (!view || !view->Create(nullptr, frame, AFX_IDW_PANE_FIRST)) {
        if (view) {
            delete view;
        } else {
            delete viewObject;
        }
        frame->DestroyWindow();  // deletes the frame
        return nullptr;
    }
    if (pDoc) pDoc->AddView(view);
    frame->SetActiveView(view);
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
    if (!pFrame) return;
    if (pDoc) {
        for (CView* view : std::vector<CView*>(pDoc->GetViews())) {
            if (view->GetParentFrame() == pFrame) view->OnInitialUpdate();
        }
    }
    if (bMakeVisible) pFrame->ActivateFrame();
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    for (CDocument* doc : GetDocuments()) {
        doc->OnCloseDocument();  // an auto-delete document leaves the list as it goes
    }
}

CDocument* CDocTemplate::PrepareDocument(CDocument* pDocument, LPCTSTR lpszPathName, BOOL bMakeVisible) {
    CFrameWnd* frame = nullptr;
    if (m_pFrameClass) {
        // Not deleted by its empty view list while the frame is made.
        BOOL autoDelete = pDocument->m_bAutoDelete;
        pDocument->m_bAutoDelete = FALSE;
        frame = CreateNewFrame(pDocument, nullptr);
        pDocument->m_bAutoDelete = autoDelete;
        if (!frame) {
            pDocument->OnCloseDocument();
            return nullptr;
        }
    }
    BOOL ready = lpszPathName ? pDocument->OnOpenDocument(lpszPathName) : pDocument->OnNewDocument();
    if (!ready) {
        DWORD error = GetLastError();
        pDocument->OnCloseDocument();  // closes the frame too
        SetLastError(error);
        return nullptr;
    }
    if (lpszPathName) pDocument->SetPathName(lpszPathName);
    InitialUpdateFrame(frame, pDocument, bMakeVisible);
    return pDocument;
}

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
    CDocument* doc = CreateNewDocument();
    if (!doc) return nullptr;
    if (!lpszPathName) {
        CString title;
        title.Format(L"Untitled%u", m_nUntitledCount + 1);
        doc->SetTitle(title);
    }
    doc = PrepareDocument(doc, lpszPathName, bMakeVisible);
    if (doc && !lpszPathName) ++m_nUntitledCount;
    return doc;
}

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
    if (m_docList.empty()) {
        CDocument* doc = CreateNewDocument();
        if (!doc) return nullptr;
        if (!lpszPathName) doc->SetTitle(L"Untitled");
        return PrepareDocument(doc, lpszPathName, bMakeVisible);
    }
    // The one document is used again: emptied for a new document, or reading the file.
    CDocument* doc = m_docList.front();
    if (!(lpszPathName ? doc->OnOpenDocument(lpszPathName) : doc->OnNewDocument())) return nullptr;
    if (lpszPathName) {
        doc->SetPathName(lpszPathName);
    } else {
        doc->SetTitle(L"Untitled");
    }
    doc->UpdateAllViews(nullptr);
    return doc;
}
