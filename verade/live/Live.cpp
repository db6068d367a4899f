/*
 * Turns the SDK's recording-server events into login state, permissions, room and recording lists,
 * a web token and UI notices. SetVRSCfg stores the configuration and ApplyVRSCfg sends it; the
 * answers come back as events to the handlers that RegisterEvents binds. An authorisation id that
 * grants both rights requests the live rooms, whose batches pile up until the closing notice is
 * passed to the UI. Error 47 from a login or a list leads through ReapplyAfterError back to
 * ApplyVRSCfg, at once or by timer. The refresh calls empty their lists first because batches only
 * append.
 */
#include "live/Live.h"

#include <windows.h>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include "ZqvMtMedia.h"
#include "conf/ConfLog.h"
#include "log/LogWriter.h"
#include "media/IMediaHost.h"
#include "media/MediaBody.h"

namespace
{
// Notices for the UI. The login failure carries the error code in wParam and the authorisation
// failure carries the authorisation id; the others are sent with 0.
const unsigned short kLiveUiLoginFailed = 12118;
const unsigned short kLiveUiLogout = 12119;
const unsigned short kLiveUiAuthFailed = 12120;
const unsigned short kLiveUiLoginSuccess = 12121;
const unsigned short kLiveUiListFailed = 12122;
const unsigned short kLiveUiListSucceed = 12123;
const unsigned short kLiveUiListTimeOut = 12124;
const unsigned short kLiveUiVodSucceed = 12125;
const unsigned short kLiveUiVodFailed = 12126;
const unsigned short kLiveUiVodTimeOut = 12127;

// The one error code answered by applying the stored configuration again; other codes are only
// reported.
const uint32_t kErrRelogin = 47;
const DWORD kReapplyGapMs = 60000;

DWORD SystemTicks()
{
    return GetTickCount();
}
// One tick source for the whole process, so replacing it affects every CLive object.
CLive::PFN_Ticks g_pfnTicks = &SystemTicks;

void LiveLogF(const wchar_t* pszFormat, ...)
{
    wchar_t sz[1024];
    va_list args;
    va_start(args, pszFormat);
    // _vsnwprintf writes no terminator when the text fills the 1023 characters it may use, so the
    // last element is set by hand below; longer text is cut there.
    _vsnwprintf(sz, 1023, pszFormat, args);
    va_end(args);
    sz[1023] = L'\0';
    WriteLiveLog(sz);
}

void VodLogF(const wchar_t* pszFormat, ...)
{
    wchar_t sz[1024];
    va_list args;
    va_start(args, pszFormat);
    _vsnwprintf(sz, 1023, pszFormat, args);
    va_end(args);
    sz[1023] = L'\0';
    WriteVodPlayLog(sz);
}

// Reads a 32-bit value at byte dwAt of an event body. A null body, or a known length that ends
// before the value, gives 0: reading at offset 4 needs at least 8 bytes. memcpy is used because
// the body need not be aligned.
uint32_t Word(const void* p, uint32_t dwLen, uint32_t dwAt = 0)
{
    uint32_t v = 0;
    if (p && (dwLen == 0 || dwLen >= dwAt + 4))
        memcpy(&v, static_cast<const uint8_t*>(p) + dwAt, 4);
    return v;
}

// Appends the batch's first count entries the keep rule takes; the count is
// cut to what the batch holds.
template <class T, size_t N, class Keep>
void AppendBatch(std::vector<T>& list, T (&at)[N], uint32_t dwCount, Keep keep)
{
    // N is deduced from the array itself, so a count of 5000 for a 50-entry batch reads 50
    // entries. The keep rule gets a writable entry and can terminate its strings before push_back
    // copies it.
    if (dwCount > N)
        dwCount = N;
    for (uint32_t i = 0; i < dwCount; ++i)
        if (keep(at[i]))
            list.push_back(at[i]);
}
}

void CLive::SetTickSource(PFN_Ticks pfn)
{
    // Null restores the system clock.
    g_pfnTicks = pfn ? pfn : &SystemTicks;
}

CLive::CLive()
    : m_bVodLoginNtf(0), m_bVodAuthNtf(0), m_bVodLoginSuccess(0), m_bLivePermission(0), m_bVodPermission(0),
      m_dwLastReapply(0), m_bReapplyPending(0)
{
    memset(&m_tVrsCfg, 0, sizeof(m_tVrsCfg));
    memset(m_achSsoToken, 0, sizeof(m_achSsoToken));
    ResetVodState();
    RegisterEvents();
}

CLive::~CLive()
{
    // SecureZeroMemory, unlike a plain memset on memory about to be released, is not optimised
    // away, so the password and the token do not linger in the heap.
    SecureZeroMemory(&m_tVrsCfg, sizeof(m_tVrsCfg));
    SecureZeroMemory(m_achSsoToken, sizeof(m_achSsoToken));
}

// Wipes the stored configuration as well, so it suits construction but not a new login, which
// still has to send that configuration. The two VOD lists are left as they are.
void CLive::ResetVodState()
{
    m_vtLiveRoomList.clear();
    m_bVodLoginNtf = m_bVodAuthNtf = m_bVodLoginSuccess = m_bLivePermission = m_bVodPermission = 0;
    SecureZeroMemory(m_achSsoToken, sizeof(m_achSsoToken));
    SecureZeroMemory(&m_tVrsCfg, sizeof(m_tVrsCfg));
}

void CLive::RegisterEvents()
{
    Register(EV_ZQVMT_VOD_LOGIN_NTF, &CLive::OnVodLoginNtf);
    Register(EV_ZQVMT_VOD_AUTH_NTF, &CLive::OnVodAuthorizationNtf);
    Register(EV_ZQVMT_VOD_LOGOUT_NTF, &CLive::OnVodLogoutNtf);
    Register(EV_ZQVMT_VOD_ROOM_LIST_NTF, &CLive::OnVodGetRoomListInfoNtf);
    Register(EV_ZQVMT_VOD_ROOM_LIST_FIN_NTF, &CLive::OnVodGetRoomListInfoFinNtf);
    Register(EV_ZQVMT_VOD_PLAY_LIST_NTF, &CLive::OnVodGetVodPlayListInfoNtf);
    Register(EV_ZQVMT_VOD_PLAY_DETAIL_NTF, &CLive::OnVodGetVodPlayDetailInfoNtf);
    Register(EV_ZQVMT_VOD_PLAY_LIST_FIN_NTF, &CLive::OnVodGetVodPlayListInfoFinNtf);
    Register(EV_ZQVMT_VOD_REQ_TIMEOUT_NTF, &CLive::OnVodReqTimeOutNtf);
    Register(EV_ZQVMT_VOD_SSO_TOKEN_NTF, &CLive::OnVodSsoTokenNtf);
    Register(LIVE_TIMER_REAPPLY, &CLive::OnReapplyTimer);
}

void CLive::Send(unsigned short wId, WPARAM wParam)
{
    // Without a media host the notice is dropped.
    if (IMediaHost* p = GetMediaHost())
        p->SendUiMsg(wId, wParam, 0);
}

uint32_t CLive::ClearVRSCfg()
{
    // The record holds the account's password: it goes with the log-out.
    SecureZeroMemory(&m_tVrsCfg, sizeof(m_tVrsCfg));
    SecureZeroMemory(m_achSsoToken, sizeof(m_achSsoToken));
    // Cancels a waiting re-login; otherwise the timer would apply the wiped record once more. The
    // flag also covers a timer event that arrives after KillTimer, since OnReapplyTimer checks it.
    m_bReapplyPending = 0;
    if (IMediaHost* p = GetMediaHost())
        p->KillTimer(LIVE_TIMER_REAPPLY);
    // A zeroed record, with dwEnable 0, tells the SDK to log out.
    TVrsSvrCfg tOff = {};
    return ZqvMt_CFGSetVRSCfgCmd(&tOff, ZQVMT_SESSION);
}

uint32_t CLive::ApplyVRSCfg()
{
    // The resets are written out because ResetVodState would also wipe m_tVrsCfg, which is sent
    // below.
    m_vtLiveRoomList.clear();
    m_bVodLoginNtf = m_bVodAuthNtf = m_bVodLoginSuccess = m_bLivePermission = m_bVodPermission = 0;
    SecureZeroMemory(m_achSsoToken, sizeof(m_achSsoToken));
    m_dwLastReapply = g_pfnTicks();
    // In m_dwLastReapply, 0 means that no attempt has been made, so a tick count of exactly 0 is
    // stored as 1.
    if (!m_dwLastReapply)
        m_dwLastReapply = 1;
    return ZqvMt_CFGSetVRSCfgCmd(&m_tVrsCfg, ZQVMT_SESSION);
}

uint32_t CLive::SetVRSCfg(const TVrsSvrCfg* ptCfg)
{
    if (ptCfg)
        memcpy(&m_tVrsCfg, ptCfg, sizeof(m_tVrsCfg));
    else
        SecureZeroMemory(&m_tVrsCfg, sizeof(m_tVrsCfg));
    m_dwLastReapply = 0;
    return ApplyVRSCfg();
}

void CLive::ReapplyAfterError()
{
    DWORD dwNow = g_pfnTicks();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 it
    // gives 512 ms. With the last attempt at 1000 and now at 6000, 5000 ms have passed and the
    // timer below gets the remaining 55000.
    DWORD dwSince = dwNow - m_dwLastReapply;
    if (!m_dwLastReapply || dwSince >= kReapplyGapMs)
    {
        ApplyVRSCfg();
        return;
    }
    // One waiting timer serves every further 47, so a burst of failing replies does not set it
    // again.
    if (m_bReapplyPending)
        return;
    m_bReapplyPending = 1;
    LiveLogF(L"[CLive::ReapplyAfterError] logging in again in %u ms", kReapplyGapMs - dwSince);
    if (IMediaHost* p = GetMediaHost())
        p->SetTimer(LIVE_TIMER_REAPPLY, kReapplyGapMs - dwSince);
}

void CLive::OnReapplyTimer(void*, void*)
{
    if (IMediaHost* p = GetMediaHost())
        p->KillTimer(LIVE_TIMER_REAPPLY);
    if (!m_bReapplyPending)
        return;
    // Cleared before applying, because while it is set a later 47 inside the gap would return
    // without starting a timer.
    m_bReapplyPending = 0;
    ApplyVRSCfg();
}

uint32_t CLive::RefreshLiveList()
{
    LiveLogF(L"[CLive::RefreshLiveList].");
    // The list is emptied in place, so a pointer from GetLiveRoomList sees it empty until the
    // batches arrive.
    m_vtLiveRoomList.clear();
    return ZqvMt_VodVrsGetRoomListInfoCmd(ZQVMT_SESSION);
}

uint32_t CLive::RefreshVodPlayList()
{
    VodLogF(L"[CLive::RefreshVodPlayList]刷新点播列表");
    // The programmes belong to the rooms: both lists are read anew.
    m_vtVodRoomList.clear();
    m_vtVodProgramList.clear();
    uint8_t abyQuery[160] = {0};
    const uint32_t one = 1, two = 2;
    memcpy(abyQuery, &one, 4);
    memcpy(abyQuery + 144, &two, 4);
    memcpy(abyQuery + 156, &two, 4);
    return ZqvMt_VodVrsGetPrgsInfoCmd(abyQuery, ZQVMT_SESSION);
}

void CLive::OnVodLoginNtf(void* pBody1, void*)
{
    const uint32_t dwErr = Word(pBody1, CDispEvent::GetBodyLen1());
    // Records that an answer has come, whether good or bad; m_bVodLoginSuccess tells which.
    m_bVodLoginNtf = 1;
    LiveLogF(L"[CLive::OnVodLoginNtf] dwErrID = %d.", dwErr);
    if (dwErr != 0)
    {
        m_bVodLoginSuccess = 0;
        // An immediate re-login resets the flags set above, so IsVodLogin reads 0 again until the
        // next answer. The UI hears of the failure in either case.
        if (dwErr == kErrRelogin)
            ReapplyAfterError();
        Send(kLiveUiLoginFailed, dwErr);
        return;
    }
    m_bVodLoginSuccess = 1;
    TVrsSvrCfg t = {};
    ZqvMt_CFGGetVRSSvrCfg(&t, ZQVMT_SESSION);
    CUIString s;
    // Both 0 and 0xFFFFFFFF count as no address, and the server's name is used instead. The
    // address is in network order, so its bytes are printed as they lie in memory.
    if (t.dwIp != 0 && t.dwIp != 0xFFFFFFFF)
    {
        const unsigned char* b = reinterpret_cast<const unsigned char*>(&t.dwIp);
        wchar_t sz[20];
        swprintf(sz, 20, L"%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
        s = sz;
    }
    else
        s = ConfFromUtf8(t.achAddr, sizeof(t.achAddr));
    // The port is added only to a non-empty address, so a bare ":8080" is not produced.
    if (!s.IsEmpty() && t.dwPort != 0)
    {
        wchar_t sz[16];
        swprintf(sz, 16, L":%d", static_cast<int>(t.dwPort));
        s += sz;
    }
    m_strVrsSvrAddr = s;
    // The SDK's record includes the password.
    SecureZeroMemory(&t, sizeof(t));
}

void CLive::OnVodAuthorizationNtf(void* pBody1, void*)
{
    const uint32_t dwAuth = Word(pBody1, CDispEvent::GetBodyLen1());
    m_bVodAuthNtf = 1;
    LiveLogF(L"[CLive::OnVodAuthorizationNtf] dwAuthID = %d.", dwAuth);
    // Rights add up: id 3 followed by id 5 leaves both set, yet only 6 or 7 reports success and
    // requests the rooms. Ids 0 and 1 withdraw both rights, and an unknown id changes nothing.
    switch (dwAuth)
    {
    case 0:
    case 1:
        m_bLivePermission = m_bVodPermission = 0;
        Send(kLiveUiAuthFailed, dwAuth);
        break;
    case 2:
    case 3:
        m_bLivePermission = 1;
        break;
    case 4:
    case 5:
        m_bVodPermission = 1;
        break;
    case 6:
    case 7:
        m_bLivePermission = m_bVodPermission = 1;
        Send(kLiveUiLoginSuccess);
        ZqvMt_VodVrsGetRoomListInfoCmd(ZQVMT_SESSION);
        break;
    default:
        break;
    }
}

void CLive::OnVodLogoutNtf(void*, void*)
{
    m_bVodLoginNtf = 0;
    LiveLogF(L"[CLive::OnVodLogoutNtf]");
    Send(kLiveUiLogout);
}

void CLive::OnVodGetRoomListInfoNtf(void* pBody1, void* pBody2)
{
    const uint32_t dwErr = Word(pBody1, CDispEvent::GetBodyLen1());
    LiveLogF(L"[CLive::OnVodGetRoomListInfoNtf] dwErrID = %d.", dwErr);
    // Error 47 is retried without telling the UI that the list failed.
    if (dwErr == kErrRelogin)
    {
        ReapplyAfterError();
        return;
    }
    if (dwErr != 0)
    {
        Send(kLiveUiListFailed);
        return;
    }
    if (!media::BodyFits(pBody2, CDispEvent::GetBodyLen2(), sizeof(TLiveRoomBatch)))
        return;
    // Works on a copy, because the keep rule writes terminators into the entries and the SDK's
    // body should stay untouched. Entries without a path are dropped, whatever their name.
    TLiveRoomBatch* pBatch = new TLiveRoomBatch;
    memcpy(pBatch, pBody2, sizeof(*pBatch));
    AppendBatch(m_vtLiveRoomList, pBatch->at, pBatch->dwCount, [](TLiveRoomInfo& r) {
        r.achName[sizeof(r.achName) - 1] = '\0';
        r.achPath[sizeof(r.achPath) - 1] = '\0';
        return r.achPath[0] != '\0';
    });
    delete pBatch;
}

void CLive::OnVodGetRoomListInfoFinNtf(void* pBody1, void*)
{
    const uint32_t dwErr = Word(pBody1, CDispEvent::GetBodyLen1());
    LiveLogF(L"[CLive::OnVodGetRoomListInfoFinNtf] dwErrID = %d.", dwErr);
    Send(dwErr ? kLiveUiListFailed : kLiveUiListSucceed);
}

// A VOD body starts with an error flag, and the code compared with 47 is the second word. Errors
// are handled before the size check, so an error body shorter than a full batch still counts.
template <class Batch, class Entry, class Keep>
void CLive::TakeVodBatch(void* pBody, std::vector<Entry>& list, Keep keep)
{
    const uint32_t dwLen = CDispEvent::GetBodyLen1();
    if (!pBody)
        return;
    if (Word(pBody, dwLen) != 0)
    {
        if (Word(pBody, dwLen, 4) == kErrRelogin)
            ReapplyAfterError();
        else
            Send(kLiveUiVodFailed);
        return;
    }
    if (!media::BodyFits(pBody, dwLen, sizeof(Batch)))
        return;
    Batch* pBatch = new Batch;
    memcpy(pBatch, pBody, sizeof(*pBatch));
    AppendBatch(list, pBatch->at, pBatch->dwCount, keep);
    delete pBatch;
}

void CLive::OnVodGetVodPlayListInfoNtf(void* pBody1, void*)
{
    VodLogF(L"[CLine::OnVodGetVodPlayListInfoNtf]dwErrID = %d", Word(pBody1, CDispEvent::GetBodyLen1()));
    TakeVodBatch<TVodRoomBatch>(pBody1, m_vtVodRoomList, [](TVodRoomInfo& r) {
        r.achName[sizeof(r.achName) - 1] = '\0';
        r.achDescription[sizeof(r.achDescription) - 1] = '\0';
        r.achSecondText[sizeof(r.achSecondText) - 1] = '\0';
        r.achPath[sizeof(r.achPath) - 1] = '\0';
        return r.achPath[0] != '\0';
    });
}

void CLive::OnVodGetVodPlayDetailInfoNtf(void* pBody1, void*)
{
    VodLogF(L"[CLive::OnVodGetVodPlayDetailInfoNtf] dwSucceeID = %d", Word(pBody1, CDispEvent::GetBodyLen1()));
    TakeVodBatch<TVodProgramBatch>(pBody1, m_vtVodProgramList, [](TVodProgramInfo& r) {
        r.achLabel[sizeof(r.achLabel) - 1] = '\0';
        return r.nVodNo != 0;
    });
}

void CLive::OnVodGetVodPlayListInfoFinNtf(void*, void*)
{
    VodLogF(L"[CLive::OnVodGetVodPlayListInfoFinNtf]");
    Send(kLiveUiVodSucceed);
}

void CLive::OnVodReqTimeOutNtf(void* pBody1, void*)
{
    if (!media::BodyFits(pBody1, CDispEvent::GetBodyLen1(), 1))
        return;
    uint8_t by = *static_cast<const uint8_t*>(pBody1);
    // The byte names the request that timed out: 2 the live rooms, 4 the VOD lists. Other values
    // are ignored.
    if (by == 2)
        Send(kLiveUiListTimeOut);
    else if (by == 4)
        Send(kLiveUiVodTimeOut);
}

void CLive::OnVodSsoTokenNtf(void* pBody1, void*)
{
    // Wiped first, so a notice without a body removes the old token and a shorter token leaves no
    // tail of the longer one.
    SecureZeroMemory(m_achSsoToken, sizeof(m_achSsoToken));
    if (!pBody1)
        return;
    const uint32_t dwLen = CDispEvent::GetBodyLen1();
    size_t n = dwLen && dwLen < sizeof(m_achSsoToken) ? dwLen : sizeof(m_achSsoToken);
    memcpy(m_achSsoToken, pBody1, n);
    m_achSsoToken[sizeof(m_achSsoToken) - 1] = '\0';
}
