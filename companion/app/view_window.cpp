#include "companion/app/view_window.h"

#include <filesystem>

#include "companion/core/datathread/comp_data_thread.h"
#include "companion/document/companion_view.h"
#include "platform/win/registry_file_check.h"
#include "platform/win/text_convert.h"

LRESULT CCompanionViewWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case CjovCompanionView::kPassDoneMessage:
        case CjovCompanionView::kAlertChangedMessage:
        case CjovCompanionView::kRedrawSelectedRowMessage:
            m_view.OnMessage(message, wParam, lParam);
            return 0;
        case CCompDataThread::kErrorTextsMessage:
            if (m_thread)
                for (const CDataThreadErrorText& error : m_thread->TakeErrorTexts()) m_showError(error.text);
            return 0;
        case kKeptSettingsMessage:
            for (const std::filesystem::path& kept : jov::TakeKeptSettingsFiles())
                m_showError(CString(jov::WideFromUtf8(jov::KeptSettingsNotice(kept)).c_str()));
            return 0;
        default:
            return CWnd::WindowProc(message, wParam, lParam);
    }
}
