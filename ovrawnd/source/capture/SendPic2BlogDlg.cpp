/*
 * A dialog with no message handlers of its own, which stores the picture path it is passed for
 * GetPicture to hand out.
 */
#include "capture/SendPic2BlogDlg.h"

#include "log/StandInLog.h"

LUMORA_BEGIN_MESSAGE_MAP(CSendPic2BlogDlg, LumoraCore::CAppWindow)
LUMORA_END_MESSAGE_MAP()

CSendPic2BlogDlg::CSendPic2BlogDlg() : CAppWindow(1480u, 255, true) {}

LPCWSTR CSendPic2BlogDlg::GetWindowClassName() const { return L"CSendPic2BlogDlg"; }

void CSendPic2BlogDlg::SetPicture(const CUIString& strPath)
{
    m_strPicture = strPath;
    NoteStandInCall("CSendPic2BlogDlg::SetPicture");
}
