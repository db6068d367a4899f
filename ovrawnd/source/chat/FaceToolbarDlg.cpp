#include "chat/FaceToolbarDlg.h"

#include "ControlUI.h"

using namespace LumoraCore;

CFaceToolbarDlg::CFaceToolbarDlg(STRINGorID xml, UINT nOpacity, bool bDeleteOnFinalMessage)
    : CAppWindow(xml, nOpacity, bDeleteOnFinalMessage), m_pHandler(nullptr)
{
}

void CFaceToolbarDlg::Init()
{
    // Only save as and add to faces are offered: the picture opens with a double click.
    if (CControlUI* pView = m_PaintManager.FindControl(L"ViewPic"))
        pView->SetVisible(false);
}

bool CFaceToolbarDlg::Notify(TNotifyUI& msg)
{
    if (msg.sType == L"click" && msg.pSender && m_pHandler)
    {
        const CStdString strName = msg.pSender->GetName();
        if (strName == L"ViewPic")
        {
            m_pHandler->OnFaceToolBarEvent(IFaceToolBarEvent::FACE_TOOLBAR_VIEW);
            return true;
        }
        if (strName == L"SaveAs")
        {
            m_pHandler->OnFaceToolBarEvent(IFaceToolBarEvent::FACE_TOOLBAR_SAVE_AS);
            return true;
        }
        if (strName == L"AddFace")
        {
            m_pHandler->OnFaceToolBarEvent(IFaceToolBarEvent::FACE_TOOLBAR_ADD_FACE);
            return true;
        }
    }
    return CAppWindow::Notify(msg);
}
