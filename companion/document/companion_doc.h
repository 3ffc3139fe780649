#pragma once
// CjovCompanionDoc: the one portfolio document. It holds no data of its own: the view's grids
// hold the rows and the view writes and reads the file; the document carries the file's path,
// its title, the modified flag and the recent-file list.

#include <functional>
#include <optional>
#include <vector>

#include "platform/win/cstring.h"

class CCompanionViewHost;
class CjovCompanionView;

class CjovCompanionDoc {
  public:
    static constexpr const wchar_t* kDefaultTitle = L"Untitled";
    static constexpr const wchar_t* kFileExtension = L".jvp";
    static constexpr const wchar_t* kOpenFailedText = L"File is invalid or does not exist";
    // Shown when a save fails, with the file's path: the user must not take the data as kept.
    static constexpr const wchar_t* kSaveFailedText = L"The portfolio could not be saved to %s";

    // The save dialog: given the proposed path, the chosen one; none on Cancel.
    using ChooseSavePath = std::function<std::optional<CString>(const CString& proposed)>;

    // The view and host outlive the document; the document follows the view's changes.
    CjovCompanionDoc(CjovCompanionView& view, CCompanionViewHost& host);

    // File New (and start-up): one empty tab, "Portfolio 1", not modified.
    bool OnNewDocument();
    // The file's tabs; on failure the message, and the old document is lost: an empty new one.
    bool OnOpenDocument(const CString& path);
    // Writes the file; the modified flag clears only when the file was written.
    bool OnSaveDocument(const CString& path);
    // Save (path given, or the document's own) and Save As (none: the dialog asks).
    bool DoSave(const std::optional<CString>& path, bool replace, const ChooseSavePath& choose);

    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified) { m_modified = modified; }
    const CString& GetPathName() const { return m_path; }
    const CString& GetTitle() const { return m_title; }
    void SetTitle(const CString& title) { m_title = title; }
    const std::vector<CString>& GetRecentFiles() const { return m_recentFiles; }

  private:
    void SetPathName(const CString& path);
    CString ProposedSavePath(bool replace) const;

    CjovCompanionView& m_view;
    CCompanionViewHost& m_host;
    CString m_path;
    CString m_title = kDefaultTitle;
    bool m_modified = false;
    std::vector<CString> m_recentFiles;
};
