// The user detail cache: the platform's account information of the roster
// and recent contacts, asked for in batches of five after the platform API
// login, kept in "detailinfo.data" beside the own account record and read
// back by a loader thread at login.
#include "contact/Contact.h"

#include <windows.h>
#include <process.h>
#include <cstring>
#include <memory>

#include "IMtcPicManager.h"
#include "UICriticalSection.h"
#include "VerAdeContactMsg.h"
#include "ZqvMtOrg.h"
#include "contact/ContactBodies.h"
#include "contact/ContactFile.h"
#include "contact/ContactText.h"

namespace
{
// Fetches account records for contacts and keeps them in memory and on disk. StartDetailQuery
// builds the list, QueryMemberDetailInfo sends one batch and sets the timer that sends the next,
// and OnQueryUserInfoAck merges each answer into the member lists and m_mapUserDetailInfo, then
// rewrites the file. The loader thread goes the other way: it fills a TDetailLoad and raises an
// event, after which TakeDetailLoad moves the records into the map. The thread touches no module
// fields, so the map needs no lock.
const char kDetailFileVersion[] = "UserDetailInfo Version2.1";
const wchar_t kDetailFileName[] = L"detailinfo.data";

#pragma pack(push, 1)
// Packed because it is written to disk as it stands. The owner ties the file to one account, and
// OpenDetailFile refuses it for another.
struct TDetailFileHeader
{
    char achVersion[32];
    char achOwner[64];
};
#pragma pack(pop)
static_assert(sizeof(TDetailFileHeader) == 96, "detail file header is 96 bytes");
// This fixes TAccountInfo at 10,960 bytes. The four-byte count follows at 11,056 and the records
// at 11,060, the figure the loader thread uses in its size check. If the record's size changes,
// the build stops here, and the file version has to be considered with it.
static_assert(sizeof(TDetailFileHeader) + sizeof(TAccountInfo) == 11056, "detail count at 11,056");

bool DetailReadAll(HANDLE h, void* p, DWORD n)
{
    DWORD dwDone = 0;
    // ReadFile succeeds with fewer bytes at the end of a file, so the length is compared too.
    return ReadFile(h, p, n, &dwDone, nullptr) && dwDone == n;
}

std::wstring DetailFilePath(const CUIString& folder)
{
    const wchar_t* p = folder;
    // The name is appended directly, so the folder must end with a separator. Without a folder the
    // path is empty, which the readers treat as no file.
    return (p && *p) ? std::wstring(p) + kDetailFileName : std::wstring();
}

// The JID is the key, with the E164 number standing in when it is empty. A record with neither
// gives an empty key, and callers leave it out of the map.
std::string DetailKey(const TAccountInfo& t)
{
    std::string key = FieldText(t.achJid);
    return key.empty() ? FieldText(t.achE164) : key;
}

// Opens the file and checks its head against the owner; the own record is
// read into ptSelf. False when it is not this owner's file.
bool OpenDetailFile(const std::wstring& path, const std::string& owner, HANDLE& h, TAccountInfo* ptSelf)
{
    // The handle may be open even when the result is false, so the caller must close it on both
    // outcomes. After success the file position is just behind the own record, at the count.
    h = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    TDetailFileHeader head;
    char achOwner[64];
    // The owner goes through a field of the same size as the one written, so a name cut to fit on
    // writing still matches.
    PutField(achOwner, owner);
    return DetailReadAll(h, &head, sizeof(head)) && FieldText(head.achVersion) == kDetailFileVersion &&
           FieldText(head.achOwner) == FieldText(achOwner) && DetailReadAll(h, ptSelf, sizeof(*ptSelf));
}

void CloseAndDelete(HANDLE& h, const std::wstring& path)
{
    // Closed before deleting: the handle was opened without sharing, and Windows refuses the
    // deletion while it is open.
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    h = INVALID_HANDLE_VALUE;
    DeleteFileW(path.c_str());
}
}

// What the loader thread read, handed to the UI thread with its completion.
struct TDetailLoad
{
    // Guards records and bRead. The other fields are set before the thread starts and are only
    // read afterwards.
    CUICriticalSection lock;
    IContactHost* pHost = nullptr;
    std::wstring path;
    std::string owner;
    // Stays false when there is no file or it was refused, which TakeDetailLoad tells apart from a
    // good file with no records.
    bool bRead = false;
    std::vector<TAccountInfo> records;
};

// ---- the query ----

void CContact::StartDetailQuery()
{
    m_dwDetailQueryIndex = 0;
    m_bDetailQueryLastBatch = 0;
    m_vecDetailQueryList.insert(m_vecDetailQueryList.end(), m_vecMemberList.begin(), m_vecMemberList.end());
    // Recent contacts go in front of the roster and so are asked for first. Duplicates are not
    // removed: a contact in both lists is queried twice.
    m_vecDetailQueryList.insert(m_vecDetailQueryList.begin(), m_vecRecentMemberList.begin(),
                                m_vecRecentMemberList.end());
    QueryMemberDetailInfo();
}

void CContact::FinishDetailQuery()
{
    m_bDetailQueryLastBatch = 0;
    m_vecDetailQueryList.clear();
    m_pHost->KillTimer(CONTACT_TIMER_DETAIL_QUERY);
    Notify(MTC_UI_QUERY_CONTACT_DETAIL_INFO_FIN, 0, 0);
}

// Sends the batch at m_dwDetailQueryIndex, or ends the query when none is left. With 12 contacts
// the batches are 5, 5 and 2, and the short one sets the last-batch flag. With 10 there is no
// short batch, and the third call ends the query because the index has reached the list's size.
int CContact::QueryMemberDetailInfo()
{
    if (!m_bPlatformApiLoginSuc)
    {
        ContactLogF(L"[error][CContact::QueryMemberDetailInfo]平台API没有登录成功，不再处理这条消息.");
        return 0;
    }
    ContactLogF(L"[CContact::QueryMemberDetailInfo] 查询联系人详细信息.");
    // The timer fired before the last batch was answered; the query ends without waiting longer.
    if (m_bDetailQueryLastBatch)
    {
        FinishDetailQuery();
        return 1;
    }
    if (m_vecDetailQueryList.empty())
    {
        m_dwDetailQueryIndex = 0;
        Notify(MTC_UI_QUERY_CONTACT_DETAIL_INFO_FIN, 0, 0);
        return 1;
    }
    if (m_dwDetailQueryIndex >= m_vecDetailQueryList.size())
    {
        FinishDetailQuery();
        return 1;
    }
    std::unique_ptr<TZqvUserInfoQuery> pReq(new TZqvUserInfoQuery());
    // Slots beyond dwCount in a short batch go out zeroed.
    memset(pReq.get(), 0, sizeof(*pReq));
    size_t nLeft = m_vecDetailQueryList.size() - m_dwDetailQueryIndex;
    const size_t nMax = ZQVMT_USER_INFO_QUERY_MAX;
    uint32_t n = static_cast<uint32_t>(nLeft < nMax ? nLeft : nMax);
    for (uint32_t i = 0; i < n; ++i)
        PutField(pReq->aachJid[i], FieldText(m_vecDetailQueryList[m_dwDetailQueryIndex + i].achJid));
    pReq->dwCount = n;
    if (n == ZQVMT_USER_INFO_QUERY_MAX)
        m_dwDetailQueryIndex += n;
    else
    {
        m_dwDetailQueryIndex = 0;
        m_bDetailQueryLastBatch = 1;
    }
    int nResult = static_cast<int>(ZqvMt_QueryUserInfoReq(pReq.get(), ZQVMT_SESSION));
    // The next batch leaves on this timer, not on the answer, so a lost answer does not hold up
    // the rest.
    m_pHost->SetTimer(CONTACT_TIMER_DETAIL_QUERY, CONTACT_DETAIL_PERIOD_MS);
    return nResult;
}

void CContact::OnQueryMemberDetailTimer(void*, void*)
{
    QueryMemberDetailInfo();
}

void CContact::OnQueryUserInfoAck(void* p1, void* p2)
{
    if (!m_bPlatformApiLoginSuc)
    {
        ContactLogF(L"[error][CContact::OnQueryUserInfoAck]平台API没有登录成功，不再处理这条消息.");
        return;
    }
    TZqvRestHeader tHeader;
    if (!ReadRecord(p1, GetBodyLen1(), tHeader))
    {
        ContactLogF(L"[error][CContact::OnQueryUserInfoAck]消息体长度不足，丢弃.");
        return;
    }
    uint32_t dwCount = 0;
    if (tHeader.dwErrorID == ZQVMT_REST_OK &&
        ReadCounted(L"OnQueryUserInfoAck", p2, GetBodyLen2(), sizeof(TAccountInfo), 0xFFFFFFFFu, dwCount))
    {
        // Records are copied out one at a time because the body promises no alignment; the copy is
        // on the heap because each takes 10,960 bytes.
        std::unique_ptr<TAccountInfo> pInfo(new TAccountInfo());
        for (uint32_t i = 0; i < dwCount; ++i)
        {
            memcpy(pInfo.get(), CountedRecord(p2, sizeof(TAccountInfo), i), sizeof(TAccountInfo));
            const TAccountInfo& a = *pInfo;
            std::string jid = FieldText(a.achJid), e164 = FieldText(a.achE164);
            // A contact can stand in both lists, so both are searched; the break ends the search
            // of one list only.
            for (TContactMemberList* pList : {&m_vecMemberList, &m_vecRecentMemberList})
            {
                for (tagTImMemberInfo_Api& rec : *pList)
                {
                    // A member's JID field may hold either identifier. Empty ones are skipped, or
                    // they would match members whose field is empty.
                    if ((!jid.empty() && FieldEquals(rec.achJid, jid)) || (!e164.empty() && FieldEquals(rec.achJid, e164)))
                    {
                        rec.tAccount = a;
                        break;
                    }
                }
            }
            std::string key = DetailKey(a);
            // Stored even when no member matched, so GetCachedUserInfo can still find the account.
            if (!key.empty())
                m_mapUserDetailInfo[Utf8ToUi(key)] = a;
        }
        WriteDetailFile();
        Notify(MTC_UI_GET_BATCH_INFO_ACK, reinterpret_cast<WPARAM>(p2), 0);
    }
    else
        ContactLogF(L"[error][CContact::OnQueryUserInfoAck]查询联系人详细信息失败，错误码：%u.", tHeader.dwErrorID);
    // Reached for failed answers too, so an error on the last batch still ends the query.
    if (m_bDetailQueryLastBatch)
    {
        for (tagTImMemberInfo_Api& recent : m_vecRecentMemberList)
        {
            for (const tagTImMemberInfo_Api& rec : m_vecMemberList)
            {
                if (memcmp(rec.achJid, recent.achJid, sizeof(rec.achJid)) == 0)
                {
                    // The whole roster record replaces the recent one, not just its account part.
                    recent = rec;
                    break;
                }
            }
        }
        FinishDetailQuery();
    }
}

// ---- the cache ----

int CContact::SetDetailInfoList(const std::vector<TAccountInfo>& vecInfo)
{
    ContactLogF(L"[CContact::SetDetailInfoList] 联系人详细信息加载完成。");
    for (const TAccountInfo& t : vecInfo)
    {
        std::string key = DetailKey(t);
        if (!key.empty())
            m_mapUserDetailInfo[Utf8ToUi(key)] = t;
    }
    // Counts the records handed in, including those left out for want of a key.
    return static_cast<int>(vecInfo.size());
}

// Looks up by the key DetailKey chose: an E164 number finds a record only if that record had no
// JID. The output is cleared first, so a miss leaves it zeroed, and a hit fills tAccount alone.
int CContact::GetCachedUserInfo(const char* pszKey, tagTImMemberInfo_Api* ptContact)
{
    if (!ptContact)
        return 0;
    memset(ptContact, 0, sizeof(*ptContact));
    std::string key = Text(pszKey);
    if (key.empty())
        return 0;
    auto it = m_mapUserDetailInfo.find(Utf8ToUi(key));
    if (it == m_mapUserDetailInfo.end())
        return 0;
    ptContact->tAccount = it->second;
    return 1;
}

void CContact::RestoreSelfRecord(const TAccountInfo& tCached)
{
    // Who the user is and what the account may do stay as validated; the
    // personal details come from the cache until the platform answers.
    std::unique_ptr<TAccountInfo> pKeep(new TAccountInfo(m_tSelfAccountInfo));
    const TAccountInfo& k = *pKeep;
    TAccountInfo& s = m_tSelfAccountInfo;
    // Overwrites everything, which is why the copy is taken first and the validated fields are put
    // back one by one. A new identity or permission field must be added below, or the cached value
    // will win.
    s = tCached;
    memcpy(s.achKaid, k.achKaid, sizeof(s.achKaid));
    memcpy(s.achJid, k.achJid, sizeof(s.achJid));
    memcpy(s.achAccount, k.achAccount, sizeof(s.achAccount));
    memcpy(s.achentMail, k.achentMail, sizeof(s.achentMail));
    memcpy(s.achE164, k.achE164, sizeof(s.achE164));
    memcpy(s.achUserDomainKaid, k.achUserDomainKaid, sizeof(s.achUserDomainKaid));
    memcpy(s.achUserDomainName, k.achUserDomainName, sizeof(s.achUserDomainName));
    s.bEnablePivra = k.bEnablePivra;
    s.bEnableMeeting = k.bEnableMeeting;
    s.bEnableHD = k.bEnableHD;
    s.bEnableRoam = k.bEnableRoam;
    s.bEnableSatellite = k.bEnableSatellite;
    s.bEnableSatellitep2p = k.bEnableSatellitep2p;
    s.bEnableDCS = k.bEnableDCS;
    s.bEnableVRS = k.bEnableVRS;
}

void CContact::WriteDetailFile()
{
    CUIString folder = m_pHost->GetUserFolder();
    const wchar_t* pszFolder = folder;
    if (!ContactFolderReady(pszFolder ? pszFolder : L"", true))
        return;
    CReplacingFile file(DetailFilePath(folder));
    if (!file.IsOpen())
        return;
    TDetailFileHeader head;
    memset(&head, 0, sizeof(head));
    PutField(head.achVersion, kDetailFileVersion);
    PutField(head.achOwner, FieldText(m_tSelfAccountInfo.achJid));
    // Head, own record, count, records: OpenDetailFile and the loader thread read in exactly this
    // order.
    file.Write(&head, sizeof(head));
    file.Write(&m_tSelfAccountInfo, sizeof(m_tSelfAccountInfo));
    uint32_t n = static_cast<uint32_t>(m_mapUserDetailInfo.size());
    file.Write(&n, sizeof(n));
    for (const auto& entry : m_mapUserDetailInfo)
        file.Write(&entry.second, sizeof(entry.second));
    if (!file.Commit())
        ContactLogF(L"[error][CContact::WriteDetailFile]写联系人详细信息文件失败，保留原文件.");
}

// Reads just the head and the own record, leaving the contacts to the loader thread. A missing
// file is no error; one that does not fit is deleted.
void CContact::ReadSelfFromDetailFile()
{
    std::wstring path = DetailFilePath(m_pHost->GetUserFolder());
    if (path.empty() || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return;
    std::unique_ptr<TAccountInfo> pSelf(new TAccountInfo());
    HANDLE h = INVALID_HANDLE_VALUE;
    if (!OpenDetailFile(path, FieldText(m_tSelfAccountInfo.achJid), h, pSelf.get()))
    {
        ContactLogF(L"[error][CContact::ReadSelfFromDetailFile]联系人详细信息文件不符，删除文件.");
        CloseAndDelete(h, path);
        return;
    }
    CloseHandle(h);
    RestoreSelfRecord(*pSelf);
}

// ---- the loader ----

void CContact::StartDetailLoader()
{
    // There is one load and one thread handle, so an earlier loader must be finished before they
    // are replaced.
    StopDetailLoader();
    std::shared_ptr<TDetailLoad> pLoad = std::make_shared<TDetailLoad>();
    pLoad->pHost = m_pHost;
    pLoad->path = DetailFilePath(m_pHost->GetUserFolder());
    pLoad->owner = FieldText(m_tSelfAccountInfo.achJid);
    m_pDetailLoad = pLoad;
    // Gives the thread its own share of the load, which therefore outlives a reset of
    // m_pDetailLoad. The thread frees this pointer; if it never starts, it is freed below.
    std::shared_ptr<TDetailLoad>* pArg = new std::shared_ptr<TDetailLoad>(pLoad);
    HANDLE hThread = reinterpret_cast<HANDLE>(
        _beginthreadex(nullptr, 0, &CContact::LoadContactAndInfoThread, pArg, 0, nullptr));
    if (!hThread)
    {
        delete pArg;
        ContactLogF(L"[error][CContact::StartDetailLoader]联系人详细信息加载线程启动失败.");
        // The completion is raised even without a thread, so whoever waits for it goes on; bRead
        // is still false and no records are taken.
        m_pHost->SendInternalEvent(CONTACT_EVENT_DETAIL_LOADED);
        return;
    }
    m_hDetailLoader = hThread;
}

void CContact::StopDetailLoader()
{
    // A loader still running hands nothing over after this.
    m_pDetailLoad.reset();
    // The thread ends with a synchronous send to the UI thread, so a wait that blocked such sends
    // would leave both waiting for each other.
    WaitServingSends(m_hDetailLoader);
}

unsigned __stdcall CContact::LoadContactAndInfoThread(void* pParam)
{
    std::unique_ptr<std::shared_ptr<TDetailLoad>> pArg(static_cast<std::shared_ptr<TDetailLoad>*>(pParam));
    TDetailLoad& load = **pArg;
    ContactLogF(L"[LoadContactAndInfoThread]开始从文件加载联系人详细信息.");
    std::vector<TAccountInfo> records;
    bool bRead = false;
    if (!load.path.empty() && GetFileAttributesW(load.path.c_str()) != INVALID_FILE_ATTRIBUTES)
    {
        std::unique_ptr<TAccountInfo> pSelf(new TAccountInfo());
        HANDLE h = INVALID_HANDLE_VALUE;
        uint32_t n = 0;
        bool bOk = OpenDetailFile(load.path, load.owner, h, pSelf.get()) && DetailReadAll(h, &n, sizeof(n));
        // The count is checked against the file, never trusted for the allocation.
        LARGE_INTEGER size = {};
        if (bOk && GetFileSizeEx(h, &size))
            bOk = static_cast<uint64_t>(size.QuadPart) >= 11060ull + static_cast<uint64_t>(n) * sizeof(TAccountInfo);
        if (bOk)
        {
            records.resize(n);
            for (uint32_t i = 0; bOk && i < n; ++i)
                bOk = DetailReadAll(h, &records[i], sizeof(TAccountInfo));
        }
        if (bOk)
        {
            CloseHandle(h);
            bRead = true;
        }
        else
        {
            ContactLogF(L"[error][LoadContactAndInfoThread]联系人详细信息文件不符，删除文件.");
            CloseAndDelete(h, load.path);
            // A read that broke off midway hands over nothing rather than part of the list.
            records.clear();
        }
    }
    load.lock.Lock();
    load.records.swap(records);
    load.bRead = bRead;
    // Released before the event, because TakeDetailLoad takes the same lock while this thread is
    // still inside the send.
    load.lock.Unlock();
    // Synchronous: the module takes the records on the UI thread before this ends.
    load.pHost->SendInternalEvent(CONTACT_EVENT_DETAIL_LOADED);
    return 0;
}

void CContact::TakeDetailLoad()
{
    // A local share keeps the load alive throughout this method. It is null once StopDetailLoader
    // has run, and a late event then does nothing.
    std::shared_ptr<TDetailLoad> pLoad = m_pDetailLoad;
    if (!pLoad)
        return;
    std::vector<TAccountInfo> records;
    pLoad->lock.Lock();
    bool bRead = pLoad->bRead;
    records.swap(pLoad->records);
    pLoad->lock.Unlock();
    if (!bRead)
        return;
    std::string self = FieldText(m_tSelfAccountInfo.achJid);
    // The own record is filled from the cache only while its domain field is empty, so details
    // already complete are not replaced by older ones.
    if (!self.empty() && FieldText(m_tSelfAccountInfo.achUserDomainKaid).empty())
    {
        for (const TAccountInfo& t : records)
        {
            if (FieldEquals(t.achJid, self))
            {
                RestoreSelfRecord(t);
                break;
            }
        }
    }
    SetDetailInfoList(records);
    // One portrait entry per record, in the same order; aby must have room for a whole
    // TAccountInfo.
    std::vector<TPortraitAccountRecord> portraits(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        memcpy(portraits[i].aby, &records[i], sizeof(TAccountInfo));
    m_pHost->RequestPortraits(portraits);
}
