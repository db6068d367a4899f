/*
 * Forwards access-server and platform requests to the SDK and handles their answers as events
 * registered in the constructor. A meeting notice starts a chain: OnMeetingNtf asks for each
 * notice by id, OnGetNotifyByIdRsp picks the follow-up by notice type, and the meeting,
 * regular-meeting or room answer goes to the UI through Notice. Failed meeting and regular-meeting
 * queries are repeated by timers on the dispatch window, using ids kept in members. The login
 * record and the pending password change are kept so that an accepted change can be written into
 * the login record.
 */
#include "modules/MtcPivra.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "Tarsk.h"
#include "log/LogWriter.h"
#include "modules/ModuleHost.h"
#include "system/MtcPaths.h"

namespace
{
enum : unsigned short
{
    MTC_UI_GET_PLATFORM_ACCOUNT_TOKEN_NACK = 12285,
    MTC_UI_SET_PLATFORM_ACCOUNT_ACK = 12286,
    MTC_UI_LOGIN_PLATFORM_API_ACK = 12289,
    MTC_UI_LOGIN_PLATFORM_API_NACK = 12290,
    MTC_UI_MODIFY_PWD_ACK = 12309,
    MTC_UI_MODIFY_PWD_NACK = 12310,
    MTC_UI_FIND_PWD_ACK = 12311,
    MTC_UI_FIND_PWD_NACK = 12312,
    MTC_UI_GET_REGULAR_CONF_INFO_ACK = 12320,
    MTC_UI_GET_NOTIFY_BY_ID_ACK = 12321,
    MTc_UI_GET_MEETING_INFO_ACK = 12322,
    MTC_UI_GET_ROOM_INFO_ACK = 12323,
    MTC_UI_GET_PARTICIPANTS_ACK = 12324,
    MTC_UI_DEFAULT_MEETING_SHOW = 12325,
};

const uint32_t kRoomOk = 0;

// Copies the header from the start of an answer body, so each body passed in must begin with a
// TZqvRestHeader. Null gives 0, which is why the handlers test the pointer themselves before they
// compare the result.
uint32_t ErrorId(const void* p)
{
    TZqvRestHeader h;
    if (!p)
        return 0;
    memcpy(&h, p, sizeof(h));
    return h.dwErrorID;
}

std::wstring Wide(const char* p, size_t n)
{
    // strnlen bounds the read, so a fixed SDK field that fills its whole array needs no
    // terminator.
    std::string s(p, strnlen(p, n));
    int len = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
    // The length counts the terminator: "abc" gives 4, so the string gets 3 characters and the
    // second call writes its closing zero into the string's own terminator slot. A failed
    // conversion gives 0 and an empty string.
    std::wstring w(len > 1 ? len - 1 : 0, L'\0');
    if (len > 1)
        MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, &w[0], len);
    return w;
}

void ConfLogF(const wchar_t* pszFormat, ...)
{
    wchar_t sz[512];
    va_list args;
    va_start(args, pszFormat);
    _vsnwprintf(sz, 511, pszFormat, args);
    va_end(args);
    // _vsnwprintf leaves the buffer unterminated when the text is cut, so long messages end here
    // at 511 characters.
    sz[511] = 0;
    WriteConfLog(sz);
}

// Copies at most nDst - 1 bytes over a zeroed target: with nDst 8 and a source of 10 characters, 7
// are copied and the eighth byte stays zero. nDst must be at least 1, or the subtraction wraps.
void CopyBounded(char* dst, size_t nDst, const char* src, size_t nSrc)
{
    memset(dst, 0, nDst);
    size_t n = strnlen(src, nSrc);
    memcpy(dst, src, n < nDst - 1 ? n : nDst - 1);
}
}

CMtcPivra::CMtcPivra() : m_nMeetingRetries(kRetries), m_nRegularRetries(kRetries)
{
    memset(&m_tTokenRsp, 0, sizeof(m_tTokenRsp));
    // Gives the flags, ids and records their first values before any handler is registered that
    // could read them.
    ResetApsState();
    Register(EV_ZQVMT_PLATFORM_TOKEN_RSP, &CMtcPivra::OnPlatformTokenRsp);
    Register(EV_ZQVMT_UPDATE_PASSWORD_RSP, &CMtcPivra::OnUpdatePasswordRsp);
    Register(EV_ZQVMT_PASSWORD_BY_MAIL_RSP, &CMtcPivra::OnPasswordByMailRsp);
    Register(EV_ZQVMT_PLATFORM_API_LOGIN_RSP, &CMtcPivra::OnPlatformApiLoginRsp);
    Register(EV_ZQVMT_MEETING_NOTICE_NTF, &CMtcPivra::OnMeetingNtf);
    Register(EV_ZQVMT_NOTIFY_BY_ID_RSP, &CMtcPivra::OnGetNotifyByIdRsp);
    Register(EV_ZQVMT_MEETING_INFO_RSP, &CMtcPivra::OnGetMeetingInfoRsp);
    Register(EV_ZQVMT_ROOM_INFO_RSP, &CMtcPivra::OnGetRoomInfoRsp);
    Register(EV_ZQVMT_PARTICIPANTS_RSP, &CMtcPivra::OnGetParticipantsRsp);
    Register(EV_ZQVMT_REGULAR_INFO_RSP, &CMtcPivra::OnGetRegularRsp);
    Register(VERADE_TIMER_MEETING_RETRY, &CMtcPivra::OnRetryTimer);
    Register(VERADE_TIMER_REGULAR_RETRY, &CMtcPivra::OnRetryTimer);
}

CMtcPivra::~CMtcPivra()
{
    // The timers belong to the dispatch window, not to this object, so they must be stopped here
    // or they would go on firing after it is gone. The module host must therefore still exist at
    // this point.
    HWND hWnd = ModuleHost()->GetDispatchWnd();
    if (hWnd)
    {
        KillTimer(hWnd, VERADE_TIMER_MEETING_RETRY);
        KillTimer(hWnd, VERADE_TIMER_REGULAR_RETRY);
    }
    // SecureZeroMemory is used because an ordinary memset before the end of an object's life may
    // be optimised away, leaving the passwords in memory.
    SecureZeroMemory(&m_tLoginInfo, sizeof(m_tLoginInfo));
    SecureZeroMemory(&m_tPwdReq, sizeof(m_tPwdReq));
}

// Returns the session state to that of a fresh object: logged out, no ids, notices shown,
// credentials wiped. The retry counters and the last token answer are not touched, and running
// retry timers are not stopped.
void CMtcPivra::ResetApsState()
{
    m_bApiLoggedIn = 0;
    m_dwMeetingId = m_dwRegularId = m_dwRoomId = 0;
    m_nNoticeType = 0;
    m_bShowMeetingPop = 1;
    SecureZeroMemory(&m_tLoginInfo, sizeof(m_tLoginInfo));
    SecureZeroMemory(&m_tPwdReq, sizeof(m_tPwdReq));
    memset(&m_tNoticeList, 0, sizeof(m_tNoticeList));
}

uint32_t CMtcPivra::SetXAPListCfgCmd(const TZqvXapList* ptList)
{
    return ZqvMt_CFGSetXAPListCfgCmd(ptList, 1);
}

uint32_t CMtcPivra::LoginAps(const TZqvApsLoginInfo* ptInfo)
{
    WriteLoginLog(L"[CMtcPivra::LoginAps] begin LoginAps.\n");
    if (!ptInfo)
        return 1;
    // The record is kept because GetApsPassword hands out its password and OnUpdatePasswordRsp
    // later replaces it. The SDK call below is given this copy.
    memcpy(&m_tLoginInfo, ptInfo, sizeof(m_tLoginInfo));
    ZqvMt_CFGSetLoginPlatformSrvCfgCmd(1, 1);
    return ZqvMt_LoginApsServerCmd(m_tLoginInfo, 1);
}

uint32_t CMtcPivra::unRegAps()
{
    WriteLoginLog(L"[CMtcPivra::unRegAps] unreg aps.\n");
    return ZqvMt_LogoutApsServerCmd(1);
}

uint32_t CMtcPivra::LogoutApsServerCmd()
{
    return ZqvMt_LogoutApsServerCmd(1);
}

uint32_t CMtcPivra::GetPlatformAccountToken(const char* pszApiIp)
{
    WriteLoginLog(L"[CMtcPivra::GetPlatformAccountToken] 获得平台API的accountToken");
    return ZqvMt_MGRestGetPlatformAccountTokenReq(pszApiIp, 1);
}

// Keeps the request until the answer arrives, since OnUpdatePasswordRsp takes the new password
// from it. Returns 0 without asking the SDK when the platform API login has not succeeded or the
// request is null.
int CMtcPivra::UpdatePassword(const TZqvUpdatePasswordReq* ptReq)
{
    if (!m_bApiLoggedIn)
    {
        WriteChatLog(L"[CMtcPivra::UpdatePassword]平台API未登录成功，不能使用此功能。");
        return 0;
    }
    if (!ptReq)
        return 0;
    memcpy(&m_tPwdReq, ptReq, sizeof(m_tPwdReq));
    // The SDK's fields may come unterminated; the kept copy never is.
    m_tPwdReq.achNewPassword[sizeof(m_tPwdReq.achNewPassword) - 1] = '\0';
    return static_cast<int>(ZqvMt_UpdatePasswordReq(&m_tPwdReq, 1));
}

uint32_t CMtcPivra::LoginPlatformAPIReq(const TZqvApiLoginInfo* ptReq)
{
    return ZqvMt_LoginPlatformAPIReq(ptReq, 1);
}

uint32_t CMtcPivra::PassWordByMailReq(const char* pszMail)
{
    return ZqvMt_PassWordByMailReq(pszMail, 1);
}

uint32_t CMtcPivra::GetNotifyByIdReq(uint32_t dwId)
{
    return ZqvMt_MGRestGetNotifyByIdReq(dwId, 1);
}

uint32_t CMtcPivra::GetMeetingInfo(const uint32_t* pdwId)
{
    // Remembered so that OnRetryTimer can repeat the query; a null pointer asks for id 0.
    m_dwMeetingId = pdwId ? *pdwId : 0;
    TarskPrintf(TRUE, FALSE, "[CMtcPivra::GetMeetingInfo] begin.");
    return ZqvMt_MGRestGetMeetingInfoReq(m_dwMeetingId, 1);
}

uint32_t CMtcPivra::GetRoomInfo(const uint32_t* pdwId)
{
    TarskPrintf(TRUE, FALSE, "[CMtcPivra::GetRoomInfo] begin.");
    return ZqvMt_MGRestGetRoomInfoReq(pdwId ? *pdwId : 0, 1);
}

uint32_t CMtcPivra::GetRegularInfoCmd(uint32_t dwId)
{
    TarskPrintf(TRUE, FALSE, "[CMtcPivra::GetRegularInfoCmd] begin id = %d.", static_cast<int>(dwId));
    return ZqvMt_MGRestGetRegularReq(dwId, 1);
}

// Sends a UI message and, for ids 12320 to 12325, first forgets the meeting id, because these
// messages close a notice's query. The test is a plain range check, so a new message numbered
// inside that range would clear the id as well.
void CMtcPivra::Notice(unsigned short wId, WPARAM wParam, LPARAM lParam)
{
    if (wId >= MTC_UI_GET_REGULAR_CONF_INFO_ACK && wId <= MTC_UI_DEFAULT_MEETING_SHOW)
        m_dwMeetingId = 0;
    ModuleHost()->SendMsg(wId, wParam, lParam);
}

void CMtcPivra::OnPlatformTokenRsp(void* p1, void*)
{
    if (!p1)
        return;
    // Copied into a member because the failure message passes its address on to the UI.
    memcpy(&m_tTokenRsp, p1, sizeof(m_tTokenRsp));
    if (m_tTokenRsp.tHeader.dwErrorID == ZQVMT_REST_OK)
        ModuleHost()->SendMsg(MTC_UI_SET_PLATFORM_ACCOUNT_ACK, 0, 0);
    else
        ModuleHost()->SendMsg(MTC_UI_GET_PLATFORM_ACCOUNT_TOKEN_NACK, reinterpret_cast<WPARAM>(&m_tTokenRsp), 0);
}

void CMtcPivra::OnUpdatePasswordRsp(void* p1, void*)
{
    // An accepted change needs a pending new password too; with an empty one the answer is
    // reported as a failure, so the login password is never overwritten by an empty string.
    if (p1 && ErrorId(p1) == ZQVMT_REST_OK && m_tPwdReq.achNewPassword[0])
    {
        CopyBounded(m_tLoginInfo.achPassword, sizeof(m_tLoginInfo.achPassword), m_tPwdReq.achNewPassword,
                    sizeof(m_tPwdReq.achNewPassword));
        ModuleHost()->SendMsg(MTC_UI_MODIFY_PWD_ACK, 0, 0);
        return;
    }
    // A refused change is wiped, so GetNewPassword returns an empty string afterwards. After
    // success the pending request stays readable.
    SecureZeroMemory(&m_tPwdReq, sizeof(m_tPwdReq));
    ModuleHost()->SendMsg(MTC_UI_MODIFY_PWD_NACK, reinterpret_cast<WPARAM>(p1), 0);
}

void CMtcPivra::OnPasswordByMailRsp(void* p1, void*)
{
    ModuleHost()->SendMsg(p1 && ErrorId(p1) == ZQVMT_REST_OK ? MTC_UI_FIND_PWD_ACK : MTC_UI_FIND_PWD_NACK,
                          reinterpret_cast<WPARAM>(p1), 0);
}

void CMtcPivra::OnPlatformApiLoginRsp(void* p1, void* p2)
{
    if (p1 && ErrorId(p1) == ZQVMT_REST_OK)
    {
        m_bApiLoggedIn = 1;
        // The second body goes to the UI unchanged; the flag set above is what UpdatePassword
        // checks.
        ModuleHost()->SendMsg(MTC_UI_LOGIN_PLATFORM_API_ACK, reinterpret_cast<WPARAM>(p2), 0);
        return;
    }
    ModuleHost()->SendMsg(MTC_UI_LOGIN_PLATFORM_API_NACK, 0, 0);
}

// Entry point for pushed notices. They are dropped while the pop-up flag is off, for satelliteVL
// accounts, and when the body is null; otherwise each entry leads to one query by id, answered in
// OnGetNotifyByIdRsp.
void CMtcPivra::OnMeetingNtf(void* p1, void*)
{
    TarskPrintf(TRUE, FALSE, "[CMtcPivra::OnMeetingNtf] 消息通知.");
    WriteConfLog(L"[CMtcPivra::OnMeetingNtf]消息通知");
    if (!m_bShowMeetingPop)
    {
        WriteConfLog(L"[CMtcPivra::OnMeetingNtf]m_bShowMeetingPop = FALSE! ");
        return;
    }
    if (GetAccountKind() == L"satelliteVL")
    {
        WriteConfLog(L"[CMtcPivra::OnMeetingNtf]satelliteVL 卫星账号！");
        return;
    }
    if (!p1)
        return;
    memcpy(&m_tNoticeList, p1, sizeof(m_tNoticeList));
    ConfLogF(L"[CMtcPivra::OnMeetingNtf]m_tCometdMessageList.dwListNum：%d", static_cast<int>(m_tNoticeList.dwListNum));
    // The declared count may exceed the array, so the loop stops at ZQVMT_MAX_NOTICE entries.
    uint32_t n = m_tNoticeList.dwListNum < ZQVMT_MAX_NOTICE ? m_tNoticeList.dwListNum : ZQVMT_MAX_NOTICE;
    for (uint32_t i = 0; i < n; ++i)
    {
        const TZqvNoticeEntry& e = m_tNoticeList.atNotice[i];
        ConfLogF(L"[CMtcPivra::OnMeetingNtf]dwNotifyId：%d\n,emNotifyType:%d", static_cast<int>(e.dwNotifyId),
                 static_cast<int>(e.emNotifyType));
        ZqvMt_MGRestGetNotifyByIdReq(e.dwNotifyId, 1);
    }
}

void CMtcPivra::OnGetNotifyByIdRsp(void* p1, void* p2)
{
    TarskPrintf(TRUE, FALSE, "[CMtcPivra::OnGetNotifyByIdRsp] 根据id获取会议通知.");
    WriteConfLog(L"[CMtcPivra::OnGetNotifyByIdRsp]根据id获取会议通知.");
    if (!p1)
        return;
    TZqvNotifyByIdRsp* pRsp = static_cast<TZqvNotifyByIdRsp*>(p1);
    if (pRsp->tHeader.dwErrorID != ZQVMT_REST_OK)
    {
        ConfLogF(L"[CMtcPivra::OnGetNotifyByIdRsp]err achErrorInfo:%ls,emApiType：%d,dwErrorID:%d，dwNackEventId：%d",
                 Wide(pRsp->tHeader.achErrorInfo, sizeof(pRsp->tHeader.achErrorInfo)).c_str(),
                 static_cast<int>(pRsp->tHeader.emApiType), static_cast<int>(pRsp->tHeader.dwErrorID),
                 static_cast<int>(pRsp->tHeader.dwNackEventId));
        // Without details the UI is told to show its default meeting view instead.
        Notice(MTC_UI_DEFAULT_MEETING_SHOW, 0, 0);
        return;
    }
    // Kept beyond this call: the meeting, regular-meeting, room and participants answers carry no
    // type here, so their messages send this value as lParam.
    m_nNoticeType = static_cast<int>(pRsp->emNotifyType);
    ConfLogF(L"[CMtcPivra::OnGetNotifyByIdRsp]会议信息类型号：%d", m_nNoticeType);
    uint32_t dwSubject = 0;
    // The second body starts with the 4-byte id of the meeting, regular meeting or room; if it is
    // absent, 0 is used.
    if (p2)
        memcpy(&dwSubject, p2, sizeof(dwSubject));
    switch (m_nNoticeType)
    {
    case 102: case 103: case 110:
        Notice(MTC_UI_GET_NOTIFY_BY_ID_ACK, reinterpret_cast<WPARAM>(pRsp->achContent), reinterpret_cast<LPARAM>(p2));
        break;
    case 112:
        // Must come before GetMeetingInfo: Notice clears m_dwMeetingId for this message, and in
        // the reverse order a retry would ask for meeting 0.
        Notice(MTC_UI_GET_NOTIFY_BY_ID_ACK, reinterpret_cast<WPARAM>(pRsp->achContent), reinterpret_cast<LPARAM>(p2));
        GetMeetingInfo(&dwSubject);
        break;
    case 104: case 108: case 109: case 115: case 116: case 117: case 118: case 119:
        GetMeetingInfo(&dwSubject);
        break;
    case 105: case 106: case 107:
        // Stored here because GetRegularInfoCmd does not keep its argument, while the retry timer
        // reads the id from this member.
        m_dwRegularId = dwSubject;
        GetRegularInfoCmd(dwSubject);
        break;
    case 113: case 114:
        m_dwRoomId = dwSubject;
        GetRoomInfo(&dwSubject);
        break;
    default:
        break;
    }
}

// Called on a failed answer. With kRetries at 3, the first three failures leave 2, 1 and 0 and
// each sets a timer; the fourth refills the counter to 3 and shows the default view. If there is
// no dispatch window or the timer cannot be set, it gives up at once in the same way. Meetings and
// regular meetings count separately.
void CMtcPivra::Retry(bool bMeeting)
{
    // A reference, so the changes below reach the member that was chosen.
    int& nLeft = bMeeting ? m_nMeetingRetries : m_nRegularRetries;
    if (nLeft > 0)
    {
        --nLeft;
        // A timer of the dispatch window, so that the UI thread is never held up.
        HWND hWnd = ModuleHost()->GetDispatchWnd();
        unsigned id = bMeeting ? VERADE_TIMER_MEETING_RETRY : VERADE_TIMER_REGULAR_RETRY;
        if (hWnd && SetTimer(hWnd, id, kRetryDelayMs, nullptr))
            return;
        nLeft = 0;
    }
    nLeft = kRetries;
    Notice(MTC_UI_DEFAULT_MEETING_SHOW, 0, 0);
}

// Serves both retry timers; the first argument is the timer id and selects the query to repeat.
void CMtcPivra::OnRetryTimer(void* p1, void*)
{
    unsigned id = static_cast<unsigned>(reinterpret_cast<uintptr_t>(p1));
    // A window timer repeats until it is killed, so it is stopped before the query goes out; a
    // further failure sets it anew through Retry.
    if (HWND hWnd = ModuleHost()->GetDispatchWnd())
        KillTimer(hWnd, id);
    if (id == VERADE_TIMER_MEETING_RETRY)
    {
        uint32_t dwId = m_dwMeetingId;
        GetMeetingInfo(&dwId);
    }
    else if (id == VERADE_TIMER_REGULAR_RETRY)
    {
        GetRegularInfoCmd(m_dwRegularId);
    }
}

void CMtcPivra::OnGetMeetingInfoRsp(void* p1, void* p2)
{
    WriteConfLog(L"[CMtcPivra::OnGetMeetingInfoRsp]获取会议信息\n");
    if (p1 && ErrorId(p1) == ZQVMT_REST_OK)
    {
        TarskPrintf(TRUE, FALSE, "[CMtcPivra::OnGetMeetingInfoAck] 查询会议详细信息成功.");
        // Success refills the counter, so the next meeting query starts with the full number of
        // retries.
        m_nMeetingRetries = kRetries;
        Notice(MTc_UI_GET_MEETING_INFO_ACK, reinterpret_cast<WPARAM>(p2), m_nNoticeType);
        return;
    }
    TarskPrintf(TRUE, FALSE, "[CMtcPivra::OnGetMeetingInfoNack] 查询会议详细信息失败.");
    Retry(true);
}

void CMtcPivra::OnGetRegularRsp(void* p1, void* p2)
{
    WriteConfLog(L"[CMtcPivra::OnGetRegularRsp]得到常规例会信息\n");
    if (p1 && ErrorId(p1) == ZQVMT_REST_OK)
    {
        TarskPrintf(TRUE, FALSE, "[CMtcPivra::OnGetRegularAck]获取常规例会信息成功.");
        m_nRegularRetries = kRetries;
        Notice(MTC_UI_GET_REGULAR_CONF_INFO_ACK, reinterpret_cast<WPARAM>(p2), m_nNoticeType);
        return;
    }
    TarskPrintf(TRUE, FALSE, "[CMtcPivra::OnGetRegularNack] 根据id获取例会信息失败.");
    Retry(false);
}

// Unlike the meeting answers, a failed room query is not repeated: the default view is shown at
// once.
void CMtcPivra::OnGetRoomInfoRsp(void* p1, void* p2)
{
    WriteConfLog(L"[CMtcPivra::OnGetMeetingInfoRsp]获取会议室信息\n");
    if (p1 && ErrorId(p1) == kRoomOk)
    {
        TarskPrintf(TRUE, FALSE, "[CMtcPivra::OnGetRoomInfoAck] 查询会议室信息成功.");
        Notice(MTC_UI_GET_ROOM_INFO_ACK, reinterpret_cast<WPARAM>(p2), m_nNoticeType);
        return;
    }
    TarskPrintf(TRUE, FALSE, "[CMtcPivra::OnGetRoomInfoNack] 查询会议室信息失败.");
    Notice(MTC_UI_DEFAULT_MEETING_SHOW, 0, 0);
}

// The error id is not examined here; the body goes to the UI as it came, which may be null.
void CMtcPivra::OnGetParticipantsRsp(void* p1, void*)
{
    WriteConfLog(L"[CMtcPivra::OnGetParticipantsRsp]\n");
    Notice(MTC_UI_GET_PARTICIPANTS_ACK, reinterpret_cast<WPARAM>(p1), m_nNoticeType);
}
