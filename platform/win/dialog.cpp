#include "platform/win/dialog.h"

#include <algorithm>
#include <cwchar>
#include <mutex>

namespace {

std::mutex& RunnerLock() {
    static std::mutex lock;
    return lock;
}

CDialog::ModalRunner& Runner() {
    static CDialog::ModalRunner runner;
    return runner;
}

}  // namespace

CDialog::CDialog(UINT templateId, const jov::win::ResourceModule* resources)
    : m_nTemplateId(templateId), m_pResources(resources) {
    if (const jov::win::DialogResource* dialog = GetTemplate())
        for (const jov::win::DialogControlResource& control : dialog->controls)
            if (control.id != 0 && control.id != static_cast<UINT>(-1))
                At(static_cast<int>(control.id)).text = CString(std::wstring(control.text));
}

CDialog::~CDialog() = default;

const jov::win::DialogResource* CDialog::GetTemplate() const {
    return jov::win::FindDialogResource(m_nTemplateId, m_pResources);
}

CDialog::ModalRunner CDialog::SetModalRunner(ModalRunner runner) {
    std::lock_guard guard(RunnerLock());
    ModalRunner previous = std::move(Runner());
    Runner() = std::move(runner);
    return previous;
}

INT_PTR CDialog::DoModal() {
    if (!GetTemplate()) return -1;
    m_bEnded = false;
    m_nResult = -1;
    ModalRunner runner;
    {
        std::lock_guard guard(RunnerLock());
        runner = Runner();
    }
    if (runner)
        if (std::optional<INT_PTR> result = runner(*this)) return *result;
    return RunWithoutWindow();
}

void CDialog::EndDialog(int result) {
    m_bEnded = true;
    m_nResult = result;
    if (m_pFace) m_pFace->End(result);
}

void CDialog::OnButton(int id) {
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
}

CDialog::Control& CDialog::At(int id) { return m_controls[id]; }

const CDialog::Control* CDialog::Find(int id) const {
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : &it->second;
}

CString CDialog::GetDlgItemText(int id) const {
    if (m_pFace) return m_pFace->ReadText(id);
    const Control* control = Find(id);
    return control ? control->text : CString();
}

void CDialog::SetDlgItemText(int id, const CString& text) {
    At(id).text = text;
    if (m_pFace) m_pFace->WriteText(id, text);
}

UINT CDialog::IsDlgButtonChecked(int id) const {
    if (m_pFace) return m_pFace->ReadCheck(id) ? BST_CHECKED : BST_UNCHECKED;
    const Control* control = Find(id);
    return control && control->checked ? BST_CHECKED : BST_UNCHECKED;
}

void CDialog::CheckDlgButton(int id, UINT check) {
    At(id).checked = check == BST_CHECKED;
    if (m_pFace) m_pFace->WriteCheck(id, check == BST_CHECKED);
}

void CDialog::SetUpDownRange(int id, int lower, int upper) {
    Control& control = At(id);
    control.lower = lower;
    control.upper = upper;
}

std::pair<int, int> CDialog::GetUpDownRange(int id) const {
    const Control* control = Find(id);
    return control ? std::pair{control->lower, control->upper} : std::pair{0, 100};
}

void CDialog::SetEditFilter(int id, EditFilter filter) { At(id).filter = std::move(filter); }

bool CDialog::AcceptsEditText(int id, const CString& proposed) const {
    const Control* control = Find(id);
    return !control || !control->filter || control->filter(proposed);
}

CString CDialog::EditAfterInput(int id, const CString& text, int from, int to, const CString& input,
                                int* caret) const {
    CString result = text;
    int start = std::clamp(std::min(from, to), 0, text.GetLength());
    int end = std::clamp(std::max(from, to), 0, text.GetLength());
    for (int i = 0; i < input.GetLength(); ++i) {
        const CString proposed = result.Left(start) + CString(input[i]) + result.Mid(end);
        if (!AcceptsEditText(id, proposed)) continue;
        result = proposed;
        end = start = start + 1;
    }
    if (caret) *caret = start;
    return result;
}

int CDialog::GetUpDownBuddy(int id) const {
    const jov::win::DialogResource* dialog = GetTemplate();
    if (!dialog) return 0;
    for (std::size_t i = 1; i < dialog->controls.size(); ++i)
        if (dialog->controls[i].id == static_cast<UINT>(id))
            return static_cast<int>(dialog->controls[i - 1].id);
    return 0;
}

void CDialog::StepUpDown(int id, int delta) {
    const int buddy = GetUpDownBuddy(id);
    if (!buddy) return;
    const auto [lower, upper] = GetUpDownRange(id);
    const CString shown = GetDlgItemText(buddy);
    const long current = shown.IsEmpty() ? lower : std::wcstol(shown, nullptr, 10);
    CString text;
    text.Format(L"%ld", std::clamp<long>(current + delta, std::min(lower, upper), std::max(lower, upper)));
    SetDlgItemText(buddy, text);
}

void CDialog::AttachFace(Face* face) {
    m_pFace = face;
    if (!face) return;
    for (const auto& [id, control] : m_controls) {
        face->WriteText(id, control.text);
        face->WriteCheck(id, control.checked);
    }
}

void CDialog::DetachFace() {
    if (!m_pFace) return;
    Face* face = m_pFace;
    m_pFace = nullptr;
    for (auto& [id, control] : m_controls) {
        control.text = face->ReadText(id);
        control.checked = face->ReadCheck(id);
    }
}
