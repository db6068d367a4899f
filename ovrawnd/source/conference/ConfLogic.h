#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "ZqvMtChatTypes.h"

// The call and conference logic: the states of a call or conference of this terminal.
// One instance, created on first use and released by the shut-down.
class CConfLogic
{
public:
    static CConfLogic* Instance();
    static void DestroyInstance();
    static bool HasInstance() { return s_pInstance != nullptr; }

    // The pop-up that answers for the conference; a new one closes the one
    // before it (WM_CLOSE posted) when that is another window.
    static void SetActivePopup(HWND hWnd);
    static HWND GetActivePopup() { return s_hActivePopup; }
    // The discussion group of the running conference.
    void ResetConfMultiChatInfo();
    void CreateConfMultiChat();
    // The conference's own chat group (a type-2 room) once the server made it.
    void CreateMultiChatSuccess(const TChatGroupInfo& tInfo);
    bool HasConfChatGroup() const { return m_bConfChatGroup; }
    void ClearConfChatGroupFlag() { m_bConfChatGroup = false; }
    const TChatGroupInfo& GetConfChatGroup() const { return m_tConfChatGroup; }
    const TChatGroupInfo* GetConfMultiChatInfo() const { return &m_tConfChatGroup; }
    // A short message of the older platform, kept for the conference window.
    void RecvConfShortMsg(const void* pMsg, size_t nSize);
    size_t GetShortMsgCount() const { return m_vecShortMsgs.size(); }
    // A conference tip with its text. Least form: the text is kept and noted
    // until the conference window shows its tips.
    void ShowTipMsg(const wchar_t* pszText, HWND hParent);
    const std::wstring& GetLastTipMsg() const { return m_strLastTip; }
    // Whether the hang-up that follows shows its cancel reason.
    void SetShowCancelReason(bool bShow) { m_bShowCancelReason = bShow; }
    bool IsShowCancelReason() const { return m_bShowCancelReason; }

private:
    CConfLogic() = default;
    ~CConfLogic() = default;
    CConfLogic(const CConfLogic&) = delete;
    CConfLogic& operator=(const CConfLogic&) = delete;

    static CConfLogic* s_pInstance;
    static HWND s_hActivePopup;
    std::vector<std::vector<unsigned char>> m_vecShortMsgs;
    std::wstring m_strLastTip;
    bool m_bShowCancelReason = true;
    bool m_bConfChatGroup = false;
    TChatGroupInfo m_tConfChatGroup = {};
};
