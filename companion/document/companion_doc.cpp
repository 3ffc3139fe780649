#include "companion/document/companion_doc.h"

#include <algorithm>

#include "companion/document/companion_view.h"
#include "companion/document/companion_view_host.h"
#include "platform/win/file_system.h"

namespace {

constexpr std::size_t kRecentFileCount = 4;

bool FileExists(const CString& path) {
    return GetFileAttributes(path.GetString()) != INVALID_FILE_ATTRIBUTES;
}

// The file name without its folder.
CString FileTitle(const CString& path) {
    const int cut = std::max(path.ReverseFind(L'/'), path.ReverseFind(L'\\'));
    return path.Mid(cut + 1);
}

}  // namespace

CjovCompanionDoc::CjovCompanionDoc(CjovCompanionView& view, CCompanionViewHost& host)
    : m_view(view), m_host(host) {
    m_view.SetModifiedListener([this] { m_modified = true; });
}

bool CjovCompanionDoc::OnNewDocument() {
    m_path.Empty();
    m_title = kDefaultTitle;
    m_host.SetFrameIcon(CCompanionViewHost::kIconNoAlert);
    m_view.RemoveAllTabs();
    m_view.OnAddTab();
    m_modified = false;
    return true;
}

bool CjovCompanionDoc::OnOpenDocument(const CString& path) {
    if (m_view.LoadPortfolioFile(path)) {
        m_modified = false;
        SetPathName(path);
        return true;
    }
    m_host.ShowError(kOpenFailedText);
    m_modified = true;
    // The old document is lost: it starts again, new and untitled.
    OnNewDocument();
    return false;
}

bool CjovCompanionDoc::OnSaveDocument(const CString& path) {
    // A failed save leaves the document modified, so leaving still offers to save it.
    if (!m_view.SavePortfolioFile(path)) return false;
    m_modified = false;
    return true;
}

CString CjovCompanionDoc::ProposedSavePath(bool replace) const {
    if (!m_path.IsEmpty() || !replace) return m_path;
    CString name = m_title;
    const int cut = name.FindOneOf(L":/\\");
    if (cut >= 0) name = name.Left(cut);
    return name + kFileExtension;
}

bool CjovCompanionDoc::DoSave(const std::optional<CString>& path, bool replace,
                              const ChooseSavePath& choose) {
    CString target;
    if (path && !path->IsEmpty()) {
        target = *path;
    } else {
        const std::optional<CString> chosen = choose ? choose(ProposedSavePath(replace)) : std::nullopt;
        if (!chosen) return false;
        target = *chosen;
    }
    const bool existed = FileExists(target);
    if (!OnSaveDocument(target)) {
        // Only a file this save created goes: one that was there before holds the user's data,
        // which the writer left as it was.
        if (!path && !existed && FileExists(target)) DeleteFile(target.GetString());
        CString text;
        text.Format(kSaveFailedText, target.GetString());
        m_host.ShowError(text);
        return false;
    }
    if (replace) SetPathName(target);
    return true;
}

void CjovCompanionDoc::SetPathName(const CString& path) {
    m_path = path;
    m_title = FileTitle(path);
    std::erase(m_recentFiles, path);
    m_recentFiles.insert(m_recentFiles.begin(), path);
    if (m_recentFiles.size() > kRecentFileCount) m_recentFiles.resize(kRecentFileCount);
}
