#include "conference/ConfLogic.h"

#include <new>

#include "log/StandInLog.h"

CConfLogic* CConfLogic::s_pInstance = nullptr;
HWND CConfLogic::s_hActivePopup = nullptr;

CConfLogic* CConfLogic::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CConfLogic();
    return s_pInstance;
}

void CConfLogic::DestroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

void CConfLogic::SetActivePopup(HWND hWnd)
{
    if (s_hActivePopup && s_hActivePopup != hWnd && IsWindow(s_hActivePopup))
        PostMessageW(s_hActivePopup, WM_CLOSE, 0, 0);
    s_hActivePopup = hWnd;
}

void CConfLogic::ResetConfMultiChatInfo() { NoteStandInCall("CConfLogic::ResetConfMultiChatInfo"); }

void CConfLogic::CreateConfMultiChat() { NoteStandInCall("CConfLogic::CreateConfMultiChat"); }

void CConfLogic::RecvConfShortMsg(const void* pMsg, size_t nSize)
{
    if (!pMsg || !nSize || m_vecShortMsgs.size() >= 256)
        return;
    const unsigned char* p = static_cast<const unsigned char*>(pMsg);
    m_vecShortMsgs.emplace_back(p, p + nSize);
}

void CConfLogic::ShowTipMsg(const wchar_t* pszText, HWND)
{
    NoteStandInCall("CConfLogic::ShowTipMsg");
    m_strLastTip = pszText ? pszText : L"";
}

void CConfLogic::CreateMultiChatSuccess(const TChatGroupInfo& tInfo)
{
    if (tInfo.nRoomType != 2)
        return;
    m_tConfChatGroup = tInfo;
    m_bConfChatGroup = true;
}
