/*
 * Keeps the conference tab's meetings and the actions on them. RefreshMeeting empties the list and
 * sends the list requests; RebuildMeetingList converts the raw records into TMeetingInfo, drops
 * duplicates and rooms not to be shown, sorts, and tells the main window. The update methods
 * change single entries in between, and lookup, call and search work on the same vector of owned
 * items. Message boxes, notifications, joining and the main window are reached through the
 * function pointers in m_env, which ResetEnv sets to the defaults above.
 */
#include "meeting/MeetingListLogic.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "CorvaneString.h"
#include "IMtcConf.h"
#include "IMtcContact.h"
#include "ZqvMtConfLists.h"
#include "ZqvMtConfRecords.h"
#include "ZqvMtImTypes.h"
#include "app/OvrawndApp.h"
#include "conference/ConfLogic.h"
#include "conference/ConfModules.h"
#include "log/AppLog.h"
#include "mainframe/MainLogic.h"
#include "meeting/MeetingItem.h"
#include "organization/PinyinMatcher.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"

namespace
{
HWND ListMainWnd() { return g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr; }

void ListPopNotify(const wchar_t* pszKey, const wchar_t* pszTitleKey, int nPopType, int nStayMs)
{
    if (g_pMainLogic)
        g_pMainLogic->ShowPopNotify(LangText(pszKey), LangText(pszTitleKey), nPopType, nStayMs);
}

UINT ListMsgBox(const wchar_t* pszKey, const wchar_t* pszTitleKey, int nButtons)
{
    return ShowModalMsgBox(LangText(pszKey), LangText(pszTitleKey), nButtons, ListMainWnd());
}

void ListJoin(const TMeetingInfo& t, int bAudioOnly)
{
    if (CConfLogic* p = CConfLogic::Instance())
        p->JoinMeeting(t.achName, t.achNumber, bAudioOnly);
}

// A text copied into a field, cut to end inside it.
void ListPutField(char* pDst, size_t nDst, const char* pSrc, size_t nSrc)
{
    // Zeroing first terminates the text and leaves no old bytes behind it; at most nDst - 1 bytes
    // follow, so 80 characters put into a 65 byte field become 64.
    memset(pDst, 0, nDst);
    memcpy(pDst, pSrc, std::min(strnlen(pSrc, nSrc), nDst - 1));
}
template <size_t N, size_t M>
void ListPutField(char (&dst)[N], const char (&src)[M])
{
    ListPutField(dst, N, src, M);
}

void ListCopyMember(TMeetingMember& dst, const TMGMeetingMember& src)
{
    static_assert(sizeof(TMeetingMember) == sizeof(TMGMeetingMember), "member entries agree");
    // The bytes are copied as they lie, so both structs need the same layout; the assertion
    // compares their sizes, and a field moved in one must move in the other.
    memcpy(&dst, &src, sizeof(dst));
    dst.achAddr[sizeof(dst.achAddr) - 1] = 0;
    dst.achKaid[sizeof(dst.achKaid) - 1] = 0;
}

template <class T>
bool ListReadRecord(const std::vector<uint8_t>& raw, T& t)
{
    // A record shorter than T is refused before the copy, and extra bytes at its end are ignored.
    // Copying also means raw needs no particular alignment.
    if (raw.size() < sizeof(T))
        return false;
    memcpy(&t, raw.data(), sizeof(T));
    return true;
}

// Sorting rank of a kind: running conferences, virtual rooms, booked ones, the rest.
int ListKindRank(int nKind)
{
    switch (nKind)
    {
    case emMeetingRunning: return 0;
    case emMeetingVirtual: return 1;
    case emMeetingBooked: return 2;
    default: return 3;
    }
}

std::string ListFieldText(const char* p, size_t n) { return std::string(p, strnlen(p, n)); }
}

namespace
{
// Running and booked conferences share their fields; only the password flag's width differs.
template <class T>
bool ListConfFromRecord(const std::vector<uint8_t>& raw, TMeetingInfo& t, int nKind, int (*pfnNeedPwd)(const T&))
{
    std::unique_ptr<T> p(new T);
    if (!ListReadRecord(raw, *p))
        return false;
    // RebuildMeetingList reuses one record, so it is cleared first: fields this source does not
    // carry, such as the member table, become 0 and keep nothing of the previous meeting.
    memset(&t, 0, sizeof(t));
    t.nKind = nKind;
    t.bNeedPwd = pfnNeedPwd(*p);
    t.nEncryptType = p->nEncryptType;
    ListPutField(t.achName, p->achConfName);
    ListPutField(t.achNumber, p->achConfId);
    t.nScale = p->nScale;
    ListPutField(t.achStartTime, p->achStartTime);
    ListPutField(t.achSecondTime, p->achEndTime);
    t.nDuration = p->nDuration;
    ListCopyMember(t.tSponsor, p->tSponsor);
    t.nShareMode = p->nShareMode;
    return true;
}
}

bool MeetingFromRunning(const std::vector<uint8_t>& raw, TMeetingInfo& t)
{
    // T is named, not deduced, because a lambda converts to the function pointer only once the
    // parameter type is fixed.
    return ListConfFromRecord<TMGInstantConf>(raw, t, emMeetingRunning,
                                              [](const TMGInstantConf& r) { return r.bNeedPwd ? 1 : 0; });
}

bool MeetingFromBooked(const std::vector<uint8_t>& raw, TMeetingInfo& t)
{
    return ListConfFromRecord<TMGBookConf>(raw, t, emMeetingBooked,
                                           [](const TMGBookConf& r) { return r.byNeedPwd ? 1 : 0; });
}

// nState is written only on success, so the caller must test the result first.
bool MeetingFromVirtualRoom(const std::vector<uint8_t>& raw, TMeetingInfo& t, int& nState)
{
    std::unique_ptr<TVConfInfo> p(new TVConfInfo);
    if (!ListReadRecord(raw, *p))
        return false;
    memset(&t, 0, sizeof(t));
    t.nKind = emMeetingVirtual;
    nState = p->nState;
    t.bNeedPwd = p->byNeedPwd ? 1 : 0;
    ListPutField(t.achName, p->achName);
    ListPutField(t.achNumber, p->achConfId);
    t.nScale = p->nScaleIndex;
    ListPutField(t.achRoomNumber, p->achRoomNumber);
    t.nRoomValue = p->nRoomValue;
    t.bVip = p->bVip;
    t.nRoomResolution = p->nResolution;
    // The count comes from the server: never past the member table.
    t.nMemberCount = std::max(0, std::min<int32_t>(p->nMemberCount, MEETING_MAX_MEMBERS));
    for (int i = 0; i < t.nMemberCount; ++i)
        ListCopyMember(t.atMember[i], p->atMember[i]);
    return true;
}

// True when a member entry names the user, compared by the identifier that its address kind
// selects. Null arguments count as empty and empty texts never match, so a user without an account
// does not own a room through a blank entry.
bool IsOwnVipRoom(const TMeetingInfo& t, const char* pszE164, const char* pszAccount, const char* pszKaid)
{
    const int nCount = std::max(0, std::min<int32_t>(t.nMemberCount, MEETING_MAX_MEMBERS));
    for (int i = 0; i < nCount; ++i)
    {
        const TMeetingMember& m = t.atMember[i];
        // Terminated texts are compared: bytes after the terminator are the sender's garbage.
        const std::string strAddr = ListFieldText(m.achAddr, sizeof(m.achAddr));
        const std::string strKaid = ListFieldText(m.achKaid, sizeof(m.achKaid));
        switch (m.nAddrKind)
        {
        case 1:
            // Both sides are cut to 64 bytes, so a longer member address is compared on that part
            // alone.
            if (!strAddr.empty() && strAddr.substr(0, 64) == std::string(pszE164 ? pszE164 : "").substr(0, 64))
                return true;
            break;
        case 2:
            if (!strAddr.empty() && strAddr == (pszAccount ? pszAccount : ""))
                return true;
            break;
        case 5:
            if (!strKaid.empty() && strKaid == (pszKaid ? pszKaid : ""))
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

CMeetingListLogic& CMeetingListLogic::Instance()
{
    static CMeetingListLogic s_instance;
    return s_instance;
}

CMeetingListLogic::CMeetingListLogic() { ResetEnv(); }

CMeetingListLogic::~CMeetingListLogic() { ClearMeetings(); }

// The methods test each pointer before calling it, so an entry may be null and its action is then
// skipped.
void CMeetingListLogic::ResetEnv() { m_env = {ListMainWnd, ListPopNotify, ListMsgBox, ListJoin}; }

// The vector owns its items, so pointers from GetMeeting end here.
void CMeetingListLogic::ClearMeetings()
{
    for (CMeetingItem* p : m_vecMeetings)
        delete p;
    m_vecMeetings.clear();
}

// Returns 1 once the four requests are made and 0 without a connection; the list is empty either
// way. The pending flag makes SearchMeeting refuse until RebuildMeetingList clears it.
int CMeetingListLogic::RefreshMeeting()
{
    ClearMeetings();
    m_bRefreshPending = true;
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf || !pConf->IsGKConnected())
    {
        WriteConfLog(L"[CMeetingListLogic::RefreshMeeting] GK未连接，不去刷新列表");
        return 0;
    }
    pConf->MGRestGetConferenceListReq();
    pConf->GetBookMeetingListReq();
    pConf->MGRestGetVConfListReq();
    pConf->MGRestGetVConfResourceReq();
    return 1;
}

// The order of the three sources matters: AddMeeting keeps the first record of a number, so a
// running conference wins over a booked one, and both win over a virtual room with the same
// number.
void CMeetingListLogic::RebuildMeetingList()
{
    ClearMeetings();
    m_bRefreshPending = false;
    IMtcConf* pConf = ConfLogicConf();
    if (pConf)
    {
        // One record takes 605 + 193 * 268 = 52329 bytes, so a single one on the heap serves all
        // the conversions.
        std::unique_ptr<TMeetingInfo> p(new TMeetingInfo);
        if (auto* pList = pConf->GetMeetingConfList())
            for (const auto& raw : *pList)
                if (MeetingFromRunning(raw, *p))
                    AddMeeting(*p);
        if (auto* pList = pConf->GetBookMeetingList())
            for (const auto& raw : *pList)
                if (MeetingFromBooked(raw, *p))
                    AddMeeting(*p);
        IMtcContact* pContact = ConfLogicContact();
        const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
        // Without account details the three texts are empty, IsOwnVipRoom matches none, and VIP
        // rooms stay out.
        const std::string strE164 = pSelf ? ListFieldText(pSelf->achE164, sizeof(pSelf->achE164)) : std::string();
        const std::string strAccount = pSelf ? ListFieldText(pSelf->achAccount, sizeof(pSelf->achAccount)) : std::string();
        const std::string strKaid = pSelf ? ListFieldText(pSelf->achKaid, sizeof(pSelf->achKaid)) : std::string();
        if (auto* pList = pConf->GetVirtualConfList())
            for (const auto& raw : *pList)
            {
                int nState = 0;
                // The conversion comes first, as it sets nState; rooms in state 1 are left out.
                if (!MeetingFromVirtualRoom(raw, *p, nState) || nState == 1)
                    continue;
                if (p->bVip && !IsOwnVipRoom(*p, strE164.c_str(), strAccount.c_str(), strKaid.c_str()))
                    continue;
                AddMeeting(*p);
            }
    }
    // AddMeeting only appends, so the order is made here, before the window hears of the list.
    SortMeetings();
    if (HWND hMain = m_env.pfnMainWnd ? m_env.pfnMainWnd() : nullptr)
        SendMessageW(hMain, WM_MEETING_LIST_UPDATED, 0, 0);
}

// Two records with empty numbers count as duplicates too, so only the first is kept.
void CMeetingListLogic::AddMeeting(const TMeetingInfo& tInfo, int)
{
    // Bounded by the field: a record's number need not be terminated.
    for (const CMeetingItem* p : m_vecMeetings)
        if (strncmp(p->GetInfo().achNumber, tInfo.achNumber, sizeof(tInfo.achNumber)) == 0)
        {
            UiLog("[CMeetingListLogic::AddMeeting] 会议E164号重复，添加失败！\n");
            return;
        }
    m_vecMeetings.push_back(new CMeetingItem(tInfo));
}

// Kinds 4, 1, 3, 1 come out as 1, 1, 3, 4, with the two running ones in the order they arrived.
void CMeetingListLogic::SortMeetings()
{
    // A stable sort by rank: a strict weak order whatever kinds take part.
    std::stable_sort(m_vecMeetings.begin(), m_vecMeetings.end(), [](const CMeetingItem* a, const CMeetingItem* b) {
        return ListKindRank(a->GetKind()) < ListKindRank(b->GetKind());
    });
}

// Carries the name and duration of the conference the user is in over to its list entry. Nothing
// changes outside a conference or when no number matches, and no message goes to the window.
void CMeetingListLogic::UpdateFromConfInfo()
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf || !pConf->IsInMConf())
        return;
    const tagTMtConfInfo_Api* pInfo = pConf->GetConfInfo();
    if (!pInfo)
        return;
    const std::string strE164 = ListFieldText(pInfo->achConfE164, sizeof(pInfo->achConfE164));
    for (CMeetingItem* p : m_vecMeetings)
        if (ListFieldText(p->GetInfo().achNumber, sizeof(p->GetInfo().achNumber)) == strE164)
        {
            std::unique_ptr<TMeetingInfo> pCopy(new TMeetingInfo(p->GetInfo()));
            ListPutField(pCopy->achName, sizeof(pCopy->achName), pInfo->achConfName, sizeof(pInfo->achConfName));
            pCopy->nDuration = pInfo->wDuration;
            // ResetInfo, not SetInfo, because the display name must be built again from the new
            // one.
            p->ResetInfo(*pCopy);
            return;
        }
}

// The first entry with this number takes over the whole record. The message goes out even when no
// entry matched, and its text lies on this stack, so a handler must copy what it keeps.
void CMeetingListLogic::UpdateFromDetail(const TMeetingInfo& tInfo)
{
    const std::string strNumber = ListFieldText(tInfo.achNumber, sizeof(tInfo.achNumber));
    for (CMeetingItem* p : m_vecMeetings)
        if (ListFieldText(p->GetInfo().achNumber, sizeof(p->GetInfo().achNumber)) == strNumber)
        {
            std::unique_ptr<TMeetingInfo> pCopy(new TMeetingInfo(tInfo));
            // Loops over the member table run to this count, so it must stay within 0 to 193; 500
            // becomes 193.
            pCopy->nMemberCount = std::max(0, std::min<int32_t>(pCopy->nMemberCount, MEETING_MAX_MEMBERS));
            // SetInfo leaves the cached name and number as they are; the number is the same, so
            // GetMeeting still finds the item.
            p->SetInfo(*pCopy);
            break;
        }
    // The number stays valid for the synchronous send.
    char szNumber[sizeof(tInfo.achNumber)] = {};
    memcpy(szNumber, strNumber.data(), std::min(strNumber.size(), sizeof(szNumber) - 1));
    if (HWND hMain = m_env.pfnMainWnd ? m_env.pfnMainWnd() : nullptr)
        SendMessageW(hMain, WM_MEETING_DETAIL_UPDATED, reinterpret_cast<WPARAM>(szNumber), 0);
}

// Compares with the number cached by ResetInfo. The pointer is good until ClearMeetings, which
// RefreshMeeting and RebuildMeetingList both run.
const CMeetingItem* CMeetingListLogic::GetMeeting(const CUIString& strNumber) const
{
    for (const CMeetingItem* p : m_vecMeetings)
        if (p->GetNumber() == strNumber)
            return p;
    return nullptr;
}

// Gives a copy that outlives a rebuild of the list; tOut is untouched when nothing is found.
bool CMeetingListLogic::FindMeeting(const CUIString& strNumber, TMeetingInfo& tOut) const
{
    const CMeetingItem* p = GetMeeting(strNumber);
    if (!p)
        return false;
    tOut = p->GetInfo();
    return true;
}

bool CMeetingListLogic::FindMeetingWithNumber(const CUIString& strNumber, TMeetingInfo& tOut) const
{
    // The second test runs only after a hit, when tOut has been filled.
    return FindMeeting(strNumber, tOut) && tOut.achNumber[0] != 0;
}

// The checks come before the side effects: an unknown number ends in a notification and encryption
// type 3 or 4 in a message box, and neither reaches SetCalling or the join.
void CMeetingListLogic::CallMeeting(const CUIString& strNumber, int bAudioOnly)
{
    UiLogW(L"[CMeetingListLogic::CallMeeting] strE164 = %ls", static_cast<const wchar_t*>(strNumber));
    wchar_t szLine[256];
    swprintf(szLine, 256, L"[CMeetingListLogic::CallMeeting] strE164 = %ls", static_cast<const wchar_t*>(strNumber));
    WriteConfLog(szLine);
    std::unique_ptr<TMeetingInfo> p(new TMeetingInfo);
    if (!FindMeeting(strNumber, *p))
    {
        if (m_env.pfnPopNotify)
            m_env.pfnPopNotify(L"STRING_MEETING_LIST_ERR_REFRESH", L"STRING_SYS_MSG", 2, 3000);
        return;
    }
    if (p->nEncryptType == 3 || p->nEncryptType == 4)
    {
        if (m_env.pfnMsgBox)
            m_env.pfnMsgBox(L"STRING_SM1_SM4_DONOT_CREATECONF", L"STRING_TIP", 0);
        return;
    }
    if (IMtcConf* pConf = ConfLogicConf())
        pConf->SetCalling();
    if (m_env.pfnJoin)
        m_env.pfnJoin(*p, bAudioOnly);
}

void CMeetingListLogic::CreateVirtualRoomConf(const CUIString& strName, int nMinutes, const CUIString& strRoomNumber)
{
    std::unique_ptr<TCreateConfParam> p(new TCreateConfParam());
    IMtcContact* pContact = ConfLogicContact();
    const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    std::string strAddr;
    int nKind = 0;
    if (pSelf)
    {
        // The first identifier that is not empty wins, and nKind names its type: an empty E.164
        // number with account u1001 gives kind 2. The assignments inside the conditions leave the
        // winner in strAddr.
        if (!(strAddr = ListFieldText(pSelf->achE164, sizeof(pSelf->achE164))).empty())
            nKind = 1;
        else if (!(strAddr = ListFieldText(pSelf->achAccount, sizeof(pSelf->achAccount))).empty())
            nKind = 2;
        else if (!(strAddr = ListFieldText(pSelf->achKaid, sizeof(pSelf->achKaid))).empty())
            nKind = 5;
    }
    CopyCStringTToUtf8(strName, p->achConfName, sizeof(p->achConfName));
    p->nDuration = nMinutes;
    p->nMemberCount = 1;
    ListPutField(p->atMember[0].tMember.achNumber, sizeof(p->atMember[0].tMember.achNumber), strAddr.c_str(), strAddr.size());
    p->atMember[0].tMember.nAddrKind = nKind;
    p->nVirtualRoom = 1;
    CopyCStringTToUtf8(strRoomNumber, p->achRoomNumber, sizeof(p->achRoomNumber));
    if (IMtcConf* pConf = ConfLogicConf())
        pConf->NewCreateConf(p.get(), 0, 0);
}

// Without a connection nothing is asked and the result is 0; otherwise the command's own result is
// passed on.
int CMeetingListLogic::RequestRoomNumber()
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf || !pConf->IsGKConnected())
        return 0;
    return static_cast<int>(pConf->ConfGetConfRoomNumCmd());
}

// Needs SetSearchMode(true) first, since CMeetingList ignores names outside search mode. Gives
// false at once while a refresh is pending, for a filter with an asterisk, and without a listener.
bool CMeetingListLogic::SearchMeeting(const CUIString& strFilter)
{
    if (m_bRefreshPending || strFilter.Find(L'*') >= 0 || !m_pListener)
        return false;
    CPinyinMatcher* pMatcher = CPinyinMatcher::Instance();
    bool bFound = false;
    for (const CMeetingItem* p : m_vecMeetings)
    {
        // The name is tried first and the number only if it fails, so a meeting is reported once.
        // The item's full text is passed, not the filter, because CMeetingList::SearchByName
        // compares whole texts.
        if (pMatcher->IsMatch(p->GetName(), strFilter))
            m_pListener->SearchByName(p->GetName()), bFound = true;
        else if (pMatcher->IsMatch(p->GetNumber(), strFilter))
            m_pListener->SearchByName(p->GetNumber()), bFound = true;
    }
    return bFound;
}

void CMeetingListLogic::SetSearchMode(bool bOn)
{
    if (m_pListener)
        m_pListener->SetSearchMode(bOn);
}

