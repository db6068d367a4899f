#include "chat/RecentFaceDlg.h"

#include <new>

#include "log/StandInLog.h"
#include "receiver/RecverInstance.h"

CRecentFaceDlg* CRecentFaceDlg::s_pInstance = nullptr;

LUMORA_BEGIN_MESSAGE_MAP(CRecentFaceDlg, LumoraCore::CAppWindow)
LUMORA_END_MESSAGE_MAP()

CRecentFaceDlg::CRecentFaceDlg() : CAppWindow(RECVER_SKIN_EMPTY, RECVER_OPACITY, true) {}

CRecentFaceDlg::~CRecentFaceDlg()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

CRecentFaceDlg* CRecentFaceDlg::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CRecentFaceDlg();
    return s_pInstance;
}

void CRecentFaceDlg::DestroyInstance() { DestroyRecver(s_pInstance); }

void CRecentFaceDlg::PreLoadFace() { NoteStandInCall("CRecentFaceDlg::PreLoadFace"); }
