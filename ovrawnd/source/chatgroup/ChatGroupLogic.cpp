/*
 * Holds the chat groups as the model behind the group page and passes changes on to the list, the
 * chat windows, the message box and the history. Groups are matched by room id; sorting puts
 * persistent ones first and lets the list refine the order. A reconnect needs a fixed order of
 * calls: SetOldChatGroupFlag marks the groups, AddChatGroup clears the mark on those reported
 * again, and OnBuildMuitlChatFin drops the rest and applies the shields. Requests go out through
 * IChatGroupRequests, and a create request waits in m_vecPending until its number is looked up
 * again.
 */
#include "chatgroup/ChatGroupLogic.h"

#include <string.h>

#include "IMtcChat.h"
#include "IMtcContact.h"
#include "VerAde.h"
#include "chat/ChatDlgWnd.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatrecord/DataLoadProc.h"
#include "msgbox/MsgBoxLogic.h"
#include "chatrecord/UpdateMsgmgrItem.h"
#include "contact/ContactHistroyLogic.h"
#include "log/AppLog.h"
#include "mainframe/MainLogic.h"
#include "organization/PinyinMatcher.h"

extern CMainLogic* g_pMainLogic;

namespace {

// Forwards requests to the chat and contact interfaces, which may be absent: a request then
// returns 0, false or an empty string instead of using a null pointer.
class CProgramRequests : public IChatGroupRequests
{
public:
    int CreateMultiChat(const TChatGroupInfo& tReq) override
    {
        IMtcChat* p = GetChatPtr();
        return p ? p->CreateMultiChat(&tReq) : 0;
    }
    int AddMultiChatMember(const TChatGroupMemberReq& tReq) override
    {
        IMtcChat* p = GetChatPtr();
        return p ? p->AddMultiChatMember(&tReq) : 0;
    }
    int DelMultiChatMember(const TChatGroupMemberReq& tReq) override
    {
        IMtcChat* p = GetChatPtr();
        return p ? p->DelMultiChatMember(&tReq) : 0;
    }
    int DestroyMultiChat(const char* pszRoomId) override
    {
        IMtcChat* p = GetChatPtr();
        return p ? p->DestroyMultiChat(0, pszRoomId) : 0;
    }
    int ScreenChatroomCmd(const TScreenChatroomReq& tReq) override
    {
        IMtcChat* p = GetChatPtr();
        return p ? p->ScreenChatroomCmd(&tReq) : 0;
    }
    int ReNameChatGroup(const TRoomConfigNtf& tReq) override
    {
        IMtcChat* p = GetChatPtr();
        return p ? p->ReNameChatGroup(&tReq) : 0;
    }
    bool GetScreenedChatrooms(TScreenedChatrooms& tOut) override
    {
        IMtcChat* p = GetChatPtr();
        const TScreenedChatrooms* pBlock = p ? p->GetScreenedChatrooms() : nullptr;
        if (!pBlock)
            return false;
        tOut = *pBlock;
        return true;
    }
    void SetChatGroupLoadFin() override
    {
        if (IMtcChat* p = GetChatPtr())
            p->SetChatGroupLoadFin();
    }
    std::string GetSelfJid() override
    {
        IMtcContact* p = GetContactPtr();
        const TAccountInfo* pSelf = p ? p->GetSelfDetailInfo() : nullptr;
        return pSelf ? FieldUtf8(pSelf->achJid, sizeof(pSelf->achJid)) : std::string();
    }
    bool StartChatGroupLoader() override
    {
        return CDataLoadProc::Instance()->LoadMultiChatGroupThread(g_pMainLogic ? g_pMainLogic->GetMainWnd()
                                                                                 : nullptr);
    }
};

// Null selects the built-in requests below. The pointer is borrowed, so an object set here has to
// outlive its use.
IChatGroupRequests* g_pRequests = nullptr;

std::string RoomUtf8(const CUIString& strRoomId)
{
    return ToUtf8(static_cast<const wchar_t*>(strRoomId));
}

// Zeroes the whole field and copies at most nWidth - 1 bytes, so the text ends in a NUL: with a
// width of 4, abcd is stored as abc. The width must be at least 1.
void PutField(char* pField, size_t nWidth, const std::string& s)
{
    memset(pField, 0, nWidth);
    memcpy(pField, s.data(), s.size() < nWidth ? s.size() : nWidth - 1);
}

}  // namespace

void SetChatGroupRequests(IChatGroupRequests* pRequests) { g_pRequests = pRequests; }

IChatGroupRequests& GetChatGroupRequests()
{
    static CProgramRequests s_program;
    return g_pRequests ? *g_pRequests : s_program;
}

CChatGroupLogic& CChatGroupLogic::Instance()
{
    // Only the pointer is static, so program exit does not run the model's destructor. The lambda
    // makes the registration below happen once.
    static CChatGroupLogic* s_pInstance = [] {
        CChatGroupLogic* p = new CChatGroupLogic();
        // The chat windows' routing counts and flashes groups through it.
        SetChatGroupState(p);
        return p;
    }();
    return *s_pInstance;
}

CChatGroupLogic::~CChatGroupLogic()
{
    for (CChatGroup* p : m_vecGroups)
        delete p;
}

void CChatGroupLogic::ResetForTest()
{
    for (CChatGroup* p : m_vecGroups)
        delete p;
    m_vecGroups.clear();
    m_vecPending.clear();
    m_bLoaded = false;
    // The list and page are not owned here, so their pointers are dropped and not deleted; until
    // they are set again, changes reach no window.
    m_pList = nullptr;
    m_pPage = nullptr;
}

int CChatGroupLogic::GetPersistGroupCount() const
{
    int n = 0;
    for (const CChatGroup* p : m_vecGroups)
        n += p->IsPersist() ? 1 : 0;
    return n;
}

int CChatGroupLogic::GetTempGroupCount() const { return GetChatGroupCount() - GetPersistGroupCount(); }

CChatGroup* CChatGroupLogic::FindChatGroup(const CUIString& strRoomId) const
{
    for (CChatGroup* p : m_vecGroups)
        if (p && p->GetRoomId() == strRoomId)
            return p;
    return nullptr;
}

bool CChatGroupLogic::GetChatGroupInfo(const CUIString& strRoomId, TChatGroupInfo& tOut) const
{
    const CChatGroup* p = FindChatGroup(strRoomId);
    if (p)
        p->GetInfo(tOut);
    return p != nullptr;
}

bool CChatGroupLogic::GetChatGroupName(const CUIString& strRoomId, CUIString& strOut) const
{
    const CChatGroup* p = FindChatGroup(strRoomId);
    if (p)
        strOut = p->GetName();
    return p != nullptr;
}

bool CChatGroupLogic::IsChatGroupNameUsed(const CUIString& strName) const
{
    for (const CChatGroup* p : m_vecGroups)
        if (p->GetName() == strName)
            return true;
    return false;
}

bool CChatGroupLogic::IsChatGroupShielded(const CUIString& strRoomId) const
{
    const CChatGroup* p = FindChatGroup(strRoomId);
    return p && p->IsShielded();
}

int CChatGroupLogic::GetUnreadCount(const CUIString& strRoomId) const
{
    const CChatGroup* p = FindChatGroup(strRoomId);
    return p ? p->GetUnreadCount() : 0;
}

// A known room is updated in place, so its unread count, flash and shield marks survive and it
// does not appear twice. A new room is appended and given a row.
void CChatGroupLogic::AddChatGroup(const TChatGroupInfo& tInfo)
{
    const std::string room = FieldUtf8(tInfo.achRoomId, sizeof(tInfo.achRoomId));
    for (CChatGroup* p : m_vecGroups)
    {
        if (FieldUtf8(p->Info().achRoomId, sizeof(p->Info().achRoomId)) != room)
            continue;
        // Compared before SetInfo, which overwrites the stored name. If the name is the same, the
        // list, history and windows are left alone.
        const bool bRenamed = FieldUtf8(p->Info().achName, sizeof(p->Info().achName)) !=
                              FieldUtf8(tInfo.achName, sizeof(tInfo.achName));
        // Clearing the mark is what keeps this group from being dropped in OnBuildMuitlChatFin.
        p->SetOld(false);
        p->SetInfo(tInfo);
        if (bRenamed)
        {
            const CUIString strRoom = p->GetRoomId();
            const CUIString strName = p->GetName();
            if (m_pList)
                m_pList->RenameChatGroup(strRoom, strName);
            SortChatGroups();
            CContactHistroyLogic::Instance().UpdateRoomName(strRoom, strName);
            CChatDialogContainer::Instance().RenameChatGroup(strRoom, strName);
            CUpdateMsgmgrItem::Instance()->RenameChatGroup(strRoom, strName);
        }
        return;
    }
    m_vecGroups.push_back(new CChatGroup(tInfo));
    if (m_pList)
        m_pList->AddChatGroup(tInfo);
    // While the groups are still loading, the page is not refreshed for each one.
    if (m_bLoaded && m_pPage)
        m_pPage->UpdateChatGroupPageState();
    // Comes after the row was added, because the reload can place only groups that have a row.
    SortChatGroups();
}

void CChatGroupLogic::RemoveChatGroup(const CUIString& strRoomId)
{
    bool bRemoved = false;
    for (size_t i = 0; i < m_vecGroups.size(); ++i)
    {
        CChatGroup* p = m_vecGroups[i];
        if (!p || !(p->GetRoomId() == strRoomId))
            continue;
        m_vecGroups.erase(m_vecGroups.begin() + static_cast<std::ptrdiff_t>(i));
        CMsgBoxLogic::Instance().CheckInMsgLauncherList(strRoomId, 1);
        CChatDialogContainer::Instance().RemoveChat(strRoomId);
        if (m_pList)
            m_pList->RemoveChatGroup(strRoomId);
        // Deleted last: strRoomId may be a reference into this group, and the calls above still
        // use it.
        delete p;
        bRemoved = true;
        break;
    }
    if (bRemoved && m_vecGroups.empty())
    {
        WriteChatLog(L"[CChatGroupLogic::RemoveChatGroup]讨论组列表个数为0，设置m_bListEmpty为true，显示创建讨论组按钮");
        if (m_pPage)
            m_pPage->UpdateChatGroupPageState();
    }
}

void CChatGroupLogic::RemoveAllChatGroup()
{
    for (CChatGroup* p : m_vecGroups)
    {
        CMsgBoxLogic::Instance().CheckInMsgLauncherList(p->GetRoomId(), 1);
        CChatDialogContainer::Instance().RemoveChat(p->GetRoomId());
        // Temporary groups also lose their history record here; persistent ones keep theirs.
        if (!p->IsPersist())
            CContactHistroyLogic::Instance().DeleteRoomRecord(p->GetRoomId());
        delete p;
    }
    m_vecGroups.clear();
    // Makes SearchChatGroup return false until the next OnBuildMuitlChatFin sets it again.
    m_bLoaded = false;
    WriteChatLog(L"[CChatGroupLogic::RemoveAllChatGroup]清空讨论组列表，设置m_bListEmpty为true，显示创建讨论组按钮");
}

// A stable split by kind: T1, P1, T2, P2 becomes P1, P2, T1, T2. ReloadChatGroups relies on this
// to find where the temporary groups begin, and then reorders each part by recent history in the
// same vector.
void CChatGroupLogic::SortChatGroups()
{
    if (m_vecGroups.empty())
        return;
    std::vector<CChatGroup*> vecSorted;
    vecSorted.reserve(m_vecGroups.size());
    for (CChatGroup* p : m_vecGroups)
        if (p->IsPersist())
            vecSorted.push_back(p);
    for (CChatGroup* p : m_vecGroups)
        if (!p->IsPersist())
            vecSorted.push_back(p);
    // The old storage is freed on return, so a caller must not go on with a loop over m_vecGroups
    // after this call.
    m_vecGroups.swap(vecSorted);
    if (m_pList)
        m_pList->ReloadChatGroups();
}

void CChatGroupLogic::RenameChatGroup(const TRoomConfigNtf& tBody)
{
    const std::string room = FieldUtf8(tBody.achRoomId, sizeof(tBody.achRoomId));
    bool bFound = false;
    for (CChatGroup* p : m_vecGroups)
    {
        if (FieldUtf8(p->Info().achRoomId, sizeof(p->Info().achRoomId)) != room)
            continue;
        // The name is changed in a copy and stored through SetInfo, so the wide name is rebuilt
        // along with the record.
        TChatGroupInfo tInfo = p->Info();
        PutField(tInfo.achName, sizeof(tInfo.achName), FieldUtf8(tBody.achName, sizeof(tBody.achName)));
        p->SetInfo(tInfo);
        CMsgBoxLogic::Instance().UpdateLauncherChatGroup(tInfo);
        if (m_pList)
            m_pList->RenameChatGroup(p->GetRoomId(), p->GetName());
        bFound = true;
        break;
    }
    // Sorted only after the loop, as sorting replaces the vector being walked.
    if (bFound)
        SortChatGroups();
}

void CChatGroupLogic::SetOldChatGroupFlag()
{
    WriteChatLog(L"[CChatGroupLogic::SetOldChatGroupFlag]断链重连上时将所有讨论组标记为old讨论组");
    for (CChatGroup* p : m_vecGroups)
        if (p)
            p->SetOld(true);
}

// With A, B and C marked old and only A and C reported again, B is deleted and its room id
// appended to vecRemoved, which is not cleared first. The ids are the caller's only trace of the
// deleted groups.
void CChatGroupLogic::OnBuildMuitlChatFin(std::vector<std::string>& vecRemoved)
{
    m_bLoaded = true;
    for (size_t i = 0; i < m_vecGroups.size();)
    {
        CChatGroup* p = m_vecGroups[i];
        if (!p)
        {
            m_vecGroups.erase(m_vecGroups.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (!p->IsOld())
        {
            ++i;
            continue;
        }
        const CUIString strRoom = p->GetRoomId();
        CChatDialogContainer::Instance().RemoveChat(strRoom);
        CMsgBoxLogic::Instance().CheckInMsgLauncherList(strRoom, 1);
        vecRemoved.push_back(FieldUtf8(p->Info().achRoomId, sizeof(p->Info().achRoomId)));
        delete p;
        // The index is not advanced, as the next group has just moved into this position.
        m_vecGroups.erase(m_vecGroups.begin() + static_cast<std::ptrdiff_t>(i));
    }
    TScreenedChatrooms tBlock;
    memset(&tBlock, 0, sizeof(tBlock));
    // Shields are applied to the groups that are left, and the load is reported as finished only
    // after that.
    if (GetChatGroupRequests().GetScreenedChatrooms(tBlock))
        ApplyScreenedChatRooms(tBlock);
    GetChatGroupRequests().SetChatGroupLoadFin();
}

void CChatGroupLogic::SetChatGroupFlash(const CUIString& strRoomId, bool bFlash)
{
    CChatGroup* p = FindChatGroup(strRoomId);
    if (!p)
        return;
    p->SetFlash(bFlash);
    if (!m_pList)
        return;
    if (bFlash)
        m_pList->StartFlash(strRoomId);
    else
        m_pList->StopFlash(strRoomId);
}

void CChatGroupLogic::AddUnreadCount(const CUIString& strRoomId)
{
    CChatGroup* p = FindChatGroup(strRoomId);
    if (!p)
        return;
    p->AddUnread();
    if (m_pList)
        m_pList->SetUnreadCount(strRoomId, p->GetUnreadCount());
}

void CChatGroupLogic::ClearUnreadCount(const CUIString& strRoomId)
{
    CChatGroup* p = FindChatGroup(strRoomId);
    if (!p)
        return;
    p->ClearUnread();
    if (m_pList)
        m_pList->ClearUnreadCount(strRoomId);
}

void CChatGroupLogic::RefreshMemberCountTitles()
{
    CChatDialogContainer& container = CChatDialogContainer::Instance();
    // Groups without an open chat window are skipped.
    for (CChatGroup* p : m_vecGroups)
        if (CChatDlgWnd* pWnd = container.FindChatDlgWndByValue(p->GetRoomId()))
            pWnd->UpdateMemberCountTitle();
}

void CChatGroupLogic::OpenChatGroup(const CUIString& strRoomId)
{
    if (CChatGroup* p = FindChatGroup(strRoomId))
    {
        // Taken as a copy, so the record stays valid even if the group is removed during the call.
        const TChatGroupInfo tInfo = p->Info();
        CChatDialogContainer::Instance().CreateMultiChat(&tInfo, 1);
    }
}

void CChatGroupLogic::SetSearchMode(bool bOn)
{
    if (m_pList)
        m_pList->SetSearchMode(bOn);
}

// Needs SetSearchMode(true) beforehand, because the list ignores results outside search mode.
// Returns false before loading has finished, without a list, or for a keyword containing an
// asterisk. The room id is tried only if the name does not match, and the matched text is passed
// whole, as the list compares for equality.
bool CChatGroupLogic::SearchChatGroup(const CUIString& strKeyword)
{
    if (!m_bLoaded || !m_pList || strKeyword.Find(L"*") >= 0)
        return false;
    CPinyinMatcher* pMatcher = CPinyinMatcher::Instance();
    bool bAny = false;
    for (CChatGroup* p : m_vecGroups)
    {
        if (pMatcher->IsMatch(p->GetName(), strKeyword))
        {
            m_pList->ShowSearchResult(p->GetName());
            bAny = true;
        }
        else if (pMatcher->IsMatch(p->GetRoomId(), strKeyword))
        {
            m_pList->ShowSearchResult(p->GetRoomId());
            bAny = true;
        }
    }
    return bAny;
}

void CChatGroupLogic::CreateMultiChat(TChatGroupCreateReq& tReq)
{
    static int32_t s_nReqNo = 0;
    // The number ties a later answer to its entry in m_vecPending, where InviteCreateMembers and
    // DropCreateRequest look it up. It is written into the caller's request too.
    tReq.tInfo.nReqNo = ++s_nReqNo;
    GetChatGroupRequests().CreateMultiChat(tReq.tInfo);
    TChatGroupCreateReq tCopy;
    tCopy.CopyFrom(tReq);
    m_vecPending.push_back(tCopy);
}

// Splits the ids into requests of at most ZQVMT_CHAT_MEMBER_REQ_MAX: one id more than that gives a
// full request and another with a single id. An empty list sends nothing.
void CChatGroupLogic::SendMemberBatches(const char* pszRoomId, const std::vector<std::string>& vecJids, bool bAdd)
{
    TChatGroupMemberReq tReq;
    memset(&tReq, 0, sizeof(tReq));
    PutField(tReq.achRoomId, sizeof(tReq.achRoomId), pszRoomId);
    auto send = [&]() {
        if (bAdd)
            GetChatGroupRequests().AddMultiChatMember(tReq);
        else
            GetChatGroupRequests().DelMultiChatMember(tReq);
        // The room id stays in place while the count and ids are cleared, so the same request
        // serves for the next batch.
        tReq.dwCount = 0;
        memset(tReq.aachJid, 0, sizeof(tReq.aachJid));
    };
    for (const std::string& jid : vecJids)
    {
        PutField(tReq.aachJid[tReq.dwCount], sizeof(tReq.aachJid[0]), jid);
        if (++tReq.dwCount == ZQVMT_CHAT_MEMBER_REQ_MAX)
            send();
    }
    if (tReq.dwCount)
        send();
}

// The room id is taken from tInfo, while the members come from the waiting request with the same
// number; an unknown number sends nothing.
void CChatGroupLogic::InviteCreateMembers(const TChatGroupInfo& tInfo)
{
    for (size_t i = 0; i < m_vecPending.size(); ++i)
    {
        if (m_vecPending[i].tInfo.nReqNo != tInfo.nReqNo)
            continue;
        // The members are copied out because the entry is erased before sending; a repeated call
        // with this number then finds nothing to invite.
        const std::vector<std::string> vecMembers = m_vecPending[i].vecMembers;
        m_vecPending.erase(m_vecPending.begin() + static_cast<std::ptrdiff_t>(i));
        SendMemberBatches(FieldUtf8(tInfo.achRoomId, sizeof(tInfo.achRoomId)).c_str(), vecMembers, true);
        return;
    }
}

void CChatGroupLogic::DropCreateRequest(const TChatGroupInfo& tInfo)
{
    for (size_t i = 0; i < m_vecPending.size(); ++i)
        if (m_vecPending[i].tInfo.nReqNo == tInfo.nReqNo)
        {
            m_vecPending.erase(m_vecPending.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void CChatGroupLogic::SendChatGroupMemberModifyInfo(const CUIString& strRoomId, const std::vector<std::string>& vecAdd,
                                                    const std::vector<std::string>& vecDel)
{
    UiLog("[CChatGroupLogic::SendChatGroupMemberModifyInfo]：添加成员个数：%d，删除成员个数：%d",
          static_cast<int>(vecAdd.size()), static_cast<int>(vecDel.size()));
    const std::string room = RoomUtf8(strRoomId);
    SendMemberBatches(room.c_str(), vecAdd, true);
    SendMemberBatches(room.c_str(), vecDel, false);
}

// Leaving is a request to remove the user's own id from the room. The group itself stays in the
// model here.
void CChatGroupLogic::QuitChatGroup(const CUIString& strRoomId)
{
    CChatGroup* p = FindChatGroup(strRoomId);
    if (!p)
        return;
    TChatGroupMemberReq tReq;
    memset(&tReq, 0, sizeof(tReq));
    tReq.dwCount = 1;
    PutField(tReq.aachJid[0], sizeof(tReq.aachJid[0]), GetChatGroupRequests().GetSelfJid());
    memcpy(tReq.achRoomId, p->Info().achRoomId, sizeof(tReq.achRoomId));
    // The raw copy may fill the field to its end, so the last byte is forced to NUL.
    tReq.achRoomId[sizeof(tReq.achRoomId) - 1] = 0;
    GetChatGroupRequests().DelMultiChatMember(tReq);
}

// Only asks for the room to be destroyed, using a NUL-terminated copy of its id; the local group
// and its row are not touched here.
void CChatGroupLogic::DestroyChatGroup(const CUIString& strRoomId)
{
    CChatGroup* p = FindChatGroup(strRoomId);
    if (!p)
        return;
    char achRoom[ZQVMT_CHAT_ROOMID_LEN];
    PutField(achRoom, sizeof(achRoom), FieldUtf8(p->Info().achRoomId, sizeof(p->Info().achRoomId)));
    GetChatGroupRequests().DestroyMultiChat(achRoom);
}

// For a persistent group the icon and mark stay as they are until OnScreenChatRoomResult gets the
// result. A temporary one goes there at once, so both kinds are updated by the same code.
void CChatGroupLogic::ShieldChatGroup(const CUIString& strRoomId, int bShield)
{
    CChatGroup* p = FindChatGroup(strRoomId);
    if (!p)
        return;
    TScreenChatroomReq tReq;
    memset(&tReq, 0, sizeof(tReq));
    tReq.bScreen = bShield ? 1 : 0;
    PutField(tReq.achRoomId, sizeof(tReq.achRoomId), FieldUtf8(p->Info().achRoomId, sizeof(p->Info().achRoomId)));
    // Only persistent rooms are known to the server; a temporary one is shielded here.
    if (p->IsPersist())
        GetChatGroupRequests().ScreenChatroomCmd(tReq);
    else
        OnScreenChatRoomResult(tReq);
}

void CChatGroupLogic::OnScreenChatRoomResult(const TScreenChatroomReq& tResult)
{
    const std::string room = FieldUtf8(tResult.achRoomId, sizeof(tResult.achRoomId));
    for (CChatGroup* p : m_vecGroups)
    {
        if (FieldUtf8(p->Info().achRoomId, sizeof(p->Info().achRoomId)) != room)
            continue;
        const bool bShielded = tResult.bScreen != 0;
        p->SetShielded(bShielded);
        if (m_pList)
            m_pList->SetChatGroupIcon(p->GetRoomId(), p->IsPersist(), bShielded);
        // The unread count is kept: with 3 unread, shielding stops the flash and lifting the
        // shield starts it again. With none unread the flash is not touched.
        if (p->GetUnreadCount() > 0)
            SetChatGroupFlash(p->GetRoomId(), !bShielded);
        CChatDialogContainer::Instance().ShowShieldResult(p->Info(), bShielded);
        return;
    }
}

// Only sets shields; a group that is not listed keeps the state it had, and an id without a group
// is ignored.
void CChatGroupLogic::ApplyScreenedChatRooms(const TScreenedChatrooms& tBlock)
{
    // The block has room for 32 ids; a larger count is read as 32.
    const size_t nCount = tBlock.byCount < ZQVMT_CHAT_SCREENED_MAX ? tBlock.byCount : ZQVMT_CHAT_SCREENED_MAX;
    for (size_t i = 0; i < nCount; ++i)
    {
        const std::string room = FieldUtf8(tBlock.aachRoomId[i], sizeof(tBlock.aachRoomId[i]));
        for (CChatGroup* p : m_vecGroups)
            if (FieldUtf8(p->Info().achRoomId, sizeof(p->Info().achRoomId)) == room)
            {
                p->SetShielded(true);
                if (m_pList)
                    m_pList->SetChatGroupIcon(p->GetRoomId(), p->IsPersist(), true);
                break;
            }
    }
}

void CChatGroupLogic::StartLoadChatMember()
{
    WriteChatLog(L"[CChatGroupLogic::StartLoadChatMember]开启线程，到verade内存中获取讨论组成员");
    // A failed start is only logged; the caller is not told.
    if (!GetChatGroupRequests().StartChatGroupLoader())
        WriteChatLog(L"[CChatGroupLogic::StartLoadChatMember]开启LoadMultiChatGroupThread线程失败");
}

void CChatGroupLogic::CloseQuitConfirmDlg()
{
    // The handle is not cleared here, so IsWindow filters out a dialog that has already closed.
    // The message is posted, so the dialog may still be open when this returns.
    if (m_hQuitConfirm && IsWindow(m_hQuitConfirm))
        PostMessageW(m_hQuitConfirm, WM_CLOSE, 2, 0);
}

// With a limit of 4 and Team taken, the next tries are Tea2, Tea3 and so on, and Te10 at number
// 10. A limit of 0 means no cutting, so the first try is Team2.
CUIString MakeUniqueChatGroupName(const CUIString& strName, int nMaxChars)
{
    const CChatGroupLogic& logic = CChatGroupLogic::Instance();
    auto cut = [nMaxChars](const CUIString& s, int nRoom) {
        return nMaxChars > 0 && s.GetLength() > nRoom ? s.Left(nRoom) : s;
    };
    const CUIString strFirst = cut(strName, nMaxChars);
    if (!logic.IsChatGroupNameUsed(strFirst))
        return strFirst;
    for (int n = 2; n <= 4095; ++n)
    {
        CUIString strNumber;
        strNumber.Format(L"%d", n);
        // The base gives way to the number, so the number is never cut off.
        CUIString strCandidate = cut(strName, nMaxChars - strNumber.GetLength());
        strCandidate += strNumber;
        if (!logic.IsChatGroupNameUsed(strCandidate))
            return strCandidate;
    }
    // Reached when the numbers 2 to 4095 are all taken, so the caller can receive a name already
    // in use.
    return strFirst;
}
