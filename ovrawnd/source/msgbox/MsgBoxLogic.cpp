#include "msgbox/MsgBoxLogic.h"

#include <string.h>
#include <wchar.h>

#include "IMtcChat.h"
#include "IMtcContact.h"
#include "IMtcPicManager.h"
#include "VerAde.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatDlg.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/ChatGroup.h"
#include "chatgroup/ChatGroupLogic.h"
#include "log/AppLog.h"
#include "msgbox/MsgBoxTipDlg.h"
#include "system/TextHelpers.h"

namespace {

class CDefaultLauncherHost : public IMsgLauncherHost
{
public:
    void DelUnreadRecord(const CUIString& strId, int bGroup) override
    {
        if (IMtcChat* pChat = GetChatPtr())
            pChat->DelUnreadRecord(strId, bGroup);
    }
    void DelAllUnreadRecord() override
    {
        if (IMtcChat* pChat = GetChatPtr())
            pChat->DelAllUnreadRecord();
    }
    void ShowChat(const CUIString& strId, int bGroup) override
    {
        CChatDialogContainer& container = CChatDialogContainer::Instance();
        if (container.ShowChat(strId, ReadChatDlgCombine(), FALSE))
            return;
        // A pane already in a window, or none yet: opened the usual way.
        if (bGroup)
            CChatGroupLogic::Instance().OpenChatGroup(strId);
        else
            container.CreateChat(strId);
    }
    void StopGroupFlash(const CUIString& strRoomId, bool bClearUnread) override
    {
        CChatGroupLogic::Instance().SetChatGroupFlash(strRoomId, false);
        if (bClearUnread)
            CChatGroupLogic::Instance().ClearUnreadCount(strRoomId);
    }
    void MarkGroupPaneUnread(const CUIString& strRoomId) override
    {
        CChatGroup* pGroup = CChatGroupLogic::Instance().FindChatGroup(strRoomId);
        if (!pGroup || pGroup->IsShielded())
            return;
        CChatDlg* pDlg = CChatDialogContainer::Instance().FindChatDlg(strRoomId);
        if (pDlg && !pDlg->IsActive())
            pDlg->SetPlaySoundOnNextMsg(true);
    }
    CUIString GetContactShowName(const tagTImMemberInfo_Api& tContact) override
    {
        IMtcContact* pContact = GetContactPtr();
        if (pContact)
            return pContact->GetContactShowName(&tContact);
        return FieldText(tContact.achJid).c_str();
    }
    CUIString GetShowNameById(const CUIString& strJid) override
    {
        IMtcContact* pContact = GetContactPtr();
        return pContact ? pContact->GetShowNameById(strJid) : strJid;
    }
    CPicture* GetUserPortrait(const CUIString& strJid) override
    {
        IMtcPicManager* pPics = GetPicManagerPtr();
        if (!pPics)
            return nullptr;
        CPicture* p = pPics->GetUserPortrait(strJid);
        return p ? p : pPics->GetDefaultPic();
    }
    void WriteChatLog(const CUIString& strLine) override { ::WriteChatLog(strLine); }
};

IMsgLauncherHost* g_pLauncherHost = nullptr;

void SendToBox(WPARAM wParam, const TMsgLauncherItem* pItem, bool bPost = false)
{
    if (!CMsgBoxTipDlg::HasInstance())
        return;
    HWND hBox = CMsgBoxTipDlg::Instance()->GetHWND();
    if (!hBox)
        return;
    if (bPost)
        ::PostMessageW(hBox, WM_MSG_LAUNCHER_CHANGED, wParam, 0);
    else
        ::SendMessageW(hBox, WM_MSG_LAUNCHER_CHANGED, wParam, reinterpret_cast<LPARAM>(pItem));
}

void HideBox()
{
    if (CMsgBoxTipDlg::HasInstance())
        if (HWND hBox = CMsgBoxTipDlg::Instance()->GetHWND())
            ::ShowWindow(hBox, SW_HIDE);
}

TMsgLauncherItem NewItem(int bGroup)
{
    TMsgLauncherItem item;
    memset(&item, 0, sizeof(item));
    item.bGroup = bGroup;
    ClearChatGroupInfo(item.tGroup);
    return item;
}

void LogDelete(const wchar_t* pszWho, const TMsgLauncherItem& item)
{
    CUIString strLine;
    strLine.Format(L"[CMsgBoxLogic::%s] DelUnreadRecord bMulti : %d, strID : %s.", pszWho, item.bGroup,
                   static_cast<const wchar_t*>(LauncherId(item)));
    GetMsgLauncherHost().WriteChatLog(strLine);
}

}  // namespace

void SetMsgLauncherHost(IMsgLauncherHost* pHost) { g_pLauncherHost = pHost; }

IMsgLauncherHost& GetMsgLauncherHost()
{
    static CDefaultLauncherHost s_default;
    return g_pLauncherHost ? *g_pLauncherHost : s_default;
}

CUIString LauncherId(const TMsgLauncherItem& item)
{
    return item.bGroup ? FieldText(item.tGroup.achRoomId).c_str() : FieldText(item.tContact.achJid).c_str();
}

CUIString LauncherCountText(int nUnread)
{
    CUIString s;
    if (nUnread < 100)
        s.Format(L"(%d)", nUnread);
    else
        s = L"(99+)";
    return s;
}

CMsgBoxLogic& CMsgBoxLogic::Instance()
{
    static CMsgBoxLogic s_instance;
    return s_instance;
}

void CMsgBoxLogic::StoreText(TMsgLauncherItem& item, const CUIString& strText)
{
    const CUIString strPlain = ReplaceFaceCodeWithTip(strText);
    wcsncpy(item.szLatestMsg, static_cast<const wchar_t*>(strPlain), kLauncherTextChars - 1);
    item.szLatestMsg[kLauncherTextChars - 1] = L'\0';
}

TMsgLauncherItem* CMsgBoxLogic::Find(const CUIString& strId, int bGroup)
{
    for (TMsgLauncherItem& item : m_vecLaunchers)
        if ((item.bGroup != 0) == (bGroup != 0) && LauncherId(item) == strId)
            return &item;
    return nullptr;
}

void CMsgBoxLogic::Append(const TMsgLauncherItem& item)
{
    m_vecLaunchers.push_back(item);
    SendToBox(LAUNCHER_LIST_CHANGED, nullptr);
}

void CMsgBoxLogic::AddContactToMsgLauncherList(const tagTImMemberInfo_Api& tContact, const CUIString& strText)
{
    const std::string strJid = FieldUtf8(tContact.achJid, sizeof(tContact.achJid));
    UiLog("[CMsgBoxLogic::AddContactToMsgLauncherList]tContactInfo.achMemberNO: %s\n", strJid.c_str());
    if (TMsgLauncherItem* p = Find(FieldText(tContact.achJid).c_str(), 0))
    {
        UiLog("[CMsgBoxLogic::AddContactToMsgLauncherList]累加计数\n");
        ++p->nUnread;
        StoreText(*p, strText);
        SendToBox(LAUNCHER_ENTRY_COUNTED, p);
        return;
    }
    TMsgLauncherItem item = NewItem(0);
    item.tContact = tContact;
    item.nUnread = 1;
    StoreText(item, strText);
    Append(item);
    if (m_hContactPage && ::IsWindow(m_hContactPage))
        ::SendMessageW(m_hContactPage, WM_CONTACT_PORTRAIT_FLASH, 1, 0);
}

void CMsgBoxLogic::AddChatGroupToMsgLauncherList(const TChatGroupInfo& tGroup, const CUIString& strText)
{
    if (TMsgLauncherItem* p = Find(FieldText(tGroup.achRoomId).c_str(), 1))
    {
        ++p->nUnread;
        StoreText(*p, strText);
        SendToBox(LAUNCHER_ENTRY_COUNTED, p);
        return;
    }
    TMsgLauncherItem item = NewItem(1);
    item.tGroup = tGroup;
    item.nUnread = 1;
    StoreText(item, strText);
    Append(item);
}

void CMsgBoxLogic::StopEntryFlash(const TMsgLauncherItem& item, bool bClearUnread)
{
    if (item.bGroup)
    {
        GetMsgLauncherHost().StopGroupFlash(LauncherId(item), bClearUnread);
        return;
    }
    if (m_hContactPage && ::IsWindow(m_hContactPage))
    {
        const CUIString strJid = LauncherId(item);
        ::SendMessageW(m_hContactPage, WM_CONTACT_PORTRAIT_FLASH, 0, reinterpret_cast<LPARAM>(static_cast<const wchar_t*>(strJid)));
    }
}

void CMsgBoxLogic::CheckInMsgLauncherList(const CUIString& strId, int bGroup)
{
    CUIString strLine;
    strLine.Format(L"[CMsgBoxLogic::CheckInMsgLauncherList] DelUnreadRecord bMulti : %d, strID : %s.", bGroup,
                   static_cast<const wchar_t*>(strId));
    GetMsgLauncherHost().WriteChatLog(strLine);
    GetMsgLauncherHost().DelUnreadRecord(strId, bGroup);
    for (auto it = m_vecLaunchers.begin(); it != m_vecLaunchers.end(); ++it)
    {
        if ((it->bGroup != 0) != (bGroup != 0) || LauncherId(*it) != strId)
            continue;
        StopEntryFlash(*it, true);
        m_vecLaunchers.erase(it);
        SendToBox(LAUNCHER_LIST_CHANGED, nullptr);
        HideBox();
        return;
    }
}

void CMsgBoxLogic::OpenEntry(const TMsgLauncherItem& item, const wchar_t* pszWho)
{
    LogDelete(pszWho, item);
    GetMsgLauncherHost().DelUnreadRecord(LauncherId(item), item.bGroup);
    GetMsgLauncherHost().ShowChat(LauncherId(item), item.bGroup);
}

void CMsgBoxLogic::CheckInMsgLauncherList(const CUIString& strId)
{
    for (auto it = m_vecLaunchers.begin(); it != m_vecLaunchers.end(); ++it)
    {
        if (LauncherId(*it) != strId)
            continue;
        // The chat may change the list while it opens: the entry goes first.
        const TMsgLauncherItem item = *it;
        m_vecLaunchers.erase(it);
        StopEntryFlash(item, true);
        OpenEntry(item, L"CheckInMsgLauncherList");
        break;
    }
    HideBox();
    SendToBox(LAUNCHER_LIST_CHANGED, nullptr);
}

bool CMsgBoxLogic::FindAndShowMsgUnreadDlg()
{
    if (m_vecLaunchers.empty())
        return false;
    const TMsgLauncherItem item = m_vecLaunchers.back();
    m_vecLaunchers.pop_back();
    StopEntryFlash(item, true);
    OpenEntry(item, L"FindAndShowMsgUnreadDlg");
    SendToBox(LAUNCHER_LIST_CHANGED, nullptr, true);
    HideBox();
    return true;
}

void CMsgBoxLogic::UpdateLauncherContactInfo(const TAccountInfo& tInfo)
{
    const CUIString strJid = FieldText(tInfo.achJid).c_str();
    if (strJid.IsEmpty())
        return;
    // The stored text is plain: a mention reads "@" and the jid.
    const CUIString strTag = CUIString(L"@") + strJid;
    CUIString strName;
    for (TMsgLauncherItem& item : m_vecLaunchers)
    {
        if (item.bGroup)
        {
            CUIString strText = item.szLatestMsg;
            if (strText.Find(strTag) < 0)
                continue;
            if (strName.IsEmpty())
                strName = GetMsgLauncherHost().GetShowNameById(strJid);
            strText.Replace(strTag, CUIString(L"@") + strName);
            wcsncpy(item.szLatestMsg, static_cast<const wchar_t*>(strText), kLauncherTextChars - 1);
            item.szLatestMsg[kLauncherTextChars - 1] = L'\0';
            SendToBox(LAUNCHER_ENTRY_COUNTED, &item);
            continue;
        }
        if (LauncherId(item) == strJid)
        {
            item.tContact.tAccount = tInfo;
            SendToBox(LAUNCHER_ENTRY_NAMED, &item);
            return;
        }
    }
}

void CMsgBoxLogic::UpdateLauncherChatGroup(const TChatGroupInfo& tInfo)
{
    if (TMsgLauncherItem* p = Find(FieldText(tInfo.achRoomId).c_str(), 1))
    {
        p->tGroup = tInfo;
        SendToBox(LAUNCHER_ENTRY_NAMED, p);
    }
}

bool CMsgBoxLogic::IsChatGroupInLauncherList(const TChatGroupInfo& tInfo) const
{
    const CUIString strRoom = FieldText(tInfo.achRoomId).c_str();
    for (const TMsgLauncherItem& item : m_vecLaunchers)
        if (item.bGroup && LauncherId(item) == strRoom)
            return true;
    return false;
}

void CMsgBoxLogic::ClearLauncherList(bool bNotify)
{
    m_vecLaunchers.clear();
    if (bNotify)
        SendToBox(LAUNCHER_LIST_CLEARED, nullptr);
    HideBox();
}
