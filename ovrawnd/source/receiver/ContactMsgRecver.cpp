/*
 * Receives the contact module's notifications as window messages and passes them on to the contact
 * list, organisation tree, chat windows, call history, conference member list, title bar and main
 * window. The message map picks the handler; a handler usually copies the record behind wParam,
 * updates the parts that show it and marks the message handled. A refusal mostly ends in an error
 * tip built from the code in wParam. Some handlers depend on earlier ones: a group deletion with a
 * move keeps members for the next group query, and the employee count sets how often the
 * organisation load reports progress. The end of the contact query completes the login, and its
 * steps run in a fixed order.
 */
#include "receiver/ContactMsgRecver.h"
#include "app/StartSteps.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "CorvaneString.h"
#include "IMDataProc.h"
#include "IMtcChat.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "VerAde.h"
#include "VerAdeContactMsg.h"
#include "VerAdeMsg.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatrecord/ChatRecordFiles.h"
#include "chatrecord/DataLoadProc.h"
#include "msgbox/MsgBoxLogic.h"
#include "chatrecord/UpdateMsgmgrItem.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfLogic.h"
#include "contact/ContactHistroyLogic.h"
#include "contact/FuzzyQueryLogic.h"
#include "v4/V4ContactLogic.h"
#include "log/AppLog.h"
#include "login/LoginLogic.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MainLogic.h"
#include "mainframe/MtcSeam.h"
#include "mainframe/TitleInfoLogic.h"
#include "mainframe/ToolLibrary.h"
#include "organization/ArchLogic.h"
#include "organization/ContactLogic.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "receiver/RecverInstance.h"
#include "setting/IniSettings.h"
#include "system/SysHelpers.h"
#include "system/TextHelpers.h"

namespace {
// Page number handed to the settings library with MIRVO_UPDATE_CONFIG_PAGE when the own account
// data changes or a change to it is refused.
const int kSettingsPageAccount = 1;
// The first use's recent chats, written once the main panel stands.
const UINT WM_CONTACT_FIRST_RECENT_CHATS = WM_APP + 0x609;
// An answer with more records than this is not one the contact module makes.
const uint32_t kMaxBatchRecords = 4096;

// A fixed UTF-8 field as text, never past its end.
std::string Field(const char* pch, size_t nSize) { return std::string(pch, strnlen(pch, nSize)); }
// The width comes from the member's own type, so the member must be a real array; a pointer would
// give the size of a pointer. A 33-byte field filled without a terminator yields 33 characters.
#define CONTACT_FIELD(rec, member) Field((rec).member, sizeof((rec).member))

// The result is a temporary in most uses here. Casting it to const wchar_t* inside a call works
// because it lives until that full expression ends; a pointer kept beyond that would dangle.
CUIString Wide(const std::string& str) { return CopyUtf8ToCStringT(str.c_str()); }

// For the refusals that use this, wParam is the error code itself and not a pointer. The code is
// logged even when there is no main logic to show the tip.
void ShowErrorTip(WPARAM wParam, const char* pszOperation)
{
    UiLog("[CContactMsgRecver::%s] error %d", pszOperation, static_cast<int>(wParam));
    if (g_pMainLogic)
        g_pMainLogic->ShowErrorCodeTip(static_cast<int>(wParam));
}

// May give null, so callers test the result before they use it.
IMtcContact* ContactModule() { return GetContactPtr(); }

// Returns an empty string when the contact module or the own details are missing. Callers compare
// it with a record's jid, so until the details are there a record with a filled jid counts as
// somebody else's.
std::string SelfJid()
{
    IMtcContact* pContact = ContactModule();
    const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    return pSelf ? CONTACT_FIELD(*pSelf, achJid) : std::string();
}

// Guards the calls that refresh the settings library's account page: without a visible settings
// window there is nothing to refresh.
bool SettingsVisible() { return g_pMainLogic && g_pMainLogic->IsConfigWndVisible(); }

// Spreads one presence change to the places that show it. With bArchOnlyWhenLoaded set, the
// organisation is passed over until its tree has loaded; with it clear, the organisation is told
// in either case. OnContactStateChange sets it, while a new contact and a state query do not.
void UpdatePresence(const TContactState& tState, bool bArchOnlyWhenLoaded)
{
    CContactLogic::Instance().UpdateContactState(tState);
    CContactHistroyLogic::Instance().UpdateRecordState(tState);
    // Reads as: update when the caller does not care about loading, or when the tree is loaded.
    // The other three targets get the state unconditionally.
    if (!bArchOnlyWhenLoaded || CArchLogic::Instance().IsArchLoaded())
        CArchLogic::Instance().UpdateEmployeeState(tState);
    CChatDialogContainer::Instance().UpdateOnlineState(tState);
}

// A block of the contact module: a 32-bit count and that many records of nRecord bytes.
// The answer up to its count (at nCountAt), the count and as many records as it says, at most a batch.
std::vector<uint8_t> CopyCountedBlock(WPARAM wParam, size_t nRecord, size_t nCountAt = 0)
{
    // Stays empty for a null answer only. An answer with a count of zero still gives nCountAt + 4
    // bytes, so callers can tell "no answer" from "no records".
    std::vector<uint8_t> block;
    if (!wParam)
        return block;
    // The count is read with memcpy because nCountAt may place it at an address that is not
    // aligned for a 32-bit value.
    const uint8_t* pBody = reinterpret_cast<const uint8_t*>(wParam);
    uint32_t dwCount = 0;
    memcpy(&dwCount, pBody + nCountAt, sizeof(dwCount));
    // The cap bounds both the allocation and the copy that follow, so it has to come before the
    // resize.
    if (dwCount > kMaxBatchRecords)
        dwCount = kMaxBatchRecords;
    // With nCountAt 0 and a count of 3, the block is 4 bytes plus three records. A count of 5000
    // is first cut to 4096, and the block is sized for 4096 records.
    block.resize(nCountAt + sizeof(dwCount) + dwCount * nRecord);
    // Reads as many records as the limited count says, so the sender's memory must really hold
    // that many and must stay valid during this message.
    memcpy(block.data(), pBody, block.size());
    // Writes the limited count over the copied one. Without this a block cut from 5000 to 4096
    // records would still announce 5000, and a reader that goes by the count would run past its
    // end.
    memcpy(block.data() + nCountAt, &dwCount, sizeof(dwCount));
    return block;
}

// Finds the window that started an account query. lParam points to the stored window value and is
// not the handle itself. The result is null unless the window exists, belongs to this process and
// is visible, and both account query handlers then drop the answer.
HWND AskingWindow(LPARAM lParam)
{
    if (!lParam)
        return nullptr;
    // The middleware keeps the asking window as its 32-bit query value.
    uint32_t dwWnd = 0;
    memcpy(&dwWnd, reinterpret_cast<const void*>(lParam), sizeof(dwWnd));
    // Window handles carry 32 significant bits on Windows, so widening the stored value gives a
    // usable handle in a 64-bit process too.
    HWND hWnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(dwWnd));
    // Only a window of this process is told, whatever value the query carried.
    DWORD dwPid = 0;
    if (!::IsWindow(hWnd) || !::GetWindowThreadProcessId(hWnd, &dwPid) || dwPid != ::GetCurrentProcessId())
        return nullptr;
    // A hidden window counts as one that no longer waits for the answer.
    return ::IsWindowVisible(hWnd) ? hWnd : nullptr;
}
}  // namespace

// Set by Instance() and cleared by the destructor, so it is null before the first use and again
// after the window's object has gone.
CContactMsgRecver* CContactMsgRecver::s_pInstance = nullptr;

// Ties message numbers to handlers. Besides the module's MTC_UI messages it lists the WM_ARCH
// messages of the organisation load and the receiver's own WM_CONTACT_FIRST_RECENT_CHATS. WM_TIMER
// is not listed because HandleMessage takes it first.
LUMORA_BEGIN_MESSAGE_MAP(CContactMsgRecver, LumoraCore::CAppWindow)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_ADD_GROUP_ACK, OnAddGroupSuccess)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_ADD_GROUP_NACK, OnAddGroupFailed)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_DELETE_GROUP_ACK, OnDelGroupSuccess)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_DELETE_GROUP_NACK, OnDelGroupFailed)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_MODIFY_GROUP_ACK, OnModifyGroupNameSuccess)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_MODIFY_GROUP_NACK, OnModifyGroupNameFailed)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_QUERY_CONTACT_INFO_BY_GROUP_SN_FIN, OnQueryMemberInfoByGroupSnFin)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_QUERY_CONTACT_INFO_FIN, OnQueryMemberInfoFin)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_QUERY_CONTACT_DETAIL_INFO_FIN, OnQueryDetailInfoFin)
LUMORA_ON_MESSAGE(CContactMsgRecver, WM_CONTACT_FIRST_RECENT_CHATS, OnFirstRecentChats)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_ADD_CONTACT_ACK, OnAddContactSuccess)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_ADD_CONTACT_NACK, OnAddContactFailed)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_ADD_BATCH_CONTACT_ACK, OnAddBatchContact)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_ADD_RECENT_CONTACT_IND, OnAddRecentContact)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_DEL_RECENT_CONTACT_IND, OnDelRecentContact)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_DELETE_CONTACT_ACK, OnDelContactSuccess)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_DELETE_CONTACT_NACK, OnDelContactFailed)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_MODIFY_CONTACT_ACK, OnModifyContactInfoSuccess)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_MODIFY_CONTACT_NACK, OnModifyContactInfoFailed)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_MOVE_CONTACT_ACK, OnMoveContactSuccess)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_MOVE_CONTACT_NACK, OnMoveContactFailed)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_CONTACT_ONLINE_STATE_CHANGE, OnContactStateChange)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_MODIFY_SELF_STATE_ACK, OnModifySelfStateSuccess)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_MODIFY_SELF_STATE_NACK, OnModifySelfStateFailed)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_LOGIN_ON_OTHER_DEVICE_NTF, OnLoginOnOtherDevice)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_IM_QUERY_USER_STATE_ACK, OnQueryUserStateAck)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_RECENT_CONTACT_LOADED_NTF, OnRecentContactLoaded)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_QUERY_FRIEND_CONF_INFO_ACK, OnFriendConfInfoAck)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_QUERY_FRIEND_CONF_INFO_NACK, OnFriendConfInfoNack)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_CONTACT_INFO_UPDATE_NTF, OnContactSnUpdate)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_ADDRBOOK_ADD_ROSTER_RSP, OnAddrBookAdd)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_ADDRBOOK_LOAD_ROSTER_RSP, OnAddrBookLoad)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_ADDRBOOK_GET_ROSTER_RSP, OnAddrBookGet)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_ADDRBOOK_GET_ROSTER_FIN, OnAddrBookFin)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_GET_ACCOUNT_INFO_ACK_IND, OnGetAccountInfoAck)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_UPDATE_ACCOUNT_INFO_ACK_IND, OnUpdateAccountInfoAck)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_UPDATE_ACCOUNT_INFO_NACK_IND, OnUpdateAccountInfoNack)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_QUERY_DEPARTMENT_ALL_FIN_IND, OnQueryDepartmentAllFin)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_ARCH_UNAVAILABLE_NTF, OnArchUnavailable)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_GET_USER_PORTRAIT_NTF_IND, OnGetUserPortrait)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_MODIFY_USER_PORTRAIT_ACK, OnModifyUserPortraitAck)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_MODIFY_USER_PORTRAIT_NACK, OnModifyUserPortraitNack)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_GET_BATCH_INFO_ACK, OnGetBatchInfoAck)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_GET_DEPARTMENT_VER_INFO_ACK, OnDepartmentVersionAck)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_GET_DEPARTMENT_VER_INFO_NACK, OnDepartmentVersionNack)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_API_DISCONNECT_NTF, OnApiDisconnect)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_LIST_BY_STR_QUERY_ACK, OnListByStrQueryAck)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_LIST_BY_STR_QUERY_NACK, OnListByStrQueryNack)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_ACCOUNT_INFO_QUERY_ACK, OnAccountInfoQueryAck)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_ACCOUNT_INFO_QUERY_NACK, OnAccountInfoQueryNack)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_GET_COMPANY_EMPLOYEE_COUNT_ACK, OnGetCompanyEmployeeCountAck)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_GET_COMPANY_EMPLOYEE_COUNT_NACK, OnGetCompanyEmployeeCountNack)
LUMORA_ON_MESSAGE(CContactMsgRecver, MTC_UI_ARCH_LOAD_PROGRESS_NTF, OnArchLoadProgress)
LUMORA_ON_MESSAGE(CContactMsgRecver, WM_ARCH_LOAD_START, OnArchLoadStart)
LUMORA_ON_MESSAGE(CContactMsgRecver, WM_ARCH_ADD_DEPARTMENT, OnArchAddDepartment)
LUMORA_ON_MESSAGE(CContactMsgRecver, WM_ARCH_ADD_USER, OnArchAddUser)
LUMORA_ON_MESSAGE(CContactMsgRecver, WM_ARCH_ADD_USERS, OnArchAddUsers)
LUMORA_ON_MESSAGE(CContactMsgRecver, WM_ARCH_DEPARTMENTS_DONE, OnArchDepartmentsDone)
LUMORA_ON_MESSAGE(CContactMsgRecver, WM_ARCH_LOAD_FIN, OnArchLoadFin)
LUMORA_END_MESSAGE_MAP()

CContactMsgRecver::CContactMsgRecver() : CAppWindow(RECVER_SKIN_EMPTY, RECVER_OPACITY, true) {}

// Compares with this before clearing, so that only the shared object resets the pointer. The next
// Instance() call then creates a new receiver instead of returning a freed one.
CContactMsgRecver::~CContactMsgRecver()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

// Creates the receiver on first use. The non-throwing new turns a failed allocation into a null
// result, which callers have to expect, and a later call tries again. Creation takes no lock, so
// it belongs on one thread.
CContactMsgRecver* CContactMsgRecver::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CContactMsgRecver();
    return s_pInstance;
}

void CContactMsgRecver::DestroyInstance() { DestroyRecver(s_pInstance); }

// Takes timers before the base class and its message map can see them. Other messages go on to the
// base class unchanged.
LRESULT CContactMsgRecver::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_TIMER)
    {
        // The flush timer is the only one with work to do; it has the message manager's index
        // write what it holds. Other timer numbers are swallowed by the return below.
        if (wParam == CONTACT_RECVER_TIMER_FLUSH_INDEX)
            if (CUpdateMsgmgrItem* pItem = CUpdateMsgmgrItem::Instance())
                pItem->Flush();
        return 0;
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}

// Names a device kind in the interface language. Some kinds share a name: 2 and 5 both give the
// phone text, 3 and 6 the pad text. Kinds without a case, such as 1 and 7, give the unknown-device
// text.
const wchar_t* CContactMsgRecver::DeviceText(uint32_t dwKind)
{
    switch (dwKind)
    {
    case 2:
    case 5: return LangText(L"STRING_DEV_PHONE");
    case 3:
    case 6: return LangText(L"STRING_DEV_PAD");
    case 4: return LangText(L"STRING_DEV_TERMINAL");
    case 8: return LangText(L"STRING_TV");
    default: return LangText(L"STRING_UNKNOWN_DEV");
    }
}

// ---- groups ------------------------------------------------------------

LRESULT CContactMsgRecver::OnAddGroupSuccess(WPARAM wParam, LPARAM, bool& bHandled)
{
    // Set before the early return, so a notification without a record counts as handled as well.
    // The handlers below mostly follow the same pattern.
    bHandled = true;
    PrintMsg("MTC_UI_ADD_GROUP_ACK");
    if (!wParam)
        return 0;
    // The record is copied whole before use, so wParam must point to at least
    // sizeof(TContactGroupInfo) readable bytes. The handler then works on its own copy and not on
    // the sender's memory.
    TContactGroupInfo tGroup;
    memcpy(&tGroup, reinterpret_cast<const void*>(wParam), sizeof(tGroup));
    const std::string strSn = CONTACT_FIELD(tGroup, achGroupSn), strName = CONTACT_FIELD(tGroup, achGroupName);
    RecverLog(WriteContactLog, L"[CContactMsgRecver::OnAddGroupSuccess] 添加联系人成功组SN号为：%s-- 组名%s.",
               static_cast<const wchar_t*>(Wide(strSn)), static_cast<const wchar_t*>(Wide(strName)));
    CContactLogic::Instance().AddGroup(tGroup, 0);
    // The index object may be missing. The contact list has been updated by then, so only the
    // index entry is left out.
    if (CUpdateMsgmgrItem* pItem = CUpdateMsgmgrItem::Instance())
        pItem->AddContactGroup(strSn.c_str(), strName.c_str());
    return 0;
}

LRESULT CContactMsgRecver::OnAddGroupFailed(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_ADD_GROUP_NACK");
    ShowErrorTip(wParam, "OnAddGroupFailed");
    return 0;
}

// Removes a deleted group from the contact list and the index. A nonzero lParam says that its
// members move to another group; they are then kept for OnQueryMemberInfoByGroupSnFin, which gives
// them their account details back.
LRESULT CContactMsgRecver::OnDelGroupSuccess(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_DELETE_GROUP_ACK");
    // Each deletion overwrites the flag, zero included, so a plain deletion that follows a moving
    // one also ends the wait for the moved members.
    m_lMoveFlag = lParam;
    WriteContactLog(L"[CContactMsgRecver::OnDelGroupSuccess]删除联系人组成功");
    if (!wParam)
        return 0;
    // wParam is bare text here and not a record, so the limit comes from the serial number's
    // constant and not from a member's size.
    const std::string strSn = Field(reinterpret_cast<const char*>(wParam), ZQVMT_IM_SN_LEN);
    if (m_lMoveFlag)
    {
        // Cleared before the module is asked. Without this, members of an earlier move would
        // remain in the list when the module is missing.
        m_vecMoved.clear();
        if (IMtcContact* pContact = ContactModule())
            pContact->GetMembersByGroupSn(strSn.c_str(), m_vecMoved);
    }
    // Comes after the members were read, while the group's serial number still leads to them.
    CContactLogic::Instance().DeleteGroup(strSn.c_str());
    if (CUpdateMsgmgrItem* pItem = CUpdateMsgmgrItem::Instance())
        pItem->DeleteContactGroup(strSn.c_str());
    return 0;
}

LRESULT CContactMsgRecver::OnDelGroupFailed(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_DELETE_GROUP_NACK");
    ShowErrorTip(wParam, "OnDelGroupFailed");
    return 0;
}

// The new name goes to the contact list and to the index, which both find the group by its serial
// number. The serial number itself does not change.
LRESULT CContactMsgRecver::OnModifyGroupNameSuccess(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_MODIFY_GROUP_ACK");
    if (!wParam)
        return 0;
    TContactGroupInfo tGroup;
    memcpy(&tGroup, reinterpret_cast<const void*>(wParam), sizeof(tGroup));
    const std::string strSn = CONTACT_FIELD(tGroup, achGroupSn), strName = CONTACT_FIELD(tGroup, achGroupName);
    CContactLogic::Instance().ModifyGroup(strSn.c_str(), strName.c_str());
    if (CUpdateMsgmgrItem* pItem = CUpdateMsgmgrItem::Instance())
        pItem->RenameContactGroup(strSn.c_str(), strName.c_str());
    return 0;
}

LRESULT CContactMsgRecver::OnModifyGroupNameFailed(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_MODIFY_GROUP_NACK");
    ShowErrorTip(wParam, "OnModifyGroupNameFailed");
    return 0;
}

// Takes the answer for one group. The message brings only the group's serial number; the group and
// its members are then read from the contact module. An ordinary answer replaces the group's
// members, while the answer after a deletion with a move adds members with their kept details.
LRESULT CContactMsgRecver::OnQueryMemberInfoByGroupSnFin(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_QUERY_CONTACT_INFO_BY_GROUP_SN_FIN");
    if (!wParam)
        return 0;
    const std::string strSn = Field(reinterpret_cast<const char*>(wParam), ZQVMT_IM_SN_LEN);
    IMtcContact* pContact = ContactModule();
    if (!pContact)
        return 0;
    TContactGroupInfo tGroup = {};
    // The group goes into the list before its members, so that they have a group to be added
    // under. When the module does not know the group, the members are still handled.
    if (pContact->GetGroupBySn(strSn.c_str(), &tGroup))
        CContactLogic::Instance().AddGroup(tGroup, 1);
    TContactMemberList vecMembers;
    pContact->GetMembersByGroupSn(strSn.c_str(), vecMembers);
    // With no members the handler stops before the list is touched. A pending move stays pending,
    // because the flag is reset only at the end.
    if (vecMembers.empty())
        return 0;
    // An ordinary query replaces the group's content: it is emptied first, because adding alone
    // would leave members that are no longer in the answer.
    if (!m_lMoveFlag)
    {
        CContactLogic::Instance().ClearGroupMembers(strSn.c_str());
        for (const tagTImMemberInfo_Api& tMember : vecMembers)
            CContactLogic::Instance().AddContact(tMember, strSn.c_str(), 1);
    }
    else if (strSn == CONTACT_GROUP_DEFAULT_SN)
    {
        // Moved contacts keep the details they had before the move.
        for (tagTImMemberInfo_Api& tMember : vecMembers)
        {
            // The new record's jid is the key for the search among the kept members.
            const std::string strJid = CONTACT_FIELD(tMember, achJid);
            for (const tagTImMemberInfo_Api& tMoved : m_vecMoved)
            {
                // The three comparisons accept a kept member known under another identity. A new
                // record with the jid 8001 matches a kept contact whose account number is 8001,
                // even if both of that contact's jids read differently.
                if (CONTACT_FIELD(tMoved.tAccount, achJid) != strJid && CONTACT_FIELD(tMoved.tAccount, achE164) != strJid &&
                    CONTACT_FIELD(tMoved, achJid) != strJid)
                    continue;
                // Only the account part is taken from the kept record. The group serial number,
                // remark name and other outer fields stay those of the new record.
                tMember.tAccount = tMoved.tAccount;
                CContactLogic::Instance().AddContact(tMember, strSn.c_str(), 1);
            }
        }
    }
    // Done once after the loop and not for each member, so a large group costs one refresh.
    CContactLogic::Instance().RefreshGroups();
    // The flag serves a single answer. The first one with members, whichever group it is for,
    // resets it and frees the kept records; later answers replace their group's members as usual.
    if (m_lMoveFlag)
    {
        m_lMoveFlag = 0;
        m_vecMoved.clear();
    }
    return 0;
}

// ---- the login's end -----------------------------------------------------

LRESULT CContactMsgRecver::OnQueryMemberInfoFin(WPARAM, LPARAM, bool& bHandled)
{
    // Runs the end of the login in sequence: contact list, call history, chat record store,
    // self-check window, logo, and then the success message. The success message comes last, so
    // the main window finds the earlier steps done.
    bHandled = true;
    PrintMsg("MTC_UI_QUERY_CONTACT_INFO_FIN");
    MarkStartStep(L"login: contacts queried");
    WriteContactLog(L"[CContactMsgRecver::OnQueryMemberInfoFin] 联系人已经全部查询完成，登录成功。");
    SendToMain(WM_UPDATE_CONTACT_LIST, 0, 0);
    WriteContactLog(L"[CContactMsgRecver::OnQueryMemberInfoFin] WM_UPDATE_CONTACT_LIST");
    CContactHistroyLogic::Instance().LoadCallHistory();
    WriteContactLog(L"[CContactMsgRecver::OnQueryMemberInfoFin] LoadCallHistory");
    // The store's size limit, owner, pending backup and current file; on first use its loader starts.
    RunChatRecordLoginSteps();
    const bool bFirstUse = CIniSettings::Instance().GetFirstUse();
    if (bFirstUse)
        WriteContactLog(L"[CContactMsgRecver::OnQueryMemberInfoFin] IsFirstUse");
    // The self-check window is recognised by its class and its title in the current language, and
    // is looked for in this process only. It is closed before the login is announced.
    if (HWND hSelfCheck = FindOwnProcessWindow(L"CNetTestDlg", LangText(L"STRING_SELF_DETECT")))
        ::SendMessageW(hSelfCheck, WM_CLOSE, 0, 0);
    IMtcConfig* pConfig = GetConfigPtr();
    IMtcContact* pContact = ContactModule();
    // The logo is written only for platform type 2 with the logo switched on, and only if the own
    // details have arrived.
    if (pConfig && pContact && pConfig->GetPreLoginPlatformType() == 2 && pConfig->GetLogoOn())
    {
        if (const TAccountInfo* pSelf = pContact->GetSelfDetailInfo())
        {
            std::string strLogo = CONTACT_FIELD(*pSelf, achName);
            // An account without a name is labelled with its number: an empty name and the number
            // 8001 give the logo 8001.
            if (strLogo.empty())
                strLogo = CONTACT_FIELD(*pSelf, achE164);
            pConfig->SetLogo(1, Wide(strLogo), 0);
        }
    }
    WriteContactLog(L"[CContactMsgRecver::OnQueryMemberInfoFin] WM_LOGIN_SUCCESS");
    MarkStartStep(L"login: success posted");
    // Posted and not handled on the spot, so that the first-use message below lines up behind it
    // in the queue. Sending the two in the other order would write the recent chats before the
    // main panel stands.
    PostToMain(WM_LOGIN_SUCCESS, 0, 0);
    // Nothing shows the recent chats before the message manager opens: their
    // table waits for the main panel, whose login success is queued before it.
    if (bFirstUse && !::PostMessageW(GetHWND(), WM_CONTACT_FIRST_RECENT_CHATS, 0, 0))
        OnFirstRecentChats(0, 0, bHandled);
    return 0;
}

// Writes the first use's recent chats. It normally arrives through the queue, but
// OnQueryMemberInfoFin calls it directly when posting the message fails, so it must not rely on
// having been queued.
LRESULT CContactMsgRecver::OnFirstRecentChats(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    // A login that ended meanwhile has no user to write for.
    if (!CLoginLogic::Instance().IsLoginSuccess())
        return 0;
    if (CUpdateMsgmgrItem* pItem = CUpdateMsgmgrItem::Instance())
        pItem->InitRecentChatsFromContacts();
    return 0;
}

// The contacts' details have now arrived. The chat module and the main window are told first; then
// the groups and the call history are refreshed, because they may show entries drawn before the
// details were known.
LRESULT CContactMsgRecver::OnQueryDetailInfoFin(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_QUERY_CONTACT_DETAIL_INFO_FIN");
    if (IMtcChat* pChat = GetChatPtr())
        pChat->SetContactLoadFin(0);
    SendToMain(WM_CONTACT_DETAIL_LOADED, 0, 0);
    CContactLogic::Instance().RefreshGroups();
    CContactHistroyLogic::Instance().RefreshHistory();
    return 0;
}

// ---- contacts ----------------------------------------------------------

LRESULT CContactMsgRecver::OnAddContactSuccess(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    // Enters a new contact in the list. A contact of type 1 is also spread to the chat windows,
    // conference, presence and index. lParam decides which notice, if any, the user sees.
    bHandled = true;
    PrintMsg("MTC_UI_ADD_CONTACT_ACK");
    if (!wParam)
    {
        WriteContactLog(L"[CContactMsgRecver::OnAddContactSuccess] 添加联系人成功组 ptMemberInfo != NULL.");
        return 0;
    }
    tagTImMemberInfo_Api tContact;
    memcpy(&tContact, reinterpret_cast<const void*>(wParam), sizeof(tContact));
    const std::string strGroupSn = CONTACT_FIELD(tContact, achGroupSn);
    // The group is the one named inside the record. The contact is entered in the list whatever
    // its type, before the extra work for type 1.
    CContactLogic::Instance().AddContact(tContact, strGroupSn.c_str(), 0);
    RecverLog(WriteContactLog, L"[CContactMsgRecver::OnAddContactSuccess] 添加联系人成功组SN号为：%s下的联系人%s.",
               static_cast<const wchar_t*>(Wide(strGroupSn)),
               static_cast<const wchar_t*>(Wide(CONTACT_FIELD(tContact.tAccount, achName))));
    // For other types the handler goes straight on to the notice, without touching chats, presence
    // or index.
    if (tContact.dwContactType == 1)
    {
        CContactLogic::Instance().UpdateContact(tContact);
        CChatDialogContainer::Instance().UpdateContactInfo(tContact);
        CChatDialogContainer::Instance().UpdateCallButtons();
        // The conference logic looks the member up by account number and not by jid, so the number
        // is what it gets.
        if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
            pCtrl->UpdateMemberName(CONTACT_FIELD(tContact.tAccount, achE164).c_str());
        const std::string strJid = CONTACT_FIELD(tContact, achJid);
        IMtcContact* pContact = ContactModule();
        TContactState tState = {};
        // Presence is spread only when the module has a state for this contact. The false argument
        // includes the organisation even before its tree has loaded.
        if (pContact && pContact->GetContactState(strJid.c_str(), &tState, 1))
            UpdatePresence(tState, false);
        // An empty remark name is filled with the name the module would show, so that the index
        // entry does not go without one. The contact list and chat windows were updated earlier
        // and keep the record with its empty remark, while the add notice below gets the filled
        // one.
        if (!tContact.achRemarkName[0] && pContact)
        {
            char achMark[66] = {};
            CopyCStringTToUtf8(pContact->GetApiUserShowName(&tContact.tAccount), achMark, sizeof(achMark));
            // Copies the field's full width less one byte, so achMark must never be shorter than
            // that. achMark starts zeroed, so a short name leaves zeros behind it and not stack
            // contents.
            memcpy(tContact.achRemarkName, achMark, sizeof(tContact.achRemarkName) - 1);
            tContact.achRemarkName[sizeof(tContact.achRemarkName) - 1] = 0;
        }
        if (CUpdateMsgmgrItem* pItem = CUpdateMsgmgrItem::Instance())
            pItem->AddContact(strJid.c_str(), strGroupSn.c_str(), CONTACT_FIELD(tContact, achRemarkName).c_str());
    }
    if (!g_pMainLogic)
        return 0;
    // Adding one contact shows a notice for that contact. In a batch only the last one shows a
    // general success notice, so adding ten contacts does not raise ten popups; other lParam
    // values show nothing.
    if (lParam == CONTACT_ADD_SINGLE)
        g_pMainLogic->ShowAddContactNotify(tContact);
    else if (lParam == CONTACT_ADD_BATCH_LAST)
        g_pMainLogic->ShowPopNotify(LangText(L"STRING_ADD_SELECT_CONTACT_SUC"), LangText(L"STRING_SYS_MSG"), 2, 3000);
    return 0;
}

// Two refusals have their own text: 57, where the contact exists already and lParam points to its
// name, and 35, where the contact limit is reached. Any other code goes to the general error tip.
LRESULT CContactMsgRecver::OnAddContactFailed(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_ADD_CONTACT_NACK");
    if (wParam == 57)
    {
        // At most 256 bytes are read. Without a name the message is still shown, with an empty
        // place in it.
        const std::string strName = lParam ? Field(reinterpret_cast<const char*>(lParam), 256) : std::string();
        wchar_t szText[512];
        // The language text serves as the format and must hold exactly one string placeholder.
        // _snwprintf writes no terminator when the text fills the given length, so the last
        // element is set by hand afterwards.
        _snwprintf(szText, 511, LangText(L"STRING_NAME_BE_CONTACT_ALREADY"), static_cast<const wchar_t*>(Wide(strName)));
        szText[511] = 0;
        ShowTipMsgBox(szText, RecverMainWnd());
    }
    else if (wParam == 35)
        ShowTipMsgBox(LangText(L"STRING_CONTACT_NUM_LIMIT"), RecverMainWnd());
    else
        ShowErrorTip(wParam, "OnAddContactFailed");
    return 0;
}

// Only consumes the message. The notice that closes a batch comes from OnAddContactSuccess when
// lParam is CONTACT_ADD_BATCH_LAST.
LRESULT CContactMsgRecver::OnAddBatchContact(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    return 0;
}

// The contact goes into the recent list before the main window is told, so a window that reads the
// list on this message finds the new entry.
LRESULT CContactMsgRecver::OnAddRecentContact(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_ADD_RECENT_CONTACT_IND");
    if (!wParam)
        return 0;
    tagTImMemberInfo_Api tContact;
    memcpy(&tContact, reinterpret_cast<const void*>(wParam), sizeof(tContact));
    CContactLogic::Instance().AddRecentContact(tContact);
    SendToMain(WM_RECENT_CONTACTS_CHANGED, 1, 0);
    return 0;
}

LRESULT CContactMsgRecver::OnDelRecentContact(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_DEL_RECENT_CONTACT_IND");
    if (!wParam)
        return 0;
    tagTImMemberInfo_Api tContact;
    memcpy(&tContact, reinterpret_cast<const void*>(wParam), sizeof(tContact));
    CContactLogic::Instance().DeleteRecentContact(tContact);
    return 0;
}

// Removes a contact from the list and the index. Name, group and type are not part of the message,
// which carries only the jid, so they are looked up in the contact list first.
LRESULT CContactMsgRecver::OnDelContactSuccess(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_DELETE_CONTACT_ACK");
    if (!wParam)
        return 0;
    const std::string strJid = Field(reinterpret_cast<const char*>(wParam), ZQVMT_IM_JID_LEN);
    std::string strShowName, strGroupId;
    uint32_t dwType = 0;
    tagTImMemberInfo_Api tFound = {};
    // Must run before DeleteContact, since afterwards the list can no longer supply the details.
    // For a contact that is not found the texts stay empty and the type stays 0.
    if (CContactLogic::Instance().FindContactInAllGroups(strJid.c_str(), &tFound))
    {
        strGroupId = CONTACT_FIELD(tFound, achGroupSn);
        strShowName = CONTACT_FIELD(tFound, achRemarkName);
        // The remark name is preferred; the account's own name is used when there is none.
        if (strShowName.empty())
            strShowName = CONTACT_FIELD(tFound.tAccount, achName);
        dwType = tFound.dwContactType;
    }
    CContactLogic::Instance().DeleteContact(strJid.c_str());
    // Contacts of type 2 are not reported to the index. One that was not found has type 0 and
    // therefore is reported, with empty group and name.
    if (dwType != 2)
        if (CUpdateMsgmgrItem* pItem = CUpdateMsgmgrItem::Instance())
            pItem->OnContactDeleted(strJid.c_str(), strGroupId.c_str(), strShowName.c_str());
    // wParam points into a local string that is gone when the handler returns. The message must
    // therefore be sent and not posted, and the receiver must copy the text if it needs it later.
    SendToMain(WM_CONTACT_DELETED, reinterpret_cast<WPARAM>(strGroupId.c_str()), 0);
    return 0;
}

LRESULT CContactMsgRecver::OnDelContactFailed(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_DELETE_CONTACT_NACK");
    WriteContactLog(L"[CContactMsgRecver::OnDelContactFailed] 删除联系人失败");
    ShowErrorTip(wParam, "OnDelContactFailed");
    return 0;
}

// A changed contact is renewed wherever it is shown: list, call history, conference member name,
// chat windows and index. The history and the chat windows get the whole record, the conference
// only the number and the index only the jid.
LRESULT CContactMsgRecver::OnModifyContactInfoSuccess(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_MODIFY_CONTACT_ACK");
    if (!wParam)
        return 0;
    tagTImMemberInfo_Api tContact;
    memcpy(&tContact, reinterpret_cast<const void*>(wParam), sizeof(tContact));
    CContactLogic::Instance().UpdateContact(tContact);
    CContactHistroyLogic::Instance().UpdateRecordContact(tContact);
    if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
        pCtrl->UpdateMemberName(CONTACT_FIELD(tContact.tAccount, achE164).c_str());
    CChatDialogContainer::Instance().UpdateContactInfo(tContact);
    if (CUpdateMsgmgrItem* pItem = CUpdateMsgmgrItem::Instance())
        pItem->AddContactItem(CONTACT_FIELD(tContact, achJid).c_str());
    return 0;
}

LRESULT CContactMsgRecver::OnModifyContactInfoFailed(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_MODIFY_CONTACT_NACK");
    ShowErrorTip(wParam, "OnModifyContactInfoFailed");
    return 0;
}

LRESULT CContactMsgRecver::OnMoveContactSuccess(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_MOVE_CONTACT_ACK");
    return 0;
}

LRESULT CContactMsgRecver::OnMoveContactFailed(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_MOVE_CONTACT_NACK");
    ShowErrorTip(wParam, "OnMoveContactFailed");
    return 0;
}

// ---- presence ----------------------------------------------------------

LRESULT CContactMsgRecver::OnContactStateChange(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_CONTACT_ONLINE_STATE_CHANGE");
    if (!wParam)
        return 0;
    TContactState tState;
    memcpy(&tState, reinterpret_cast<const void*>(wParam), sizeof(tState));
    // With true, the organisation is left alone until its tree is loaded.
    UpdatePresence(tState, true);
    const uint32_t dwState = tState.dwState;
    // Going offline or becoming invalid is offered to the notice in each case; coming online only
    // when lParam is nonzero. Other states change the display without a popup.
    if (g_pMainLogic && (dwState == CONTACT_STATE_INVALID || dwState == CONTACT_STATE_OFFLINE ||
                         (dwState == CONTACT_STATE_ONLINE && lParam)))
        g_pMainLogic->ShowOnlineNotify(tState);
    return 0;
}

// Applies the own state once the server has accepted it. It does not go through UpdatePresence:
// the title bar takes it, and the contact list and call history are not touched.
LRESULT CContactMsgRecver::OnModifySelfStateSuccess(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_MODIFY_SELF_STATE_ACK");
    if (!wParam)
        return 0;
    TContactState tState;
    memcpy(&tState, reinterpret_cast<const void*>(wParam), sizeof(tState));
    // A late confirmation of "in conference" is dropped when the conference is already over;
    // otherwise the title would show a conference that no longer runs.
    if (tState.dwState == CONTACT_STATE_CONF && !GetMtcSeam().IsInConf())
        return 0;
    CTitleInfoLogic::Instance().SetSelfStateDisplay(static_cast<int>(tState.dwState));
    CArchLogic::Instance().UpdateEmployeeState(tState);
    CChatDialogContainer::Instance().UpdateOnlineState(tState);
    return 0;
}

LRESULT CContactMsgRecver::OnModifySelfStateFailed(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_MODIFY_SELF_STATE_NACK");
    ShowErrorTip(wParam, "OnModifySelfStateFailed");
    return 0;
}

// Tells the user that the account came online or went offline on another device. lParam gives the
// direction: 1 is a login, -1 is going offline, and any other value shows nothing.
LRESULT CContactMsgRecver::OnLoginOnOtherDevice(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_LOGIN_ON_OTHER_DEVICE_NTF");
    if (!wParam)
        return 0;
    TZqvImPresenceNtf tNtf;
    memcpy(&tNtf, reinterpret_cast<const void*>(wParam), sizeof(tNtf));
    // A notification whose terminal state is 0 is ignored, whatever the direction says.
    if (tNtf.dwTerminalState == 0)
        return 0;
    const int nChange = static_cast<int>(lParam);
    const wchar_t* pszFormat = nChange == 1    ? LangText(L"STRING_ACCOUNT_LOGIN_ON_OTHER_DEV")
                               : nChange == -1 ? LangText(L"STRING_ACCOUNT_OFFLINE_ON_OTHER_DEV")
                                               : nullptr;
    if (!pszFormat)
        return 0;
    wchar_t szText[512];
    // The device name fills the text's single placeholder: lParam 1 with terminal type 5 gives the
    // login text with the phone name. The terminator is set by hand because _snwprintf leaves it
    // out when the buffer is full.
    _snwprintf(szText, 511, pszFormat, DeviceText(tNtf.dwTerminalType));
    szText[511] = 0;
    if (CConfLogic* pConf = CConfLogic::Instance())
        pConf->ShowTipMsg(szText, nullptr);
    return 0;
}

LRESULT CContactMsgRecver::OnQueryUserStateAck(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_IM_QUERY_USER_STATE_ACK");
    if (!wParam)
        return 0;
    uint32_t dwCount = 0;
    memcpy(&dwCount, reinterpret_cast<const void*>(wParam), sizeof(dwCount));
    // The limit is the number of records the result structure has room for, taken from the array's
    // own size so that it follows a change of the structure.
    const uint32_t dwMax = sizeof(TContactStateQueryResult::atState) / sizeof(TContactState);
    if (dwCount > dwMax)
        dwCount = dwMax;
    // Starts at the array's real offset and not simply after the count, so padding between the two
    // does no harm. The records are copied one at a time, which avoids copying the whole structure
    // when only a few are filled.
    const char* pRecords = reinterpret_cast<const char*>(wParam) + offsetof(TContactStateQueryResult, atState);
    for (uint32_t i = 0; i < dwCount; ++i)
    {
        TContactState tState;
        memcpy(&tState, pRecords + i * sizeof(TContactState), sizeof(tState));
        // Only states from CONTACT_STATE_LEAVE to CONTACT_STATE_CONF are taken over; a record
        // outside that range leaves the presence as it was. The test depends on the order of these
        // constants' values.
        if (tState.dwState >= CONTACT_STATE_LEAVE && tState.dwState <= CONTACT_STATE_CONF)
            UpdatePresence(tState, false);
    }
    return 0;
}

LRESULT CContactMsgRecver::OnRecentContactLoaded(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    CContactLogic::Instance().RemoveRecentContactGroup();
    return 0;
}

// Both answers to the friend conference query are consumed without further work.
LRESULT CContactMsgRecver::OnFriendConfInfoAck(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    return 0;
}

LRESULT CContactMsgRecver::OnFriendConfInfoNack(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    return 0;
}

LRESULT CContactMsgRecver::OnContactSnUpdate(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (!wParam)
        return 0;
    tagTImMemberInfo_Api tContact;
    memcpy(&tContact, reinterpret_cast<const void*>(wParam), sizeof(tContact));
    CContactLogic::Instance().UpdateContactSn(tContact);
    return 0;
}

// ---- the older platform's address book ------------------------------------

LRESULT CContactMsgRecver::OnAddrBookAdd(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    // The address book handlers pass their parameters on untested, so null pointers and counts are
    // for CV4ContactLogic to judge.
    bHandled = true;
    CV4ContactLogic::Instance().OnAddrBookEntryAdded(wParam, lParam);
    return 0;
}

LRESULT CContactMsgRecver::OnAddrBookLoad(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    CV4ContactLogic::Instance().OnAddrBookLoadResult(wParam);
    return 0;
}

LRESULT CContactMsgRecver::OnAddrBookGet(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    CV4ContactLogic::Instance().OnAddrBookEntriesLoaded(wParam, lParam);
    return 0;
}

LRESULT CContactMsgRecver::OnAddrBookFin(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    CV4ContactLogic::Instance().OnAddrBookImportDone();
    return 0;
}

// ---- account information -------------------------------------------------

LRESULT CContactMsgRecver::OnGetAccountInfoAck(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    // Serves both the own account and other people's. The jid decides the path, and each path
    // updates only the places where that account is shown.
    bHandled = true;
    PrintMsg("MTC_UI_GET_ACCOUNT_INFO_ACK_IND");
    if (!wParam)
        return 0;
    TAccountInfo tInfo;
    memcpy(&tInfo, reinterpret_cast<const void*>(wParam), sizeof(tInfo));
    const std::string strJid = CONTACT_FIELD(tInfo, achJid);
    const std::string strE164 = CONTACT_FIELD(tInfo, achE164);
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    if (strJid != SelfJid())
    {
        CContactLogic::Instance().UpdateContactInfo(tInfo, 0);
        // The main window gets the sender's pointer and not the local copy, so it has to read the
        // record while this message is being handled.
        SendToMain(WM_CONTACT_ACCOUNT_INFO, wParam, lParam);
        CArchLogic::Instance().UpdateEmployeeInfo(tInfo);
        if (pCtrl)
            pCtrl->UpdateMemberName(strE164.c_str());
        CContactHistroyLogic::Instance().UpdateRecordInfo(tInfo);
        CChatDialogContainer::Instance().UpdateAccountInfo(tInfo, 0);
        if (CUpdateMsgmgrItem* pItem = CUpdateMsgmgrItem::Instance())
            pItem->AddContactItem(strJid.c_str());
        CMsgBoxLogic::Instance().UpdateLauncherContactInfo(tInfo);
        return 0;
    }
    // Only a set flag changes the terminal type; a cleared one leaves the type as it is.
    if (tInfo.bEnableSatellite)
        SetTerminalType(L"statelliteVL");
    // On the own path the title bar and settings page take the place of the contact list, call
    // history and index. The organisation, conference, chat windows and launcher are updated for
    // both kinds of account.
    CTitleInfoLogic::Instance().SetSelfAccountInfo(tInfo);
    if (SettingsVisible())
        CToolLibrary::Settings().Call<void, int>(MIRVO_UPDATE_CONFIG_PAGE, kSettingsPageAccount);
    CArchLogic::Instance().UpdateEmployeeInfo(tInfo);
    if (pCtrl)
        pCtrl->UpdateMemberName(strE164.c_str());
    CChatDialogContainer::Instance().UpdateAccountInfo(tInfo, 0);
    CMsgBoxLogic::Instance().UpdateLauncherContactInfo(tInfo);
    return 0;
}

LRESULT CContactMsgRecver::OnUpdateAccountInfoAck(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_UPDATE_ACCOUNT_INFO_ACK_IND");
    return 0;
}

// A refused change is shown and logged with the platform's description. The settings page is
// refreshed here too, not only when new account data arrives.
LRESULT CContactMsgRecver::OnUpdateAccountInfoNack(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_UPDATE_ACCOUNT_INFO_NACK_IND");
    if (!wParam)
        return 0;
    TAccountUpdateFail tFail;
    memcpy(&tFail, reinterpret_cast<const void*>(wParam), sizeof(tFail));
    // The description is read up to its terminator by the calls below, so one is forced at the end
    // in case the text fills the whole field.
    tFail.achDescription[sizeof(tFail.achDescription) - 1] = 0;
    if (g_pMainLogic)
        g_pMainLogic->ShowAccountUpdateError(&tFail);
    RecverLog(WriteContactLog, L"[CContactMsgRecver::OnUpdateAccountInfoNack]错误描述：%s, 错误ID：%d",
               static_cast<const wchar_t*>(CopyUtf8ToCStringT(tFail.achDescription)), static_cast<int>(tFail.dwErrorId));
    if (SettingsVisible())
        CToolLibrary::Settings().Call<void, int>(MIRVO_UPDATE_CONFIG_PAGE, kSettingsPageAccount);
    return 0;
}

// Applies the details of many accounts from one counted block.
LRESULT CContactMsgRecver::OnGetBatchInfoAck(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_GET_BATCH_INFO_ACK");
    const std::vector<uint8_t> block = CopyCountedBlock(wParam, sizeof(TAccountInfo));
    // Covers a null answer, which gives an empty block, and a count of zero, which gives just the
    // four bytes of the count.
    if (block.size() <= sizeof(uint32_t))
        return 0;
    // Worked out from the block's size, which already follows the limited count: four bytes plus
    // three records give 3.
    const size_t nCount = (block.size() - sizeof(uint32_t)) / sizeof(TAccountInfo);
    TAccountInfo tInfo;
    for (size_t i = 0; i < nCount; ++i)
    {
        memcpy(&tInfo, block.data() + sizeof(uint32_t) + i * sizeof(TAccountInfo), sizeof(tInfo));
        CContactLogic::Instance().UpdateContactInfo(tInfo, 1);
        CContactHistroyLogic::Instance().UpdateRecordInfo(tInfo);
        CChatDialogContainer::Instance().UpdateAccountInfo(tInfo, 0);
        CMsgBoxLogic::Instance().UpdateLauncherContactInfo(tInfo);
    }
    // The groups are refreshed once after the loop and not for each account.
    CContactLogic::Instance().RefreshGroups();
    return 0;
}

// ---- portraits ----------------------------------------------------------

LRESULT CContactMsgRecver::OnGetUserPortrait(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_GET_USER_PORTRAIT_NTF_IND");
    if (!wParam)
        return 0;
    // wParam is bare text, so the jid's width has to be given here as a number.
    const std::string strJid = Field(reinterpret_cast<const char*>(wParam), 257);
    const bool bSelf = strJid == SelfJid();
    // The own picture is shown in the title bar and the settings window; another person's in chat
    // windows, the main window and the index. The conference window below is told in both cases.
    if (bSelf)
    {
        CTitleInfoLogic::Instance().RefreshSelfInfo();
        HWND hSettings = g_pMainLogic ? g_pMainLogic->GetSettingsWnd() : nullptr;
        // The null test matters because InvalidateRect with a null handle redraws the windows of
        // the whole desktop. IsWindow covers a handle whose window has closed since it was stored.
        if (hSettings && ::IsWindow(hSettings))
            ::InvalidateRect(hSettings, nullptr, FALSE);
    }
    else
    {
        CChatDialogContainer::Instance().UpdatePortrait(strJid.c_str());
        SendToMain(WM_CONTACT_PORTRAIT, wParam, lParam);
        if (CUpdateMsgmgrItem* pItem = CUpdateMsgmgrItem::Instance())
            pItem->UpdateContactPortrait(strJid.c_str());
    }
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    HWND hConf = pCtrl ? pCtrl->GetNotifyWnd() : nullptr;
    // lParam tells the conference window whose picture changed: 0 for the own one, 1 for someone
    // else's. The jid goes along as the sender's pointer.
    if (hConf && ::IsWindow(hConf))
        ::SendMessageW(hConf, WM_CONF_PORTRAIT_CHANGED, wParam, bSelf ? 0 : 1);
    return 0;
}

LRESULT CContactMsgRecver::OnModifyUserPortraitAck(WPARAM, LPARAM lParam, bool& bHandled)
{
    PrintMsg("MTC_UI_MODIFY_USER_PORTRAIT_ACK");
    HWND hChoose = FindOwnProcessWindow(nullptr, LangText(L"STRING_CHOOSE_PHOTO"));
    // Without the photo window there is nobody to tell, and bHandled keeps the value it came with.
    // Only when the window is found does the message count as handled.
    if (!hChoose)
        return 0;
    bHandled = true;
    ::SendMessageW(hChoose, WM_CHOOSE_PHOTO_DONE, 0, 1);
    // The modal box handles messages while it is open, so the photo window may be gone when it
    // returns. That is why the handle is tested again before the close message.
    ShowModalMsgBox(LangText(L"STRING_PHOTO_MODIFY_SUCC"), LangText(L"STRING_TIP"), 0, hChoose);
    if (lParam == 1 && ::IsWindow(hChoose))
        ::SendMessageW(hChoose, WM_CLOSE, 1, 0);
    return 0;
}

// Reports a refused picture. The answer is a 256-byte reason followed by a 32-bit code; without an
// answer the reason is empty, the code is 0, and the box still appears.
LRESULT CContactMsgRecver::OnModifyUserPortraitNack(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_MODIFY_USER_PORTRAIT_NACK");
    char achReason[256] = {};
    int32_t nCode = 0;
    if (wParam)
    {
        // Copies 255 of the 256 bytes, so the zero in the last place of achReason always ends the
        // text.
        memcpy(achReason, reinterpret_cast<const void*>(wParam), sizeof(achReason) - 1);
        // The code is read behind the full 256 bytes, so achReason's size also fixes this offset
        // and must not be changed on its own.
        memcpy(&nCode, reinterpret_cast<const char*>(wParam) + sizeof(achReason), sizeof(nCode));
    }
    // The platform gives its reason in GBK.
    const CUIString strReason = CopyGbkToCStringT(achReason);
    // Logged ahead of the time-out test, so the case that shows no box still leaves a trace.
    RecverLog(WriteContactLog, L"[CContactMsgRecver::OnModifyUserPortraitNack]头像修改失败,原因：%s.错误码：%d",
               static_cast<const wchar_t*>(strReason), static_cast<int>(nCode));
    // A server time-out has its own notice already.
    if (strReason == CUIString(L"连接服务器超时！"))
        return 0;
    // Skipped only when the reason equals the time-out text exactly, so other wording of the same
    // failure would bring the box up. The photo window is the owner when it is found; otherwise
    // the box has none.
    ShowModalMsgBox(LangText(L"STRING_PHOTO_MODIFY_FAIL"), LangText(L"STRING_TIP"), 0,
                    FindOwnProcessWindow(nullptr, LangText(L"STRING_CHOOSE_PHOTO")));
    return 0;
}

// ---- the organisation ----------------------------------------------------

LRESULT CContactMsgRecver::OnQueryDepartmentAllFin(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_QUERY_DEPARTMENT_ALL_FIN_IND");
    SendToMain(WM_DEPARTMENT_QUERY_FIN, 0, 0);
    return 0;
}

LRESULT CContactMsgRecver::OnArchUnavailable(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    SendToMain(WM_ARCH_DISCONNECTED, wParam, lParam);
    return 0;
}

LRESULT CContactMsgRecver::OnDepartmentVersionAck(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_GET_DEPARTMENT_VER_INFO_ACK");
    SendToMain(WM_DEPARTMENT_VERSION, wParam, 0);
    return 0;
}

// A refused version query is reported to the main window with the same message as a lost
// connection in OnApiDisconnect, so that window cannot tell the two apart.
LRESULT CContactMsgRecver::OnDepartmentVersionNack(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_GET_DEPARTMENT_VER_INFO_NACK");
    SendToMain(WM_IM_DISCONNECTED, 0, 0);
    return 0;
}

LRESULT CContactMsgRecver::OnApiDisconnect(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_API_DISCONNECT_NTF");
    SendToMain(WM_IM_DISCONNECTED, 0, 0);
    return 0;
}

LRESULT CContactMsgRecver::OnListByStrQueryAck(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_LIST_BY_STR_QUERY_ACK");
    HWND hSearch = CFuzzyQueryLogic::Instance().GetWnd();
    // A result for a closed or hidden search window is dropped before anything is copied.
    if (!hSearch || !::IsWindowVisible(hSearch))
        return 0;
    // The count is not at the start of this answer but at kPageAt. The bytes before it are copied
    // as well, so the block keeps the answer's own layout.
    const std::vector<uint8_t> block = CopyCountedBlock(wParam, sizeof(TAccountInfo), CFuzzyQueryLogic::kPageAt);
    // The block is empty only for a null answer. A search without hits still has a count of zero
    // and is passed on, so the search can show that nothing was found.
    if (!block.empty())
        CFuzzyQueryLogic::Instance().OnListResult(block);
    return 0;
}

LRESULT CContactMsgRecver::OnListByStrQueryNack(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_LIST_BY_STR_QUERY_NACK");
    HWND hSearch = CFuzzyQueryLogic::Instance().GetWnd();
    if (hSearch && ::IsWindow(hSearch) && ::IsWindowVisible(hSearch))
        CFuzzyQueryLogic::Instance().OnListRefused();
    return 0;
}

// Brings the account search's answer to the window that asked. The block is copied before the
// window is looked up, and both are needed: without a visible asking window or without an answer
// nothing is passed on.
LRESULT CContactMsgRecver::OnAccountInfoQueryAck(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_ACCOUNT_INFO_QUERY_ACK");
    std::vector<uint8_t> block = CopyCountedBlock(wParam, sizeof(TAccountInfo));
    HWND hAsking = AskingWindow(lParam);
    if (!hAsking || block.empty())
        return 0;
    // The search logic takes the result before the asking window is told. The window then gets a
    // pointer into the local block, so it must read or copy the records during the message.
    CFuzzyQueryLogic::Instance().OnAccountResult(block, hAsking);
    ::SendMessageW(hAsking, WM_SEARCH_ACCOUNT_RESULT, 1, reinterpret_cast<LPARAM>(block.data()));
    return 0;
}

LRESULT CContactMsgRecver::OnAccountInfoQueryNack(WPARAM, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_ACCOUNT_INFO_QUERY_NACK");
    // A refusal goes the same way as a result, first to the search logic and then to the window,
    // and is dropped when that window is no longer visible.
    if (HWND hAsking = AskingWindow(lParam))
    {
        CFuzzyQueryLogic::Instance().OnAccountRefused(hAsking);
        ::SendMessageW(hAsking, WM_SEARCH_ACCOUNT_FAILED, 0, 0);
    }
    return 0;
}

LRESULT CContactMsgRecver::OnGetCompanyEmployeeCountAck(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    WriteContactLog(L"[CContactMsgRecver::OnGetCompanyEmployeeCountAck] 获取组织架构人数成功。");
    // Kept for AddArchUser, which derives its progress step from it. Users that arrive before this
    // answer are measured against the earlier value.
    m_nEmployeeCount = static_cast<int32_t>(wParam);
    SendToMain(WM_EMPLOYEE_COUNT, wParam, lParam);
    return 0;
}

// A failed query leaves the last known count in place, so the progress step does not change.
LRESULT CContactMsgRecver::OnGetCompanyEmployeeCountNack(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    WriteContactLog(L"[CContactMsgRecver::OnGetCompanyEmployeeCountNack] 获取组织架构人数失败。");
    return 0;
}

LRESULT CContactMsgRecver::OnArchLoadProgress(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    SendToMain(WM_ARCH_LOAD_PROGRESS, wParam, lParam);
    return 0;
}

// Begins an organisation load. The old departments go first, so that a second load does not add to
// the first one's tree. Departments and users are then added, WM_ARCH_DEPARTMENTS_DONE builds the
// tree and WM_ARCH_LOAD_FIN ends the load.
LRESULT CContactMsgRecver::OnArchLoadStart(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    MarkStartStep(L"org: load start");
    CArchLogic::Instance().ClearDepartments();
    MarkStartStep(L"org: departments cleared");
    // Lets the next batch of users be marked as the first one again.
    m_bFirstUsersMarked = false;
    return 0;
}

LRESULT CContactMsgRecver::OnArchAddDepartment(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (!wParam)
        return 0;
    tagTMTWbParse_Zorvik_Department_Api tDepartment;
    memcpy(&tDepartment, reinterpret_cast<const void*>(wParam), sizeof(tDepartment));
    // The department is only stored here; OnArchDepartmentsDone builds the tree later in one go,
    // so departments need not arrive parent first.
    CArchLogic::Instance().AddDepartment(tDepartment, 1);
    return 0;
}

LRESULT CContactMsgRecver::OnArchAddUser(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (wParam)
        AddArchUser(*reinterpret_cast<const tagTMTWbParse_Zorvik_User_Api*>(wParam));
    return 0;
}

// Takes an array of users: wParam points to the first one and lParam is their number. Messages
// with a single user come through OnArchAddUser and leave the start-up marks alone.
LRESULT CContactMsgRecver::OnArchAddUsers(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    const auto* ptUsers = reinterpret_cast<const tagTMTWbParse_Zorvik_User_Api*>(wParam);
    if (!m_bFirstUsersMarked)
        MarkStartStep(L"org: first users");
    // A null array or a count of zero or less adds nothing. The batch still counts as the first
    // one for the marks.
    for (LPARAM i = 0; ptUsers && i < lParam; ++i)
        AddArchUser(ptUsers[i]);
    if (!m_bFirstUsersMarked)
        MarkStartStep(L"org: first users added");
    m_bFirstUsersMarked = true;
    return 0;
}

// Adds one user to the organisation, gives open chats that user's details and reports progress
// from time to time. Single users and batches both come through here, so they share one progress
// counter.
void CContactMsgRecver::AddArchUser(const tagTMTWbParse_Zorvik_User_Api& tUser)
{
    CArchLogic::Instance().AddEmployee(tUser.dwDepartmentId, tUser);
    IMtcContact* pContact = ContactModule();
    // Chat windows are updated only while the chat connection is up, and never with the own
    // account, whose details come through OnGetAccountInfoAck.
    if (pContact && IsImConnected() && CONTACT_FIELD(tUser, achJid) != SelfJid())
    {
        tagTImMemberInfo_Api tContact = {};
        pContact->MakeContactFromUser(&tUser, &tContact, 1);
        CChatDialogContainer::Instance().UpdateAccountInfo(tContact.tAccount, 1);
    }
    // Counts the users since the last progress message. With 250 employees the step is 25.0, so
    // the 25th user triggers a message; with 25 it is 2.5, so the third does. A count of 0 gives
    // 0.0, which each user reaches.
    ++m_nAddedUsers;
    // About every tenth of the organisation; every user while the count is unknown.
    if (static_cast<double>(m_nEmployeeCount) / 10.0 <= static_cast<double>(m_nAddedUsers))
    {
        // Restarted before the message goes out, so users added while the main window handles it
        // count towards the next step.
        m_nAddedUsers = 0;
        SendToMain(WM_ARCH_LOAD_PROGRESS, 0, 6);
    }
}

// Marks the point where the departments are complete; the tree is built once from the whole set.
LRESULT CContactMsgRecver::OnArchDepartmentsDone(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    MarkStartStep(L"org: departments in");
    CArchLogic::Instance().BuildTree(0);
    MarkStartStep(L"org: tree built");
    return 0;
}

// Ends the load. The organisation is finished off before WM_ARCH_LOADED goes out, so the main
// window does not show a half-sorted tree.
LRESULT CContactMsgRecver::OnArchLoadFin(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    MarkStartStep(L"org: users in");
    CArchLogic::Instance().OnArchLoadFinished();
    MarkStartStep(L"org: departments sorted");
    SendToMain(WM_ARCH_LOADED, 0, 0);
    MarkStartStep(L"org: shown");
    return 0;
}
