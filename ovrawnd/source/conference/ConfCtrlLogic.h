#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// One member of the running conference, as the member list shows it.
struct TConfMemberInfo
{
    int nMcuId = 0;
    int nMtId = 0;
    int nMtType = 0;
    bool bAudOnly = false;
    std::wstring strE164;
    std::wstring strXmpp;
    std::wstring strAlias;
    std::wstring strName;
    bool bSelf = false;
    bool bChairman = false;
    bool bSpeaker = false;
    uint32_t dwRole = 0;
    bool bMute = false;
    bool bQuiet = false;
    bool bSendDual = false;
};

// The conference-control logic: members, polling and screen layouts of a running conference.
// One instance, created on first use and released by the shut-down.
class CConfCtrlLogic
{
public:
    static CConfCtrlLogic* Instance();
    static void DestroyInstance();
    static bool HasInstance() { return s_pInstance != nullptr; }

    // Whether the conference runs in discussion mode.
    bool IsDiscussMode() const { return m_bDiscussMode; }
    void SetDiscussMode(bool bDiscuss) { m_bDiscussMode = bDiscuss; }
    // The members of the running conference, in the order they joined.
    const std::vector<TConfMemberInfo>& GetConfMemberList() const { return m_vecMembers; }
    void SetConfMemberList(const std::vector<TConfMemberInfo>& vecMembers) { m_vecMembers = vecMembers; }

    // The own microphone and speaker as the conference shows them.
    void SetSelfMicMute(bool bMute) { m_bSelfMicMute = bMute; }
    bool IsSelfMicMute() const { return m_bSelfMicMute; }
    void SetSelfSpeakerQuiet(bool bQuiet) { m_bSelfSpeakerQuiet = bQuiet; }
    bool IsSelfSpeakerQuiet() const { return m_bSelfSpeakerQuiet; }
    // The server offers to call this terminal back by telephone.
    void OfferRecallPhone() { ++m_nRecallOffers; }
    int GetRecallOfferCount() const { return m_nRecallOffers; }
    // A member's shown name follows the contact's (by E.164 number).
    void UpdateMemberName(const char* pszE164);
    // The conference window that takes the portrait changes, or null.
    HWND GetNotifyWnd() const { return m_hNotifyWnd; }
    void SetNotifyWnd(HWND hWnd) { m_hNotifyWnd = hWnd; }

private:
    CConfCtrlLogic() = default;
    ~CConfCtrlLogic() = default;
    CConfCtrlLogic(const CConfCtrlLogic&) = delete;
    CConfCtrlLogic& operator=(const CConfCtrlLogic&) = delete;

    static CConfCtrlLogic* s_pInstance;
    bool m_bDiscussMode = false;
    bool m_bSelfMicMute = false;
    bool m_bSelfSpeakerQuiet = false;
    int m_nRecallOffers = 0;
    HWND m_hNotifyWnd = nullptr;
    std::vector<TConfMemberInfo> m_vecMembers;
};
