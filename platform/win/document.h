#pragma once
// CDocument: data with its views, created by a document template. A document with
// m_bAutoDelete (the default) deletes itself when it is closed, and when its last view goes.
// Commands it does not handle go on to its template.

#include <vector>

#include "platform/win/cmd_target.h"
#include "platform/win/cstring.h"
#include "platform/win/export.h"

class CDocTemplate;
class CView;

class JOV_WIN_API CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
  public:
    CDocument() = default;
    // Leaves its template's list; its views no longer point at it.
    ~CDocument() override;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
    const CString& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    const std::vector<CView*>& GetViews() const { return m_viewList; }
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);

    // A new, empty document: DeleteContents, no path, not modified.
    virtual BOOL OnNewDocument();
    // Reading a file is the derived document's: the default fails with ERROR_NOT_SUPPORTED.
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    // Destroys the frames of its views, runs DeleteContents and, with m_bAutoDelete, deletes
    // the document.
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}
    // Called when a view came or went; the default closes an auto-delete document whose last
    // view has gone.
    virtual void OnChangedViewList();

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    BOOL m_bAutoDelete = TRUE;

  protected:
    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    BOOL m_bModified = FALSE;
    std::vector<CView*> m_viewList;

  private:
    friend class CDocTemplate;
};
