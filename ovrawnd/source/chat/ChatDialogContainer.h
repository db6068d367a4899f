#pragma once
#include <vector>

#include "UIString.h"

struct TContactGroupInfo;
struct tagTImMemberInfo_Api;
struct TContactState;
struct TAccountInfo;
struct tagTMTWbParse_Zorvik_Department_Api;
struct tagTMTWbParse_Zorvik_User_Api;
// A chat pane as the main window and the logic object reach it.
class CChatDlgRef
{
public:
    virtual ~CChatDlgRef() {}
    virtual const CUIString& GetPeerId() const = 0;
    // Shows the records the background loader has just loaded.
    virtual void ReloadShownRecords() = 0;
};

// The open chat panes of the program. Until chat windows exist it holds
// only the panes registered with it.
class CChatDialogContainer
{
public:
    static CChatDialogContainer& Instance();

    void AddChatDlg(CChatDlgRef* pDlg);
    void RemoveChatDlg(CChatDlgRef* pDlg);
    // The pane of a peer or group id, or null.
    CChatDlgRef* FindChatDlg(const CUIString& strId) const;
    size_t GetChatCount() const { return m_vecDlgs.size(); }
    // Forgets every pane (the panes close themselves).
    void CloseAllChats();
    void RefreshSnapgrabHotKey();
    void SetTypingNotify(int bOn) { m_bTypingNotify = bOn; }
    int GetTypingNotify() const { return m_bTypingNotify; }
    void RefreshAllStates();
    void UpdateCallButtons();

    void UpdateContactInfo(const tagTImMemberInfo_Api& tContact);
    void UpdateOnlineState(const TContactState& tState);
    void UpdatePortrait(const char* pszJid);
    void UpdateAccountInfo(const TAccountInfo& tInfo, int bFromArch);

private:
    CChatDialogContainer() = default;
    std::vector<CChatDlgRef*> m_vecDlgs;
    int m_bTypingNotify = 1;
};
