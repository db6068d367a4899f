/*
 * Serves user portraits from a cache backed by the picture folder and has the SDK download those
 * whose address carries a newer stamp than the one in PicFlags.ini. Account records and department
 * lists feed UpdateUserPortrait, which requests a portrait at once or records its address for
 * later. Host names are resolved one after another through the UI, and the recorded addresses are
 * then requested in a chain, each answer starting the next. The maps belong to the UI thread;
 * department jobs on worker threads leave their results in a locked queue and post a message.
 */
#include "modules/PicManager.h"

#include <windows.h>
#include <cstring>

#include "Picture.h"
#include "UICriticalSection.h"
#include "VerAdeMsg.h"
#include "VerAdePaths.h"
#include "contact/ContactBodies.h"
#include "core/SdkEventQueue.h"
#include "log/LogWriter.h"
#include "modules/ModuleHost.h"
#include "system/MtcPaths.h"

namespace
{
const unsigned short MTC_UI_QUERY_PORTAIT_DOMAIN = 12342;
const wchar_t kDigitsAndDots[] = L"0123456789.";
const wchar_t kSection[] = L"PicFlag";

// Replaces the host's department lookup when set; null means the host is asked.
CPicManager::PFN_DepartmentMembers g_pfnDepartment = nullptr;

// Converts to at most nMax bytes. The buffer has one byte more, which stays zero, so the result
// ends properly even if the conversion fills the rest. Callers pass the field size less one, which
// leaves room for a terminator in the field.
std::string Narrow(const CUIString& s, UINT cp, int nMax)
{
    std::vector<char> buf(static_cast<size_t>(nMax) + 1, '\0');
    if (!s.IsEmpty())
        WideCharToMultiByte(cp, 0, s, -1, buf.data(), nMax, nullptr, nullptr);
    buf[nMax] = '\0';
    return buf.data();
}

CUIString FromUtf8(const char* p, size_t n)
{
    // The SDK's fields may fill their whole length, so the read is bounded by n rather than by a
    // terminator.
    std::string s(p, strnlen(p, n));
    if (s.empty())
        return CUIString();
    int len = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
    std::vector<wchar_t> w(len > 0 ? len : 1, L'\0');
    if (len > 0)
        MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, w.data(), len);
    return CUIString(w.data());
}

bool OnlyDigitsAndDots(const CUIString& s)
{
    return !s.IsEmpty() && s.SpanIncluding(kDigitsAndDots).GetLength() == s.GetLength();
}

// A user id names a file of the portrait folder and a key of PicFlags.ini: one safe name only.
bool SafeId(const CUIString& strId)
{
    return !strId.IsEmpty() && IsSafeFolderName(strId);
}

bool FileExists(const CUIString& path)
{
    // A missing path and a folder both count as no file.
    DWORD a = GetFileAttributesW(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// The first body's result; a body too short for its header is no success.
uint32_t ResultOf(const void* pBody)
{
    TZqvRestHeader h;
    // The complement differs from ZQVMT_REST_OK in every bit, so an unreadable header cannot pass
    // for success.
    if (!ReadRecord(pBody, CDispEvent::GetBodyLen1(), h))
        return ~static_cast<uint32_t>(ZQVMT_REST_OK);
    return h.dwErrorID;
}

CUIString PicFlagsIni()
{
    return GetPicDir() + L"PicFlags.ini";
}

TZqvPortraitReq MakeRequest(const CUIString& strId, const CUIString& strUrl)
{
    TZqvPortraitReq req;
    // Zeroing the whole request supplies the terminators, since the copies below leave them out.
    memset(&req, 0, sizeof(req));
    req.dwKind = 3;
    std::string url = Narrow(strUrl, CP_UTF8, sizeof(req.achUrl) - 1);
    std::string id = Narrow(strId, CP_UTF8, sizeof(req.achUserId) - 1);
    memcpy(req.achUrl, url.c_str(), url.size());
    memcpy(req.achUserId, id.c_str(), id.size());
    return req;
}
}

CPicManager::CPicManager()
    : m_bServiceReady(0), m_pDefault(nullptr), m_pGrayDefault(nullptr), m_pPhoneDefault(nullptr),
      m_pMonitorDefault(nullptr), m_bDefaultsPending(0), m_bInFlight(0), m_bQueryStarted(0), m_bHostsResolved(0)
{
    ClearPortraitCache();
    RegisterEvents();
    IModuleHost* pHost = ModuleHost();
    // Loading the default pictures is put off until the first portrait is asked for. In callback
    // or whiteboard-host mode it does not happen by itself, so the default pointers stay null
    // until LoadDefaultPic is called.
    m_bDefaultsPending = !pHost->IsCallbackMode() && !pHost->IsWbHostMode();
}

void CPicManager::LoadDefaultsOnce()
{
    if (!m_bDefaultsPending)
        return;
    // Cleared before loading, so the defaults are read from disk once, not on each portrait
    // request.
    m_bDefaultsPending = 0;
    LoadDefaultPic();
}

CPicManager::~CPicManager()
{
    delete m_pDefault;
    delete m_pGrayDefault;
    delete m_pPhoneDefault;
    delete m_pMonitorDefault;
    FreeCache();
    m_mapAddr.clear();
    m_vtPendingHosts.clear();
    m_mapResolved.clear();
}

void CPicManager::RegisterEvents()
{
    Register(EV_ZQVMT_PLATFORM_API_LOGIN_RSP, &CPicManager::OnPlatformLoginRsp);
    Register(EV_ZQVMT_GET_USER_PORTRAIT_RSP, &CPicManager::OnGetUserPortraitRsp);
    Register(EV_ZQVMT_MODIFY_PORTRAIT_RSP, &CPicManager::OnModifyPortraitRsp);
    Register(EV_ZQVMT_SELF_PORTRAIT_RESET, &CPicManager::OnSelfPortraitReset);
    Register(EV_ZQVMT_QUERY_USER_INFO_ACK, &CPicManager::OnQueryUserInfoAck);
    Register(EV_ZQVMT_GET_ACCOUNT_INFO_ACK, &CPicManager::OnGetAccountInfoAck);
    Register(VERADE_EVT_PORTRAITS_QUEUED, &CPicManager::OnPortraitsQueued);
}

// Shared by the whole process, not held by one manager; passing null brings back the lookup
// through the module host.
void CPicManager::SetDepartmentSource(PFN_DepartmentMembers pfn)
{
    g_pfnDepartment = pfn;
}

// Can be called again to reload: the earlier pictures are deleted, so pointers to them taken
// before the call are no longer valid. A picture that fails to load still leaves an empty CPicture
// object in its slot, not null.
void CPicManager::LoadDefaultPic()
{
    m_bDefaultsPending = 0;
    static const wchar_t* const kNames[] = {L"default.jpg", L"graydefault.jpg", L"defaultmonitor.jpg",
                                            L"phonedefault.jpg"};
    // Paired by index with the file names above; the two lists must keep the same order.
    CPicture** const apSlots[] = {&m_pDefault, &m_pGrayDefault, &m_pMonitorDefault, &m_pPhoneDefault};
    CUIString strDir = GetPicDir();
    for (int i = 0; i < 4; ++i)
    {
        delete *apSlots[i];
        *apSlots[i] = new CPicture();
        int bSuccess = (*apSlots[i])->Load(strDir + kNames[i]);
        if (i == 0)
        {
            wchar_t sz[80];
            _snwprintf(sz, 79, L"[CPicManager::LoadDefaultPic()] bSuccess = %d", bSuccess);
            sz[79] = 0;
            WriteContactLog(sz);
        }
    }
}

uint32_t CPicManager::SetPortraitPathCmd(const char* pszFolder)
{
    return ZqvMt_SetPortraitPathCmd(pszFolder, 1);
}

uint32_t CPicManager::ResumeUserPortraitReq(const TZqvPortraitModifyReq* ptReq)
{
    return ZqvMt_ResumeUserPortraitReq(ptReq, 1);
}

// Returns 0 without sending anything until the platform login has succeeded.
uint32_t CPicManager::ModifyUserPortrait(const TZqvPortraitModifyReq* ptReq)
{
    if (!m_bServiceReady)
        return 0;
    WriteContactLog(L"[CPicManager::ModifyUserPortrait()] 发送修改头像消息");
    return ZqvMt_MotifyUserPortraitReq(ptReq, 1);
}

CUIString CPicManager::PortraitPath(const CUIString& strId) const
{
    return GetPicDir() + strId + L".jpg";
}

// Returns a picture the manager owns, so the caller must not delete it or keep it over later
// updates. A fresh cache entry is returned directly; a stale or missing one is loaded from the
// portrait file. An id that cannot serve as a file name, or a portrait that is missing or
// unreadable, gives the default picture, which may be null if the defaults were not loaded.
CPicture* CPicManager::GetUserPortrait(const CUIString& strId)
{
    LoadDefaultsOnce();
    if (!SafeId(strId))
        return m_pDefault;
    CUIString strPath = PortraitPath(strId);
    auto it = m_mapCache.find(strId);
    if (it != m_mapCache.end() && !it->second.bStale)
        return it->second.pPicture;
    // A stale entry skips this check and tries the load, which decides the outcome.
    if (it == m_mapCache.end() && !FileExists(strPath))
        return m_pDefault;
    CPicture* pNew = new CPicture();
    if (!pNew->Load(strPath))
    {
        delete pNew;
        // An unreadable file is removed, so the next call does not try to load it again.
        DeleteFileW(strPath);
        return m_pDefault;
    }
    if (it != m_mapCache.end())
    {
        // The old picture is freed once the new one has loaded; until then a failed load leaves
        // the stale entry and its picture in place.
        delete it->second.pPicture;
        it->second.pPicture = pNew;
        it->second.bStale = 0;
    }
    else
    {
        m_mapCache[strId] = TCacheEntry{pNew, 0};
    }
    return pNew;
}

void CPicManager::SendPortraitNtf(const std::string& strId8)
{
    // The message carries a bare pointer, so the text is held in a member; it stays valid until
    // the next notification overwrites it.
    m_strNtfId = strId8;
    ModuleHost()->SendMsg(MTC_UI_GET_USER_PORTRAIT_NTF_IND, reinterpret_cast<WPARAM>(m_strNtfId.c_str()), 0);
}

// Decides what a user's current address means. An empty one removes the stored portrait, an
// already known one without a newer stamp is ignored, one with a numeric host is requested at
// once, and one with a host name is requested or recorded for the chain. Unusable ids and
// addresses without a recognised host are ignored.
void CPicManager::UpdateUserPortrait(const CUIString& strId, const CUIString& strUrl)
{
    if (!SafeId(strId))
        return;
    if (strUrl.IsEmpty())
    {
        CUIString strPath = PortraitPath(strId);
        // Without a file there is nothing to take away, so no notification is sent.
        if (!FileExists(strPath))
            return;
        DeleteFileW(strPath);
        auto it = m_mapCache.find(strId);
        if (it != m_mapCache.end())
        {
            delete it->second.pPicture;
            m_mapCache.erase(it);
        }
        SendPortraitNtf(Narrow(strId, CP_ACP, 256));
        return;
    }
    // Both conditions matter: an address not seen since the cache was last cleared is processed
    // even if its stamp is not newer.
    if (m_mapAddr.count(strId) && !IsPortraitOutdated(strId, strUrl))
        return;
    CUIString strHost = GetUrlHost(strUrl);
    if (strHost.IsEmpty())
        return;
    // A numeric host needs no lookup, so the request goes straight to the SDK, outside the chain,
    // and leaves m_bInFlight alone.
    if (OnlyDigitsAndDots(strHost))
    {
        if (!m_bServiceReady)
            return;
        RecordRequestedAddress(strId, strUrl);
        TZqvPortraitReq req = MakeRequest(strId, strUrl);
        ZqvMt_GetUserPortraitReq(&req, 1);
        return;
    }
    // Sent at once if the service is ready, no chained request is running and the hosts are
    // resolved; otherwise the address is recorded as unrequested and RequestNextPortrait picks it
    // up later.
    if (m_bServiceReady && !m_bInFlight && m_bHostsResolved)
        StartPortraitRequest(strId, strUrl);
    else
        RecordPortraitAddress(strId, strUrl);
}

// Reads id and address from fixed offsets in each raw record. It hands back the vector it was
// given and, unlike HandleRecord, does not put the hosts up for resolving.
std::vector<TPortraitAccountRecord>& CPicManager::ReqUsersPortrait(std::vector<TPortraitAccountRecord>& vt)
{
    for (const TPortraitAccountRecord& r : vt)
        UpdateUserPortrait(FromUtf8(reinterpret_cast<const char*>(r.aby + ZQVMT_ACCOUNT_INFO_ID_AT),
                                    ZQVMT_ACCOUNT_INFO_ID_LEN),
                           FromUtf8(reinterpret_cast<const char*>(r.aby + ZQVMT_ACCOUNT_INFO_PORTRAIT_AT),
                                    ZQVMT_ACCOUNT_INFO_PORTRAIT_LEN));
    return vt;
}

// Compares the 13-digit stamp at the end of the address with the stored one. Equal length makes
// text order the same as number order: 1700000000001 is newer than 1700000000000. With no stored
// stamp, any stamp is newer; an address without a stamp is never outdated, an empty address always
// is.
bool CPicManager::IsPortraitOutdated(const CUIString& strId, const CUIString& strUrl)
{
    if (strUrl.IsEmpty())
        return true;
    CUIString strStamp = GetPortraitStamp(strUrl);
    if (strStamp.IsEmpty())
        return false;
    return strStamp > ReadPicFlag(strId);
}

CUIString CPicManager::ReadPicFlag(const CUIString& strId)
{
    if (!SafeId(strId))
        return CUIString();
    // Room for the 13 digits of a stamp and the terminator.
    wchar_t sz[14] = {0};
    GetPrivateProfileStringW(kSection, strId, L"", sz, 14, PicFlagsIni());
    return CUIString(sz);
}

// Stores the stamp of the address recorded for this user, so a later IsPortraitOutdated sees the
// portrait as current. It is called after a successful download; writing it earlier would hide a
// failed one.
void CPicManager::WritePicFlag(const CUIString& strId)
{
    auto it = m_mapAddr.find(strId);
    if (it == m_mapAddr.end() || !SafeId(strId))
        return;
    CUIString strStamp = GetPortraitStamp(it->second.strUrl);
    if (!strStamp.IsEmpty())
        WritePrivateProfileStringW(kSection, strId, strStamp, PicFlagsIni());
}

CUIString CPicManager::GetUrlHost(const CUIString& strUrl)
{
    int nScheme = strUrl.Left(7) == CUIString(L"http://") ? 7 : strUrl.Left(8) == CUIString(L"https://") ? 8 : 0;
    if (!nScheme)
        return CUIString();
    int nEnd = strUrl.Find(L':', nScheme);
    if (nEnd < 0)
        nEnd = strUrl.Find(L'/', nScheme);
    if (nEnd < 0)
        return CUIString();
    return strUrl.Mid(nScheme, nEnd - nScheme);
}

// Finds the host as GetUrlHost does and swaps it, keeping scheme, port and path; an address it
// cannot split comes back unchanged.
CUIString CPicManager::ReplaceUrlHost(const CUIString& strUrl, const CUIString& strHost)
{
    int nScheme = strUrl.Left(7) == CUIString(L"http://") ? 7 : strUrl.Left(8) == CUIString(L"https://") ? 8 : 0;
    if (!nScheme)
        return strUrl;
    int nEnd = strUrl.Find(L':', nScheme);
    if (nEnd < 0)
        nEnd = strUrl.Find(L'/', nScheme);
    if (nEnd < 0)
        return strUrl;
    return strUrl.Left(nScheme) + strHost + strUrl.Mid(nEnd);
}

CUIString CPicManager::GetPortraitStamp(const CUIString& strUrl)
{
    // The span starts at the first of the last 13 characters, so one other character among them
    // shortens it and the address counts as having no stamp.
    CUIString strStamp = strUrl.Right(13).SpanIncluding(L"0123456789");
    return strStamp.GetLength() < 13 ? CUIString() : strStamp;
}

void CPicManager::RecordPortraitAddress(const CUIString& strId, const CUIString& strUrl)
{
    // The 0 marks the address as not yet requested, which is what RequestNextPortrait looks for;
    // RecordRequestedAddress stores 1.
    m_mapAddr[strId] = TAddrEntry{strUrl, 0};
}

void CPicManager::RecordRequestedAddress(const CUIString& strId, const CUIString& strUrl)
{
    m_mapAddr[strId] = TAddrEntry{strUrl, 1};
}

// Starts the chain with one portrait; its answer in OnGetUserPortraitRsp goes on with
// RequestNextPortrait.
void CPicManager::StartPortraitRequest(const CUIString& strId, const CUIString& strUrl)
{
    RecordRequestedAddress(strId, strUrl);
    if (strUrl.IsEmpty())
    {
        RequestNextPortrait();
        return;
    }
    TZqvPortraitReq req = MakeRequest(strId, strUrl);
    SendPortraitRequest(req);
    m_bInFlight = 1;
}

// Replaces a resolved host name by its address within the request just before sending. The address
// recorded in m_mapAddr keeps the original name, so stamps and later comparisons are unaffected.
uint32_t CPicManager::SendPortraitRequest(TZqvPortraitReq& req)
{
    if (!m_bServiceReady)
        return 0;
    CUIString strUrl = FromUtf8(req.achUrl, sizeof(req.achUrl));
    auto it = m_mapResolved.find(GetUrlHost(strUrl));
    if (it != m_mapResolved.end())
    {
        std::string url = Narrow(ReplaceUrlHost(strUrl, it->second), CP_UTF8, sizeof(req.achUrl) - 1);
        // Cleared first, because a shorter address would otherwise keep the tail of the longer
        // one.
        memset(req.achUrl, 0, sizeof(req.achUrl));
        memcpy(req.achUrl, url.c_str(), url.size());
    }
    return ZqvMt_GetUserPortraitReq(&req, 1);
}

// True for a host name that has no address yet while resolving is still under way. Once
// m_bHostsResolved is set, nothing waits any more.
bool CPicManager::WaitsForHost(const CUIString& strUrl) const
{
    if (m_bHostsResolved)
        return false;
    CUIString strHost = GetUrlHost(strUrl);
    return !strHost.IsEmpty() && !OnlyDigitsAndDots(strHost) && !m_mapResolved.count(strHost);
}

// Sends the first recorded address not yet requested and stops there, so the chain has one request
// at a time. When no entry qualifies, the in-flight flag is cleared and the chain rests until
// another call starts it.
void CPicManager::RequestNextPortrait()
{
    for (auto& kv : m_mapAddr)
    {
        // A host still being resolved would be asked by its name: the entry
        // waits for FinishPortraitQuery.
        if (kv.second.bRequested || WaitsForHost(kv.second.strUrl))
            continue;
        // Marked before sending, so a failed download is not picked again and cannot hold up the
        // chain.
        kv.second.bRequested = 1;
        if (kv.second.strUrl.IsEmpty())
            continue;
        TZqvPortraitReq req = MakeRequest(kv.first, kv.second.strUrl);
        SendPortraitRequest(req);
        m_bInFlight = 1;
        return;
    }
    m_bInFlight = 0;
}

// Queues a host name for resolving, each name once. The first one sends the query to the UI; those
// that follow wait in the list, and FinishPortraitQuery sends them one by one.
void CPicManager::NotePortraitHost(const CUIString& strUrl)
{
    CUIString strHost = GetUrlHost(strUrl);
    if (strHost.IsEmpty() || OnlyDigitsAndDots(strHost) || m_mapResolved.count(strHost))
        return;
    for (const CUIString& s : m_vtPendingHosts)
        if (s == strHost)
            return;
    m_vtPendingHosts.push_back(strHost);
    if (m_bQueryStarted)
        return;
    std::string host = Narrow(strHost, CP_UTF8, 255);
    ModuleHost()->SendMsg(MTC_UI_QUERY_PORTAIT_DOMAIN, reinterpret_cast<WPARAM>(host.c_str()), 0);
    m_bQueryStarted = 1;
}

// Takes the answer for one host, then queries the next in the list. When the list is empty, the
// hosts count as resolved and the waiting portraits are requested, unless a chain is already
// running.
void CPicManager::FinishPortraitQuery(const CUIString& strHost, const CUIString& strIp)
{
    for (auto it = m_vtPendingHosts.begin(); it != m_vtPendingHosts.end(); ++it)
        if (*it == strHost)
        {
            m_vtPendingHosts.erase(it);
            break;
        }
    // The first address recorded for a host is kept; a repeated answer does not change it.
    if (!m_mapResolved.count(strHost))
        m_mapResolved[strHost] = strIp;
    if (m_vtPendingHosts.empty())
    {
        m_bHostsResolved = 1;
        if (!m_bInFlight)
            RequestNextPortrait();
        return;
    }
    std::string host = Narrow(m_vtPendingHosts.front(), CP_UTF8, 255);
    ModuleHost()->SendMsg(MTC_UI_QUERY_PORTAIT_DOMAIN, reinterpret_cast<WPARAM>(host.c_str()), 0);
}

void CPicManager::FreeCache()
{
    for (auto& kv : m_mapCache)
        delete kv.second.pPicture;
    m_mapCache.clear();
}

// Back to the state of a new manager, apart from the default pictures. Service readiness is
// cleared too, so downloads wait for the next successful platform login. Picture files and stored
// stamps stay on disk.
void CPicManager::ClearPortraitCache()
{
    FreeCache();
    m_mapAddr.clear();
    m_vtPendingHosts.clear();
    m_mapResolved.clear();
    m_bInFlight = m_bServiceReady = m_bQueryStarted = m_bHostsResolved = 0;
}

// Forgets a user's portrait entirely: cached picture, file and stored stamp. GetUserPortrait then
// falls back to the default picture.
void CPicManager::UpdatePortraitFlag(const CUIString& strId)
{
    if (!SafeId(strId))
        return;
    auto it = m_mapCache.find(strId);
    if (it != m_mapCache.end())
    {
        delete it->second.pPicture;
        m_mapCache.erase(it);
    }
    CUIString strPath = PortraitPath(strId);
    if (FileExists(strPath))
        DeleteFileW(strPath);
    // A null value deletes the key, so any later stamp counts as newer.
    WritePrivateProfileStringW(kSection, strId, nullptr, PicFlagsIni());
}

// Keeps the old picture alive, so pointers already handed out stay valid until GetUserPortrait
// loads the replacement.
void CPicManager::MarkStale(const CUIString& strId)
{
    auto it = m_mapCache.find(strId);
    if (it != m_mapCache.end())
        it->second.bStale = 1;
}

void CPicManager::OnPlatformLoginRsp(void* p1, void*)
{
    if (p1 && ResultOf(p1) == ZQVMT_REST_OK)
    {
        m_bServiceReady = 1;
        // The SDK writes the downloads into the folder; on a first start
        // neither it nor the data folder exists yet.
        CUIString strDir = GetPicDir();
        // CreateDirectoryW makes one level at a time, so the parent comes first. Cutting four
        // characters assumes the path ends in a three-letter folder name and its separator.
        CreateDirectoryW(strDir.Left(strDir.GetLength() - 4), nullptr);
        CreateDirectoryW(strDir, nullptr);
        SetPortraitPathCmd(Narrow(strDir, CP_ACP, 260).c_str());
        return;
    }
    m_bServiceReady = 0;
}

void CPicManager::OnGetUserPortraitRsp(void* p1, void* p2)
{
    // A missing first body counts as success here; the second holds the original request and names
    // the user.
    if ((!p1 || ResultOf(p1) == ZQVMT_REST_OK) && p2)
    {
        const TZqvPortraitReq* pReq = static_cast<const TZqvPortraitReq*>(p2);
        std::string id8(pReq->achUserId, strnlen(pReq->achUserId, sizeof(pReq->achUserId)));
        CUIString strId = FromUtf8(id8.c_str(), id8.size() + 1);
        if (SafeId(strId))
        {
            // The entry is made stale and the stamp written before the notification, so a listener
            // that asks for the portrait in response gets the new file.
            MarkStale(strId);
            WritePicFlag(strId);
            SendPortraitNtf(id8);
        }
    }
    // Runs after failures as well; otherwise one failed download would end the chain for the
    // remaining users.
    RequestNextPortrait();
}

void CPicManager::OnModifyPortraitRsp(void* p1, void*)
{
    if (!p1 || ResultOf(p1) != ZQVMT_REST_OK)
    {
        ModuleHost()->SendMsg(MTC_UI_MODIFY_USER_PORTRAIT_NACK, reinterpret_cast<WPARAM>(p1), 0);
        return;
    }
    ModuleHost()->SendMsg(MTC_UI_MODIFY_USER_PORTRAIT_ACK, 0, 0);
    std::string own = ModuleHost()->GetSelfUserId();
    CUIString strOwn = FromUtf8(own.c_str(), own.size() + 1);
    if (!SafeId(strOwn))
        return;
    // Marking the entry stale and copying the clipped picture over the old file both precede the
    // notification, so that listeners reload the new portrait.
    MarkStale(strOwn);
    CopyFileW(GetPicDir() + L"clipheadphoto.bmp", PortraitPath(strOwn), FALSE);
    SendPortraitNtf(own);
}

void CPicManager::OnSelfPortraitReset(void* p1, void* p2)
{
    if (!p1 || ResultOf(p1) != ZQVMT_REST_OK)
    {
        ModuleHost()->SendMsg(MTC_UI_MODIFY_USER_PORTRAIT_NACK, reinterpret_cast<WPARAM>(p1),
                              reinterpret_cast<LPARAM>(p2));
        return;
    }
    std::string own = ModuleHost()->GetSelfUserId();
    CUIString strOwn = FromUtf8(own.c_str(), own.size() + 1);
    // Runs before the messages, so a listener that asks for the portrait in response gets the
    // default one.
    UpdatePortraitFlag(strOwn);
    // lParam 1 tells a reset from an ordinary change, which sends the same message with 0.
    ModuleHost()->SendMsg(MTC_UI_MODIFY_USER_PORTRAIT_ACK, reinterpret_cast<WPARAM>(p1), 1);
    if (SafeId(strOwn))
        SendPortraitNtf(own);
}

void CPicManager::HandleRecord(const uint8_t* pRecord)
{
    CUIString strId = FromUtf8(reinterpret_cast<const char*>(pRecord + ZQVMT_ACCOUNT_INFO_ID_AT),
                               ZQVMT_ACCOUNT_INFO_ID_LEN);
    CUIString strUrl = FromUtf8(reinterpret_cast<const char*>(pRecord + ZQVMT_ACCOUNT_INFO_PORTRAIT_AT),
                                ZQVMT_ACCOUNT_INFO_PORTRAIT_LEN);
    // The host is queued before the portrait is handled; an address with an unresolved name is
    // then recorded and requested once FinishPortraitQuery has emptied the list.
    NotePortraitHost(strUrl);
    UpdateUserPortrait(strId, strUrl);
}

void CPicManager::OnQueryUserInfoAck(void* p1, void* p2)
{
    if (!p1 || ResultOf(p1) != ZQVMT_REST_OK)
        return;
    // The count is the sender's word: only the records the body holds are read.
    uint32_t dwCount = 0, dwDeclared = 0;
    if (!ReadCount(p2, GetBodyLen2(), ZQVMT_ACCOUNT_INFO_SIZE, kMaxAnswerRecords, dwCount, dwDeclared))
        return;
    for (uint32_t i = 0; i < dwCount; ++i)
        HandleRecord(CountedRecord(p2, ZQVMT_ACCOUNT_INFO_SIZE, i));
}

void CPicManager::OnGetAccountInfoAck(void* p1, void* p2)
{
    // The length is checked because HandleRecord reads at fixed offsets and knows nothing of the
    // body's size.
    if (p1 && ResultOf(p1) == ZQVMT_REST_OK && p2 && GetBodyLen2() >= ZQVMT_ACCOUNT_INFO_SIZE)
        HandleRecord(static_cast<const uint8_t*>(p2));
}

namespace
{
struct TDepartmentJob
{
    int nDepartmentId;
    HWND hNotify;
};

// (id, address) pairs department jobs left for the UI thread; process-wide,
// so that a job never touches a module that may be gone.
struct TQueuedPortraits
{
    CUICriticalSection lock;
    std::vector<std::pair<CUIString, CUIString>> vt;
};

TQueuedPortraits& Queued()
{
    // Built on first use, whichever thread gets there first, and kept for the life of the process.
    static TQueuedPortraits s_queued;
    return s_queued;
}

typedef BOOL(WINAPI* PFN_QueueUserWorkItem)(LPTHREAD_START_ROUTINE, PVOID, ULONG);

// Returns the lock shared by the department jobs, or null if it could not be set up. The static
// flag makes the setup run once.
CRITICAL_SECTION* JobLock()
{
    static CRITICAL_SECTION s_cs;
    static bool s_bInit = [] { return InitializeCriticalSectionAndSpinCount(&s_cs, 0x80000400) != FALSE; }();
    return s_bInit ? &s_cs : nullptr;
}
}

// Starts a department lookup on a thread-pool thread and returns 1, or 0 if nothing was started.
// The check of JobLock here lets the job use the lock without testing it again.
int CPicManager::QueueWorkItem(int nDepartmentId)
{
    static PFN_QueueUserWorkItem s_pfn = reinterpret_cast<PFN_QueueUserWorkItem>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "QueueUserWorkItem")));
    if (!s_pfn || !JobLock())
        return 0;
    // The dispatch window is read now, on the calling side, and travels with the job. Once queued,
    // the job record belongs to the worker, which deletes it.
    TDepartmentJob* pJob = new TDepartmentJob{nDepartmentId, ModuleHost()->GetDispatchWnd()};
    if (!s_pfn(&CPicManager::RunDepartmentPortraitJob, pJob, 0))
    {
        delete pJob;
        return 0;
    }
    return 1;
}

// Works without a manager object, so it may outlast one. The lock lets one lookup run at a time;
// department 0 finds nothing, and without a window to notify the result is dropped.
unsigned long __stdcall CPicManager::RunDepartmentPortraitJob(void* pParam)
{
    TDepartmentJob* pJob = static_cast<TDepartmentJob*>(pParam);
    CRITICAL_SECTION* pLock = JobLock();
    EnterCriticalSection(pLock);
    std::vector<std::pair<CUIString, CUIString>> vtMembers;
    // Tests name their own source; else the organisation store through the host.
    bool bFound = false;
    if (pJob->nDepartmentId)
        bFound = g_pfnDepartment ? g_pfnDepartment(pJob->nDepartmentId, vtMembers)
                                 : ModuleHost()->GetDepartmentMembers(pJob->nDepartmentId, vtMembers);
    if (bFound && pJob->hNotify)
    {
        // The maps belong to the UI thread: the pairs wait there for the dispatch window.
        TQueuedPortraits& q = Queued();
        q.lock.Lock();
        q.vt.insert(q.vt.end(), vtMembers.begin(), vtMembers.end());
        q.lock.Unlock();
        // Posted rather than sent, so the worker does not wait for the UI thread while it still
        // holds the job lock.
        PostMessageW(pJob->hNotify, WM_VERADE_INTERNAL, VERADE_EVT_PORTRAITS_QUEUED, 0);
    }
    LeaveCriticalSection(pLock);
    delete pJob;
    return 0;
}

void CPicManager::OnPortraitsQueued(void*, void*)
{
    std::vector<std::pair<CUIString, CUIString>> vt;
    TQueuedPortraits& q = Queued();
    q.lock.Lock();
    // The swap takes all waiting pairs and leaves the queue empty, so the lock is held briefly and
    // the updates run outside it. If two jobs finish before this runs, the first message handles
    // both lists and the second finds nothing.
    vt.swap(q.vt);
    q.lock.Unlock();
    for (const auto& kv : vt)
        UpdateUserPortrait(kv.first, kv.second);
}
