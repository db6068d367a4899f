// Conference lists, templates and virtual meeting rooms: the conference
// server's running, booked and template lists, the meeting manager's instant
// conferences and booked meetings, the virtual rooms with their detail and
// resources, the room pool, and the personal and public templates.
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include "ZqvMtConfLists.h"
#include "ZqvMtConfRecords.h"
#include "conf/ConfBody.h"
#include "conf/ConfLog.h"
#include "conf/MtcConf.h"

namespace cb = confbody;

namespace
{
// Fetches conference, meeting, virtual room and template lists and keeps each record as a raw byte
// copy of its wire struct. A paged request empties its list and clears its end flag, the page
// responses append records, and the finish event sets the flag; the UI is told once the related
// flags are all set. The conference server's lists work differently: one indication makes the
// handler read the whole list back from the library. Details and resources are not kept but handed
// to the UI as pointers that live only for the handler's run. Requests must clear before they
// send, because pages only ever append.
typedef std::vector<std::vector<uint8_t>> ItemList;

// Only the first byte is looked at, so the field need not be terminated. A zero field size answers
// false before p is read.
bool HasText(const uint8_t* p, size_t nField)
{
    return nField && p[0] != '\0';
}

// The items of a page, never past its body: the count is clamped to what the
// body holds (to dwMaxItems when the body's length is not known).
uint32_t PageItems(uint32_t dwClaimed, uint32_t dwBodyLen, uint32_t dwHead, uint32_t dwItem, uint32_t dwMaxItems)
{
    // With a body of 1000 bytes, a head of 8 and items of 300, 992 / 300 leaves room for 3, so a
    // claim of 5 becomes 3. A body no longer than its head gives 0, which also keeps the unsigned
    // subtraction from wrapping. dwMaxItems counts only when the length is 0, that is, unknown.
    uint32_t dwRoom = dwBodyLen ? (dwBodyLen > dwHead ? (dwBodyLen - dwHead) / dwItem : 0) : dwMaxItems;
    if (dwClaimed > dwRoom)
    {
        ConfMsgErrorF(L"[CMtcConf] 列表项数 %u 超出消息体，按 %u 处理.", dwClaimed, dwRoom);
        return dwRoom;
    }
    return dwClaimed;
}

// dwCode is set on both paths, which is why callers may pass it uninitialised. An unreadable body
// gives code 0 together with false, so success must be judged by the return value and not by the
// code.
bool RestOk(void* pBody1, uint32_t& dwCode)
{
    TRestRsp tRsp = {};
    if (!cb::Read1(pBody1, tRsp))
    {
        dwCode = 0;
        return false;
    }
    dwCode = tRsp.dwErrorID;
    return dwCode == cb::kRestOk;
}

// The booked-meeting window ends a week from now, in the UTC+8 digits the
// suffix names.
std::string WeekAheadUtc8()
{
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    // The two halves are joined into one 64-bit number so that the addition carries from the low
    // half into the high one.
    ULARGE_INTEGER u;
    u.LowPart = ft.dwLowDateTime;
    u.HighPart = ft.dwHighDateTime;
    // FILETIME counts units of 100 ns, so this adds 7 * 24 + 8 = 176 hours. The extra 8 hours turn
    // the UTC clock into UTC+8 digits whatever the machine's time zone: 2024-03-01 20:00 UTC
    // becomes 2024-03-09T04:00:00+08:00.
    u.QuadPart += (7ull * 24 + 8) * 3600 * 10000000ull;
    ft.dwLowDateTime = u.LowPart;
    ft.dwHighDateTime = u.HighPart;
    SYSTEMTIME st;
    FileTimeToSystemTime(&ft, &st);
    char sz[40];
    snprintf(sz, sizeof(sz), "%04d-%02d-%02dT%02d:%02d:%02d+08:00", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
             st.wSecond);
    return sz;
}
}

// ---- the conference server's lists ---------------------------------------

uint32_t CMtcConf::ConfGetConfListReq()
{
    // Only the template list is asked for and reset. While its flag is 0, an arriving booked list
    // does not notify the UI; see the condition at the end of OnConfListInd.
    m_vtTemplateConfList.clear();
    m_bTemplateConfListFin = 0;
    return ZqvMt_ConfGetConfListReq(ZQVMT_LIST_TEMPLATES, cb::kSession);
}

void CMtcConf::OnConfListInd(void* pBody1, void* pBody2)
{
    uint32_t dwType = cb::Word1(pBody1), dwResult = cb::Word2(pBody2);
    ConfLogF(L"[CMtcConf::OnConveneConfListInd] emResult : %d, emConfListType : %d.", dwResult, dwType);
    // A failed indication leaves the stored list and its flag as they were.
    if (dwResult != 0 || !pBody1)
        return;
    // Both tables are indexed by dwType, so their order must follow the ZQVMT_LIST_ values. The
    // range check below has to stay ahead of the first lookup, and a new list type needs an entry
    // in each.
    static const wchar_t* const kReader[] = {L"OnConveneConfListInd", L"OnBookConfListInd", L"OnTemplateConfListInd"};
    static const wchar_t* const kItem[] = {L"ConveneConfListItem", L"BookConfNameInfoListItem", L"TemplateConfListItem"};
    if (dwType > ZQVMT_LIST_TEMPLATES)
        return;
    const wchar_t* pszReader = kReader[dwType];
    ItemList& list = dwType == ZQVMT_LIST_RUNNING  ? m_vtConveneConfList
                     : dwType == ZQVMT_LIST_BOOKED ? m_vtBookConfList
                                                   : m_vtTemplateConfList;
    uint32_t dwCount = 0;
    // The count is fetched before the old list is cleared, so a failure here keeps the previous
    // records.
    if (ZqvMt_ConfGetCurConfListCnt(&dwCount, dwType, cb::kSession) != 0)
    {
        ConfLogF(L"[CMtcConf::%ls] ZqvMt_ConfGetCurConfListCnt Failed!", pszReader);
        return;
    }
    ConfLogF(L"[CMtcConf::%ls] ZqvMt_ConfGetCurConfListCnt dwCount = %d", pszReader, dwCount);
    // Each indication brings the whole list: what was read before goes.
    list.clear();
    // An empty list skips the fetch but still reaches the flag below, so zero conferences count as
    // a finished list.
    if (dwCount > 0)
    {
        std::vector<TMtConfListItem> items(dwCount);
        memset(items.data(), 0, items.size() * sizeof(TMtConfListItem));
        // dwGot goes in as the number of items allocated and is read back as the number delivered.
        uint32_t dwGot = dwCount;
        if (ZqvMt_ConfGetCurConfList(0, items.data(), &dwGot, dwType, cb::kSession) != 0)
        {
            ConfLogF(L"[CMtcConf::%ls] ZqvMt_ConfGetCurConfListCnt Failed!", pszReader);
            return;
        }
        ConfLogF(L"[CMtcConf::%ls] ZqvMt_ConfGetCurConfList dwCount = %d", pszReader, dwGot);
        // The buffer holds dwCount items, so a larger answer must not drive the loop: with 5
        // allocated and 7 reported, 5 are read.
        if (dwGot > dwCount)
            dwGot = dwCount;
        for (uint32_t i = 0; i < dwGot; ++i)
        {
            const uint8_t* p = reinterpret_cast<const uint8_t*>(&items[i]);
            // Records without a conference number are logged and skipped, so the stored list can
            // be shorter than the count in the log.
            if (!HasText(p + offsetof(TMtConfListItem, achConfE164), sizeof(items[i].achConfE164)))
            {
                ConfLogF(L"[CMtcConf::%ls] %ls E.164 is empty!", pszReader, kItem[dwType]);
                continue;
            }
            // The whole struct is copied out, since items is freed at the end of this block. Each
            // entry is therefore exactly sizeof(TMtConfListItem) bytes long.
            list.emplace_back(p, p + sizeof(TMtConfListItem));
        }
    }
    int* pFlag = dwType == ZQVMT_LIST_RUNNING  ? &m_bConveneConfListFin
                 : dwType == ZQVMT_LIST_BOOKED ? &m_bBookConfListFin
                                               : &m_bTemplateConfListFin;
    *pFlag = 1;
    ConfLogF(L"[CMtcConf::%ls] m_bConveneConfListFin : %d, m_bBookConfListFin : %d, m_bTemplateConfListFin : %d.",
             pszReader, m_bConveneConfListFin, m_bBookConfListFin, m_bTemplateConfListFin);
    // A running list notifies at once, while a booked or template list waits for the other two
    // flags. If templates arrive with the booked flag still 0, nothing is sent; the booked list
    // then sends the message when it comes, provided the running flag is set.
    bool bTell = dwType == ZQVMT_LIST_RUNNING ||
                 (dwType == ZQVMT_LIST_BOOKED && m_bConveneConfListFin && m_bTemplateConfListFin) ||
                 (dwType == ZQVMT_LIST_TEMPLATES && m_bConveneConfListFin && m_bBookConfListFin);
    if (bTell)
        Send(MTC_UI_CONFLIST_UPDATED, 0, 0);
}

uint32_t CMtcConf::ConfGetConfRoomNumCmd()
{
    return ZqvMt_ConfGetConfRoomNumCmd(cb::kSession);
}

void CMtcConf::OnConfRoomPoolInfoRsp(void* pBody1, void* pBody2)
{
    uint32_t dwTotal = cb::Word1(pBody1), dwUsed = cb::Word2(pBody2);
    ConfLogF(L"[CMtcConf::OnConfRoomPoolInfoRsp]:total:%u, Use:%u\n", dwTotal, dwUsed);
    // Both counts share one LPARAM, used in the high 16 bits and total in the low: total 100 and
    // used 3 give 0x00030064. The masks stop a large total from spilling into the used half, at
    // the price that counts above 65535 lose their upper bits.
    Send(MTC_UI_CONF_ROOM_POOL_INFO_RSP, 0, static_cast<LPARAM>(((dwUsed & 0xFFFF) << 16) | (dwTotal & 0xFFFF)));
}

// ---- the meeting manager's lists -----------------------------------------

void CMtcConf::TellMeetingListsDone()
{
    // Each finish handler calls this after setting its own flag, so whichever list ends last sends
    // the message. The running and booked flags are the same ones OnConfListInd sets. Once all
    // three are set, asking again for one list clears just its flag, and its finish notifies
    // again.
    if (m_bConveneConfListFin && m_bBookConfListFin && m_bVirtualConfListFin)
        Send(MTC_UI_CONFLIST_UPDATED, 0, 0);
}

uint32_t CMtcConf::MGRestGetConferenceListReq()
{
    // Emptied before the request goes out, because ReadMeetingPage appends and a second request
    // would otherwise double the entries.
    m_vtMeetingConfList.clear();
    m_bConveneConfListFin = 0;
    return ZqvMt_MGRestGetConferenceListReq(0, 0, cb::kSession);
}

uint32_t CMtcConf::GetBookMeetingListReq()
{
    // Apart from the end time the request stays zeroed.
    TMGBookListReq tReq = {};
    ConfPutUtf8(tReq.achEndTime, sizeof(tReq.achEndTime), WeekAheadUtc8());
    m_vtBookMeetingList.clear();
    m_bBookConfListFin = 0;
    return ZqvMt_MGRestGetBookConferenceListReq(tReq, cb::kSession);
}

uint32_t CMtcConf::MGRestGetVConfListReq()
{
    m_vtVirtualConfList.clear();
    m_bVirtualConfListFin = 0;
    TVConfListReq tReq = {};
    tReq.dwPageSize = 20;
    return ZqvMt_MGRestGetVConfListReq(tReq, cb::kSession);
}

void CMtcConf::ReadMeetingPage(void* pBody2, size_t nItem, std::vector<std::vector<uint8_t>>& list, bool bKeepEmpty,
                               const wchar_t* pszEmpty, const wchar_t* pszTotal)
{
    // The body must hold the 8-byte head, total count and then items in this page, before either
    // word is read.
    if (!cb::Fits(pBody2, CDispEvent::GetBodyLen2(), 8))
        return;
    uint32_t head[2];
    memcpy(head, pBody2, sizeof(head));
    // pszTotal is used as the format itself and must take exactly one integer, whereas pszEmpty is
    // printed as plain text.
    ConfLogF(pszTotal, head[0]);
    // The page's own count in head[1] drives the loop; the total in head[0] covers the whole list
    // and is only logged.
    uint32_t n = PageItems(head[1], CDispEvent::GetBodyLen2(), 8, static_cast<uint32_t>(nItem), ZQVMT_MG_PAGE_ITEMS);
    const uint8_t* p = static_cast<const uint8_t*>(pBody2) + 8;
    for (uint32_t i = 0; i < n; ++i, p += nItem)
    {
        // One reader serves two record types because both are expected to carry their conference
        // id in 33 bytes at offset 129. A change to either struct that moves the id must be
        // matched here.
        bool bHasId = HasText(p + 129, 33);
        if (!bHasId)
            ConfLogF(L"%ls", pszEmpty);
        // An empty id is logged in both cases, but only bKeepEmpty lets the record into the list.
        if (bHasId || bKeepEmpty)
            list.emplace_back(p, p + nItem);
    }
}

void CMtcConf::OnGetConferenceListRsp(void* pBody1, void* pBody2)
{
    uint32_t dwCode;
    // A failed page adds nothing and leaves the end flag alone; the finish event is what sets it.
    if (!RestOk(pBody1, dwCode))
    {
        ConfLogF(L"[error][CContact::OnGetConferenceListRsp] 获取即时会议列表失败。");
        return;
    }
    // Instant conferences are kept even without an id, unlike the booked ones, which pass false.
    ReadMeetingPage(pBody2, sizeof(TMGInstantConf), m_vtMeetingConfList, true,
                    L"[CMtcConf::OnGetConferenceListRsp] atInstantConf ConfID is empty!",
                    L"[CMtcConf::OnGetConferenceListRsp]  totalConf = %d");
}

void CMtcConf::OnGetConferenceListFin(void*, void*)
{
    // Set whether or not the pages before it succeeded, so a failed list still lets the UI message
    // go out, with what was gathered.
    m_bConveneConfListFin = 1;
    ConfLogF(L"[CMtcConf::OnGetConferenceListFin] m_bConveneConfListFin : %d", m_bConveneConfListFin);
    TellMeetingListsDone();
}

void CMtcConf::OnGetBookConferenceListRsp(void* pBody1, void* pBody2)
{
    uint32_t dwCode;
    if (!RestOk(pBody1, dwCode))
    {
        ConfLogF(L"[error][CContact::OnGetBookConferenceListRsp] 获取预约会议列表失败。");
        return;
    }
    ReadMeetingPage(pBody2, sizeof(TMGBookConf), m_vtBookMeetingList, false,
                    L"[CMtcConf::OnGetBookConferenceListRsp] atBookConference ConfID is empty!",
                    L"[CMtcConf::OnGetBookConferenceListRsp]  totalConf = %d");
}

void CMtcConf::OnGetBookConferenceListFin(void*, void*)
{
    m_bBookConfListFin = 1;
    ConfLogF(L"[CMtcConf::OnGetBookConferenceListFin] m_bBookConfListFin : %d", m_bBookConfListFin);
    TellMeetingListsDone();
}

void CMtcConf::OnGetVirtualConfListRsp(void* pBody1, void* pBody2)
{
    TVConfRsp tRsp = {};
    if (!cb::Read1(pBody1, tRsp) || !tRsp.bSuccess)
    {
        // The failure itself ends this list: without the flag, TellMeetingListsDone could hold
        // back the other two lists if no finish event followed.
        m_bVirtualConfListFin = 1;
        ConfLogF(L"[error][CMtcConf::OnGetVirtualConfListRsp] 获取虚拟会议列表失败。dwErrCode = %d", tRsp.dwErrCode);
        TellMeetingListsDone();
        return;
    }
    if (!cb::Fits(pBody2, CDispEvent::GetBodyLen2(), 4))
        return;
    uint32_t dwCount;
    memcpy(&dwCount, pBody2, 4);
    ConfLogF(L"[CMtcConf::OnGetVirtualConfListRsp]  totalConf = %d", dwCount);
    // The head here is a single 4-byte count, so items start at offset 4 and the room is (length -
    // 4) / sizeof(TVConfInfo).
    uint32_t n = PageItems(dwCount, CDispEvent::GetBodyLen2(), 4, sizeof(TVConfInfo), ZQVMT_VCONF_PAGE_ITEMS);
    const uint8_t* p = static_cast<const uint8_t*>(pBody2) + 4;
    for (uint32_t i = 0; i < n; ++i, p += sizeof(TVConfInfo))
    {
        // In this record the id is the first field, hence no offset. Records without one are
        // dropped.
        if (!HasText(p, 33))
        {
            ConfLogF(L"[CMtcConf::OnGetVirtualConfListRsp] atConfInfo achConfId is empty!");
            continue;
        }
        m_vtVirtualConfList.emplace_back(p, p + sizeof(TVConfInfo));
    }
}

void CMtcConf::OnGetVirtualConfListFin(void*, void*)
{
    m_bVirtualConfListFin = 1;
    ConfLogF(L"[CMtcConf::OnGetVirtualConfListFin] m_bConveneConfListFin : %d", m_bVirtualConfListFin);
    TellMeetingListsDone();
}

// ---- virtual rooms --------------------------------------------------------

uint32_t CMtcConf::ReqVirtualConfDetailInfo(CUIString strE164)
{
    ConfLogF(L"[CMtcConf::ReqVirtualConfDetailInfo] strE164 : %ls.", cb::W(strE164));
    // Stored before the request is sent, so the number is already in place when the answer
    // arrives.
    m_strVirtualConfE164 = strE164;
    char sz[33] = {};
    ConfPutUtf8(sz, sizeof(sz), ConfToUtf8(strE164));
    return ZqvMt_MGRestGetVConfDetailInfoReq(sz, cb::kSession);
}

uint32_t CMtcConf::MGRestGetVConfResourceReq()
{
    return ZqvMt_MGRestGetVConfResourceReq(cb::kSession);
}

void CMtcConf::OnGetVirtualConfDetailInfo(void* pBody1, void* pBody2)
{
    TVConfRsp tRsp = {};
    TConfDetailInfo tDetail = {};
    bool bRead = cb::Read1(pBody1, tRsp);
    // The order matters: the detail body is read only after the response has been read and reports
    // success.
    if (!bRead || !tRsp.bSuccess || !cb::Read2(pBody2, tDetail))
    {
        ConfLogF(L"[CMtcConf::OnGetVirtualConfDetailInfo] dwErrcode:%d ,Desc:%ls", tRsp.dwErrCode,
                 cb::W(ConfFromUtf8(tRsp.achDesc, sizeof(tRsp.achDesc))));
        return;
    }
    ConfLogF(L"[CMtcConf::OnGetVirtualConfDetailInfo] Get successfully");
    // tDetail is a local, so the pointer is good only until this method returns; a receiver that
    // needs the detail later must copy it.
    Send(MTC_UI_CONFDETAILINFO_IND, reinterpret_cast<WPARAM>(&tDetail), 2);
}

void CMtcConf::OnGetVirtualConfResource(void* pBody1, void* pBody2)
{
    TVConfRsp tRsp = {};
    // The list lives on the heap and is freed when the method returns, so the pointer sent below
    // has the same short life as tDetail above.
    std::unique_ptr<TRoomTypeList> pList(new TRoomTypeList());
    if (!cb::Read1(pBody1, tRsp) || !tRsp.bSuccess || !cb::Read2(pBody2, *pList))
    {
        ConfLogF(L"[CMtcConf::OnGetVirtualConfResource] dwErrcode:%d ,Desc:%ls", tRsp.dwErrCode,
                 cb::W(ConfFromUtf8(tRsp.achDesc, sizeof(tRsp.achDesc))));
        return;
    }
    ConfLogF(L"[CMtcConf::OnGetVirtualConfResource] Get successfully");
    Send(MTC_UI_VIRTUAL_CONF_RES, reinterpret_cast<WPARAM>(pList.get()), 0);
}

// ---- templates ------------------------------------------------------------

namespace
{
void Words(const void* pReq, uint32_t (&dw)[3])
{
    // A null request means three zeros. Otherwise 12 bytes are read, so pReq must point at no less
    // than three 32-bit words.
    dw[0] = dw[1] = dw[2] = 0;
    if (pReq)
        memcpy(dw, pReq, sizeof(dw));
}
}

namespace
{
// The four template list requests share this signature, three request words and the session, which
// lets one helper serve them all.
typedef u32 (*PFN_TemplateListReq)(u32, u32, u32, u32);

// A template list request empties its list and clears its end flag first.
uint32_t TemplateListReq(const void* pReq, ItemList& list, int& bFin, const wchar_t* pszLine, PFN_TemplateListReq pfn)
{
    uint32_t dw[3];
    Words(pReq, dw);
    // Pages append to the list, and a flag left at 1 would make IsTemplateListFin report the old
    // list as complete while the new one is loading.
    list.clear();
    bFin = 0;
    ConfLogF(L"%ls", pszLine);
    return pfn(dw[0], dw[1], dw[2], cb::kSession);
}
}

uint32_t CMtcConf::GetConfTmp(const void* pReq)
{
    // The end flag is shared with NewGetConfPerTemplateList although the lists differ, so either
    // request makes IsTemplateListFin answer 0. The public pair shares its flag in the same way.
    return TemplateListReq(pReq, m_vtPerTemplateList, m_bPerTemplateListFin, L"[CMtcConf::GetConfTmp]获取个人模板.",
                           &ZqvMt_MGRestGetPersonalTemplateListReq);
}

uint32_t CMtcConf::GetPubConfTmp(const void* pReq)
{
    return TemplateListReq(pReq, m_vtPubTemplateList, m_bPubTemplateListFin, L"[CMtcConf::GetConfTmp]获取公共模板.",
                           &ZqvMt_MGRestGetPublicTemplateListReq);
}

uint32_t CMtcConf::NewGetConfPerTemplateList(const void* pReq)
{
    return TemplateListReq(pReq, m_vtNewPerTemplateList, m_bPerTemplateListFin,
                           L"[CMtcConf::NewGetConfPerTemplateList]获取个人模板列表.",
                           &ZqvMt_MGRestGetPersonalTemplatesListReq);
}

uint32_t CMtcConf::NewGetConfPubTemplateList(const void* pReq)
{
    return TemplateListReq(pReq, m_vtNewPubTemplateList, m_bPubTemplateListFin,
                           L"[CMtcConf::NewGetConfPubTemplateList]获取公共模板列表.",
                           &ZqvMt_MGRestGetCommonTemplateListReq);
}

void CMtcConf::RefreshTemplateList()
{
    // Both requests clear their flags, so the UI hears MTC_UI_TEMPLATE_LIST_FIN once the later of
    // the two finish events arrives. Their return values are dropped.
    const uint32_t dwZero[3] = {0, 0, 0};
    NewGetConfPerTemplateList(dwZero);
    NewGetConfPubTemplateList(dwZero);
}

int CMtcConf::IsTemplateListFin()
{
    return m_bPerTemplateListFin && m_bPubTemplateListFin ? 1 : 0;
}

uint32_t CMtcConf::SavePerTemplate(const void* pTemplate)
{
    ConfLogF(L"[CMtcConf::SavePerTemplate]保存个人模板.");
    // Null is answered with 1 and nothing is sent. Otherwise the pointer must be to a complete
    // TMtTemplateRecord, as the cast checks nothing.
    if (!pTemplate)
        return 1;
    return ZqvMt_MGRestUpdatePersonalTemplateReq(*static_cast<const TMtTemplateRecord*>(pTemplate), cb::kSession);
}

uint32_t CMtcConf::CreatePerTemplate(const void* pTemplate)
{
    ConfLogF(L"[CMtcConf::SavePerTemplate]创建个人模板.");
    if (!pTemplate)
        return 1;
    return ZqvMt_MGRestAddPersonalTemplateReq(*static_cast<const TMtTemplateRecord*>(pTemplate), cb::kSession);
}

uint32_t CMtcConf::DeletePerTemplate(uint32_t dwId)
{
    ConfLogF(L"[CMtcConf::DeletePerTemplate]删除个人模板 [%d].", dwId);
    return ZqvMt_MGRestDelPersonalTemplateReq(dwId, cb::kSession);
}

uint32_t CMtcConf::GetPerTemplateByID(uint32_t dwId)
{
    ConfLogF(L"[CMtcConf::GetPerTemplateByID]查询个人模板.");
    // The request takes the id by address, here that of the parameter, which is gone once this
    // method returns.
    return ZqvMt_MGRestGetPersonalTemplateByIDReq(&dwId, cb::kSession);
}

uint32_t CMtcConf::GetPubTemplateByID(uint32_t dwId)
{
    ConfLogF(L"[CMtcConf::GetPubTemplateByID]查询公共模板.");
    return ZqvMt_MGRestGetPublicTemplateByIDReq(&dwId, cb::kSession);
}

namespace {
// The creation dialog hands a personal template's detail record; the template service takes its entry: the
// name, and the id the record carries in its first field.
TMGTemplate TemplateEntryOf(const void* pDetail)
{
    // Starting from zeros, the copies below leave the last byte of each field alone, so both texts
    // end in a terminator even when the source fills its field. A null detail gives an entry with
    // empty name and id.
    TMGTemplate t = {};
    if (const TPerTemplateDetail* p = static_cast<const TPerTemplateDetail*>(pDetail))
    {
        memcpy(t.achName, p->achName, sizeof(t.achName) - 1);
        memcpy(t.achId, p->achReserved0, sizeof(t.achId) - 1);
    }
    return t;
}
}  // namespace

uint32_t CMtcConf::NewModifyPerTemplate(const void* pTemplate)
{
    ConfLogF(L"[CMtcConf::NewModifyPerTemplate]修改个人模板.");
    const TMGTemplate t = TemplateEntryOf(pTemplate);
    return ZqvMt_MGRestModifyPersonalTemplateReq(&t, cb::kSession);
}

uint32_t CMtcConf::NewCreatePerTemplate(const void* pTemplate)
{
    ConfLogF(L"[CMtcConf::NewCreatePerTemplate]创建个人模板.");
    const TMGTemplate t = TemplateEntryOf(pTemplate);
    return ZqvMt_MGRestCreatePersonalTemplateReq(&t, cb::kSession);
}

uint32_t CMtcConf::NewDeletePerTemplate(const char* pszId)
{
    ConfLogF(L"[CMtcConf::NewDeletePerTemplate]删除个人模板 [%hs].", ConfField(pszId, 32).c_str());
    return ZqvMt_MGRestDeletePersonalTemplateReq(pszId, cb::kSession);
}

uint32_t CMtcConf::NewGetPerTemplateByID(const char* pszId)
{
    ConfLogF(L"[CMtcConf::NewGetPerTemplateByID]查询个人模板.");
    return ZqvMt_MGRestGetPerTemplateByIDReq(pszId, cb::kSession);
}

uint32_t CMtcConf::NewGetPubTemplateByID(const char* pszId)
{
    ConfLogF(L"[CMtcConf::NewGetPubTemplateByID]查询公共模板.");
    return ZqvMt_MGRestGetCommonTemplateByIDReq(pszId, cb::kSession);
}

void CMtcConf::ReadTemplatePage(void* pBody2, std::vector<std::vector<uint8_t>>& list)
{
    if (!cb::Fits(pBody2, CDispEvent::GetBodyLen2(), 4))
        return;
    uint32_t dwCount;
    memcpy(&dwCount, pBody2, 4);
    // PageItems applies its maximum only when the body length is unknown, so the page limit is
    // enforced here first for both cases.
    if (dwCount > ZQVMT_TMP_PAGE_ITEMS)
        dwCount = ZQVMT_TMP_PAGE_ITEMS;
    dwCount = PageItems(dwCount, CDispEvent::GetBodyLen2(), 4, sizeof(TMGTemplate), ZQVMT_TMP_PAGE_ITEMS);
    const uint8_t* p = static_cast<const uint8_t*>(pBody2) + 4;
    for (uint32_t i = 0; i < dwCount; ++i, p += sizeof(TMGTemplate))
    {
        const char* psz = reinterpret_cast<const char*>(p);
        // A record starts with a 129-byte name, followed by the 33-byte id. Both are read within
        // their field sizes.
        ConfLogF(L"个人模板：%ls[%hs]", cb::W(ConfFromUtf8(psz, 129)), ConfField(psz + 129, 33).c_str());
        list.emplace_back(p, p + sizeof(TMGTemplate));
    }
}

void CMtcConf::OnGetPerTmpListRsp(void* pBody1, void* pBody2)
{
    ConfLogF(L"[CMtcConf::OnGetPerTmpListRsp] 获取会议个人模板应答 !");
    uint32_t dwCode;
    if (!RestOk(pBody1, dwCode))
    {
        ConfLogF(L"[CMtcConf::OnGetPerTmpListRsp] 获取会议个人模板失败 !");
        return;
    }
    // The page goes to the list that NewGetConfPerTemplateList emptied, not to the one GetConfTmp
    // clears.
    ReadTemplatePage(pBody2, m_vtNewPerTemplateList);
}

void CMtcConf::OnGetPubTmpListRsp(void* pBody1, void* pBody2)
{
    ConfLogF(L"[CMtcConf::OnGetPubTmpListRsp] 获取公共模板应答 !");
    uint32_t dwCode;
    if (!RestOk(pBody1, dwCode))
    {
        ConfLogF(L"[CMtcConf::OnGetPubTmpListRsp] 获取会议公共模板失败 !");
        return;
    }
    ReadTemplatePage(pBody2, m_vtNewPubTemplateList);
}

void CMtcConf::OnGetPerTmpListFinRsp(void*, void*)
{
    ConfLogF(L"[CMtcConf::OnGetPerTmpListFinRsp] Get PerTmpList finsh !");
    m_bPerTemplateListFin = 1;
    // The personal and public finish events may come in either order; the one that finds the
    // other's flag set sends the message. After a refresh of one list alone, the other flag is
    // still 1 and the message goes out again.
    if (m_bPubTemplateListFin)
    {
        ConfLogF(L"[CMtcConf::OnGetPerTmpListFinRsp] Get ConfTempList finsh !");
        Send(MTC_UI_TEMPLATE_LIST_FIN, 0, 0);
    }
}

void CMtcConf::OnGetPubTmpListFinRsp(void*, void*)
{
    ConfLogF(L"[CMtcConf::OnGetPubTmpListFinRsp] Get PubTmpList finsh !");
    m_bPubTemplateListFin = 1;
    if (m_bPerTemplateListFin)
    {
        ConfLogF(L"[CMtcConf::OnGetPubTmpListFinRsp] Get ConfTempList finsh !");
        Send(MTC_UI_TEMPLATE_LIST_FIN, 0, 0);
    }
}

void CMtcConf::TemplateByIdRsp(void* pBody1, void* pBody2, bool bPersonal)
{
    // The detail records the call-meeting logic reads: a personal one is 195,892 bytes, kept off the stack.
    uint32_t dwCode;
    // Allocated only for a personal template. For a public one pPer is null, and the conditional
    // read below never dereferences it.
    std::unique_ptr<TPerTemplateDetail> pPer(bPersonal ? new TPerTemplateDetail() : nullptr);
    TPubTemplateDetail tPub = {};
    const bool bRead = RestOk(pBody1, dwCode) && (bPersonal ? cb::Read2(pBody2, *pPer) : cb::Read2(pBody2, tPub));
    if (!bRead)
    {
        ConfLogF(bPersonal ? L"[CMtcConf::OnGetPerTmpByIDRsp] 查询会议个人模板失败 !"
                           : L"[CMtcConf::OnGetPubTmpByIDRsp] 查询会议公共模板失败 !");
        return;
    }
    const void* pDetail = bPersonal ? static_cast<const void*>(pPer.get()) : static_cast<const void*>(&tPub);
    // The last argument tells the receiver which struct the pointer refers to: 1 for
    // TPerTemplateDetail, 0 for TPubTemplateDetail. Either one is gone when this method returns.
    Send(MTC_UI_TEMPLATE_DETAIL_RSP, reinterpret_cast<WPARAM>(pDetail), bPersonal ? 1 : 0);
}

void CMtcConf::OnGetPerTmpByIDRsp(void* pBody1, void* pBody2)
{
    ConfLogF(L"[CMtcConf::OnGetPerTmpByIDRsp] Get ConfPersonTemplate by ID !");
    TemplateByIdRsp(pBody1, pBody2, true);
}

void CMtcConf::OnGetPubTmpByIDRsp(void* pBody1, void* pBody2)
{
    ConfLogF(L"[CMtcConf::OnGetPubTmpByIDRsp] Get ConfPublicTemplate by ID !");
    TemplateByIdRsp(pBody1, pBody2, false);
}

void CMtcConf::OnAddPerTempRsp(void* pBody1, void*)
{
    uint32_t dwCode;
    // Exactly one of the two messages goes out per response, and an unreadable body counts as
    // failure. OnModifyPerTempRsp follows the same pattern with its own messages.
    if (RestOk(pBody1, dwCode))
    {
        Send(MTC_UI_SAVE_TEMPLATE_OK, 0, 0);
        return;
    }
    ConfLogF(L"[CMtcConf::OnAddPerTempRsp] 创建个人模板失败！");
    Send(MTC_UI_SAVE_TEMPLATE_FAIL, 0, 0);
}

void CMtcConf::OnModifyPerTempRsp(void* pBody1, void*)
{
    uint32_t dwCode;
    if (RestOk(pBody1, dwCode))
    {
        Send(MTC_UI_MODIFY_TEMPLATE_OK, 0, 0);
        return;
    }
    ConfLogF(L"[CMtcConf::OnAddPerTempRsp] 修改个人模板失败！");
    Send(MTC_UI_MODIFY_TEMPLATE_FAIL, 0, 0);
}

void CMtcConf::OnDelPerTempRsp(void* pBody1, void* pBody2)
{
    // The id is read within its field: the body's text may be unterminated.
    char szId[33] = {};
    if (pBody2)
    {
        uint32_t dwLen = CDispEvent::GetBodyLen2();
        // At most 32 bytes are taken, which leaves the zeroed last byte as terminator: a length of
        // 10 gives 10, while 200 or an unknown length of 0 gives 32. strnlen then stops earlier at
        // a terminator in the text.
        size_t n = dwLen && dwLen < sizeof(szId) - 1 ? dwLen : sizeof(szId) - 1;
        memcpy(szId, pBody2, strnlen(static_cast<const char*>(pBody2), n));
    }
    ConfLogF(L"[CMtcConf::OnDelPerTempRsp]删除个人模板[%hs]应答！", szId);
    uint32_t dwCode;
    if (RestOk(pBody1, dwCode))
    {
        // The id goes along with success and failure alike, so the receiver can tell which
        // template is meant; it is empty when the body is null. szId is a local and must be copied
        // by a receiver that keeps it.
        Send(MTC_UI_DELETE_TEMPLATE_OK, 0, reinterpret_cast<LPARAM>(szId));
        return;
    }
    ConfLogF(L"[CMtcConf::OnDelPerTempRsp] 删除个人模板失败！");
    Send(MTC_UI_DELETE_TEMPLATE_FAIL, 0, reinterpret_cast<LPARAM>(szId));
}
