#include "chat/FaceToolbarDlg.h"

using namespace LumoraCore;

CFaceToolbarDlg::CFaceToolbarDlg(STRINGorID xml, UINT nOpacity, bool bDeleteOnFinalMessage)
    : CAppWindow(xml, nOpacity, bDeleteOnFinalMessage), m_pHandler(nullptr)
{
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
