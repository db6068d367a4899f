#pragma once
#include <vector>

#include "AppWindow.h"
#include "ContactRecords.h"
#include "app/ConsoleCommands.h"

struct tagTMTWbParse_Zorvik_User_Api;

// Private messages of the contact receiver: the message-manager updater's index timer, and what goes to the
// windows of the search and the conference and to the picture choice.
enum : UINT
{
    CONTACT_RECVER_TIMER_FLUSH_INDEX = 335,
    WM_SEARCH_ACCOUNT_RESULT = 5132, // to the asking window: wParam 1, lParam the answer block
    WM_SEARCH_ACCOUNT_FAILED = 5133,
    WM_CONF_PORTRAIT_CHANGED = 5243, // wParam the jid, lParam 1 another user, 0 oneself
    WM_CHOOSE_PHOTO_DONE = 70002,
};

// Hidden window, the contact and presence receiver (kind 3). One instance, created on first use from the empty
// layout; it deletes itself when its window ends. Here the client learns that the login has completed: once the
// contacts are fully queried, the post-login work runs and WM_LOGIN_SUCCESS is posted to the main window.
class CContactMsgRecver : public LumoraCore::CAppWindow
{
public:
    static CContactMsgRecver* Instance();
    // Destroys the window (which frees the object) or frees a window-less object.
    static void DestroyInstance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    // Records a handled notification while its category's print switch is on.
    static void PrintMsg(const char* pszName) { PrintRecvMsg(pszName, RECV_MSG_CONTACT); }
    ~CContactMsgRecver() override;

    // Every timer ends here: 335 flushes the message manager's index.
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    // The device text of a login on another device, by the device kind.
    static const wchar_t* DeviceText(uint32_t dwKind);

    int GetEmployeeCount() const { return m_nEmployeeCount; }
    size_t GetPendingMovedCount() const { return m_vecMoved.size(); }

    LUMORA_DECLARE_MESSAGE_MAP()

private:
    CContactMsgRecver();
    static CContactMsgRecver* s_pInstance;

    LRESULT OnAddGroupSuccess(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnAddGroupFailed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDelGroupSuccess(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDelGroupFailed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnModifyGroupNameSuccess(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnModifyGroupNameFailed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnQueryMemberInfoByGroupSnFin(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnQueryMemberInfoFin(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnQueryDetailInfoFin(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnFirstRecentChats(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnAddContactSuccess(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnAddContactFailed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnAddBatchContact(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnAddRecentContact(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDelRecentContact(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDelContactSuccess(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDelContactFailed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnModifyContactInfoSuccess(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnModifyContactInfoFailed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnMoveContactSuccess(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnMoveContactFailed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnContactStateChange(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnModifySelfStateSuccess(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnModifySelfStateFailed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnLoginOnOtherDevice(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnQueryUserStateAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnRecentContactLoaded(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnFriendConfInfoAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnFriendConfInfoNack(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnContactSnUpdate(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnAddrBookAdd(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnAddrBookLoad(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnAddrBookGet(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnAddrBookFin(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnGetAccountInfoAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnUpdateAccountInfoAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnUpdateAccountInfoNack(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnQueryDepartmentAllFin(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnArchUnavailable(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnGetUserPortrait(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnModifyUserPortraitAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnModifyUserPortraitNack(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnGetBatchInfoAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDepartmentVersionAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDepartmentVersionNack(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnApiDisconnect(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnListByStrQueryAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnListByStrQueryNack(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnAccountInfoQueryAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnAccountInfoQueryNack(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnGetCompanyEmployeeCountAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnGetCompanyEmployeeCountNack(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnArchLoadProgress(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnArchLoadStart(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnArchAddDepartment(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnArchAddUser(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnArchAddUsers(WPARAM wParam, LPARAM lParam, bool& bHandled);
    void AddArchUser(const tagTMTWbParse_Zorvik_User_Api& tUser);
    LRESULT OnArchDepartmentsDone(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnArchLoadFin(WPARAM wParam, LPARAM lParam, bool& bHandled);

    std::vector<tagTImMemberInfo_Api> m_vecMoved;  // members of a deleted group, moved to the ungrouped one
    LPARAM m_lMoveFlag = 0;
    int32_t m_nEmployeeCount = 0;
    int32_t m_nAddedUsers = 0;
    // The first batch of a load is marked in the start steps, not each one.
    bool m_bFirstUsersMarked = false;
};
