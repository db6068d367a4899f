#pragma once
#include <windows.h>

#include "UIString.h"
#include "ZqvMtImTypes.h"

// Presence values of the own account (the middleware's TContactState).
enum EmSelfState
{
    SELF_STATE_OFFLINE = 1,
    SELF_STATE_AWAY = 2,
    SELF_STATE_ONLINE = 3,
    SELF_STATE_BUSY = 4,
    SELF_STATE_CONF = 5,
};

// The own presence and account as the main program shows them. The only place
// that asks the contact module to change the own state; it shows acknowledged
// states in the main panel (WM_UPDATE_SELF_INFO) and the tray icon. A heap
// instance made on first use and released with the main panel, so that every
// login starts afresh. UI thread only.
class CTitleInfoLogic
{
public:
    static CTitleInfoLogic& Instance();
    static void ReleaseInstance();
    static bool HasInstance() { return s_pInstance != nullptr; }

    int GetSelfState() const { return m_nState; }
    bool IsManualAway() const { return m_bManualAway; }
    int GetStateBeforeConf() const { return m_nStateBeforeConf; }
    int GetStateBeforeDrop() const { return m_nStateBeforeDrop; }
    const CUIString& GetSelfBrief() const { return m_strBrief; }
    const tagTImMemberInfo_Api& GetSelfRecord() const { return m_tSelf; }

    void SetManualAway(bool bAway) { m_bManualAway = bAway; }
    // Asks for 2..5; the display follows the acknowledgement.
    void ChangeSelfState(int nState);
    void OnUserIdle();
    void OnUserActive();
    void SelfOffline();
    void ChangeStateAfterRelogin();
    void SetSelfStateDisplay(int nState);
    void OnConfStateChanged(bool bEntering);
    void ModifySelfBrief(const CUIString& strBrief);
    void SetSelfAccountInfo(const TAccountInfo& tAccount);
    void RefreshSelfInfo();
    void NotifySwitchToMainUI();

    // The tray picture of a displayed state (572 for an unknown one).
    static WORD IconOfState(int nState);

private:
    CTitleInfoLogic();
    CTitleInfoLogic(const CTitleInfoLogic&) = delete;
    CTitleInfoLogic& operator=(const CTitleInfoLogic&) = delete;
    static void SendUpdateSelfInfo();

    bool m_bManualAway;
    CUIString m_strBrief;
    tagTImMemberInfo_Api m_tSelf;
    int m_nState;
    int m_nStateBeforeConf;
    int m_nStateBeforeDrop;

    static CTitleInfoLogic* s_pInstance;
};
