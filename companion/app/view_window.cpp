#include "companion/app/view_window.h"

#include "companion/core/datathread/comp_data_thread.h"
#include "companion/document/companion_view.h"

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
        default:
            return CWnd::WindowProc(message, wParam, lParam);
    }
}
