/*
 * Receives the platform-account answers as window messages on a hidden window and turns them into
 * settings, dialogs and messages to the main window. Records arrive as raw pointers in wParam and
 * lParam, so handlers copy the bytes they need into locals before using them. An accepted
 * validation is the longest path: it prepares the user's folders and ini files, queues the device
 * set-up, fills in the meeting desk and marks the face windows as pending. Two static flags and a
 * maker callback on the face picker decide when those windows are made: at once, from posted
 * messages, or on first use. Refusals are mapped from a numeric code to a language key and then
 * shown through the main window or the find-password dialog.
 */
#include "receiver/PivraMsgRecver.h"
#include "app/StartSteps.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "CorvaneString.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "Tarsk.h"
#include "VerAde.h"
#include "ValidateAccountInfo.h"
#include "ZqvMtLogin.h"
#include "chat/FaceContainerDlg.h"
#include "chat/RecentFaceDlg.h"
#include "conference/ConfdeskDlg.h"
#include "log/AppLog.h"
#include "login/FindPwdDlg.h"
#include "login/LoginLogic.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MainLogic.h"
#include "mainframe/MtcSeam.h"
#include "mainframe/ToolLibrary.h"
#include "meeting/MeetingHistoryLogic.h"
#include "popup/LangText.h"
#include "receiver/MsgRecver.h"
#include "receiver/RecverInstance.h"
#include "system/AppPaths.h"
#include "system/TextHelpers.h"

// The validated account's record as the middleware hands it on.
typedef TValidateAccountInfo TApsAccountInfo;
// The validation handler fills this struct with a plain memcpy from the middleware's pointer. A
// changed size or a moved field would read the wrong bytes without any error at run time, so the
// layout is checked while compiling.
static_assert(sizeof(TApsAccountInfo) == 964, "account record is 964 bytes");
static_assert(offsetof(TApsAccountInfo, bMeetingRight) == 284, "meeting right at 284");
static_assert(offsetof(TApsAccountInfo, bSatellite) == 288, "satellite flag at 288");
static_assert(offsetof(TApsAccountInfo, tMeeting) == 824, "meeting server at 824");

namespace {
// The device set-up runs after the validation's dispatch has returned.
const UINT WM_PIVRA_DEVICE_SETUP = WM_APP + 0x606;
// wParam 0: the face picker, 1: the recent faces.
const UINT WM_PIVRA_PREPARE_FACES = WM_APP + 0x607;

// The refusal records: the code at byte 8 of the validation refusal, at 264 of the token and reset refusals.
const size_t kValidNackSize = 12;
const size_t kValidNackCodeOffset = 8;
const size_t kTokenNackSize = 268;
const size_t kTokenNackCodeOffset = 264;
const int kSettingsPagePassword = 2;

// Replaceable sources and sinks. While one is null the code takes its normal route: the system's
// UI language, the dnsapi.dll call, or the find-password dialog itself.
unsigned short (*g_pfnUiLanguage)() = nullptr;
bool (*g_pfnDnsFlush)() = nullptr;
void (*g_pfnFindPwdResult)(const wchar_t*, bool) = nullptr;

// Reads a 32-bit code out of a raw record. A null record gives 0, which callers treat as an
// unlisted code. A record that is not null must hold at least nOffset + 4 bytes; memcpy is used so
// that the address need not be aligned.
int32_t CodeAt(WPARAM wParam, size_t nOffset)
{
    int32_t nCode = 0;
    if (wParam)
        memcpy(&nCode, reinterpret_cast<const char*>(wParam) + nOffset, sizeof(nCode));
    return nCode;
}

// Reads the file into a buffer one byte longer than the file, the last byte being zero, so that
// the content can be handled as a terminated text. The file's length is therefore pBytes->size() -
// 1. The size limit also keeps the casts to DWORD below from cutting anything off.
bool ReadWholeFile(const wchar_t* pszPath, std::vector<char>* pBytes)
{
    HANDLE hFile = CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size = {};
    // Settings files are small; anything this large is not one.
    bool bOk = GetFileSizeEx(hFile, &size) && size.QuadPart < 64 * 1024 * 1024;
    if (bOk)
    {
        pBytes->assign(static_cast<size_t>(size.QuadPart) + 1, 0);
        DWORD dwRead = 0;
        // An empty file succeeds without a read and leaves a single zero byte. For other files a
        // short read counts as a failure, so half a file is not taken for the whole.
        bOk = size.QuadPart == 0 ||
              (ReadFile(hFile, pBytes->data(), static_cast<DWORD>(size.QuadPart), &dwRead, nullptr) &&
               dwRead == static_cast<DWORD>(size.QuadPart));
    }
    CloseHandle(hFile);
    return bOk;
}

// Creates or truncates the file and writes all the data or nothing: on a failure the partial file
// is deleted. The caller therefore loses the previous content at this path, which is why a
// conversion writes to a separate name first.
bool WriteNewFile(const std::wstring& strPath, const void* pData, DWORD dwSize)
{
    HANDLE hFile = CreateFileW(strPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    DWORD dwWritten = 0;
    bool bOk = WriteFile(hFile, pData, dwSize, &dwWritten, nullptr) && dwWritten == dwSize;
    // The flush stands on the left of && so that it runs even after a failed write. Its own
    // failure also makes the result false, as the data may not have reached the disk.
    bOk = FlushFileBuffers(hFile) && bOk;
    CloseHandle(hFile);
    if (!bOk)
        DeleteFileW(strPath.c_str());
    return bOk;
}

bool SystemDnsFlush()
{
    HMODULE hDns = LoadLibraryW(L"dnsapi.dll");
    if (!hDns)
        return false;
    typedef BOOL(WINAPI * PFN_FLUSH)();
    auto pfn = reinterpret_cast<PFN_FLUSH>(reinterpret_cast<void*>(GetProcAddress(hDns, "DnsFlushResolverCache")));
    // The function's own result is not used; the return value tells only whether the entry point
    // was found and called.
    if (pfn)
        pfn();
    FreeLibrary(hDns);
    return pfn != nullptr;
}

// Drops the result when the dialog was never made or its window is gone, for instance when the
// user closed it before the answer came. The test comes before the sink too, so an installed sink
// also needs a live dialog window.
void ShowFindPwdResult(const wchar_t* pszText, bool bSuccess)
{
    if (!CFindPwdDlg::HasInstance() || !::IsWindow(CFindPwdDlg::Instance()->GetHWND()))
        return;
    if (g_pfnFindPwdResult)
        g_pfnFindPwdResult(pszText, bSuccess);
    else
        CFindPwdDlg::Instance()->ShowFindPwdResult(pszText, bSuccess);
}

// Face windows: no parent, default place and size, above the others, no task-bar button.
template <class T>
T* EnsureFaceWindow(const wchar_t* pszName)
{
    // An instance whose window already exists is returned unchanged, so calling this again does
    // not make a second window. The result is null only when there is no instance at all.
    T* pDlg = T::Instance();
    if (pDlg && !::IsWindow(pDlg->GetHWND()))
        pDlg->Create(nullptr, pszName, 0x80CC0000, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                     CW_USEDEFAULT, CW_USEDEFAULT);
    return pDlg;
}
}  // namespace

CPivraMsgRecver* CPivraMsgRecver::s_pInstance = nullptr;
// Both flags are raised by an accepted validation and lowered by the function that does the work.
// They make the preparing functions do nothing when called again, until the next validation.
bool CPivraMsgRecver::s_bFacesPending = false;
bool CPivraMsgRecver::s_bRecentPending = false;

// Makes at once whatever is still pending. The callback is removed first, because making the
// picker would otherwise call back into this function while it is running.
void CPivraMsgRecver::PrepareFaceWindowsIfPending()
{
    CFaceContainerDlg::SetPendingWindowsMaker(nullptr);
    PreparePickerIfPending();
    PrepareRecentIfPending();
}

void CPivraMsgRecver::QueueFaceWindows()
{
    if (!s_bFacesPending && !s_bRecentPending)
        return;
    // The callback is installed before the message is posted, so a face window that is used before
    // the message arrives still gets made. Without a receiver window, or when posting fails, the
    // work is done here instead of being lost.
    CFaceContainerDlg::SetPendingWindowsMaker(&PrepareFaceWindowsIfPending);
    if (!s_pInstance || !::PostMessageW(s_pInstance->GetHWND(), WM_PIVRA_PREPARE_FACES, 0, 0))
        PrepareFaceWindowsIfPending();
}

// Splits the work over two messages so that other messages can be handled in between. With wParam
// 0 it makes the picker, posts itself wParam 1 for the recent faces and puts the callback back for
// the time until then. If the recent faces are not pending, or the second post fails, it falls
// through and finishes whatever is left now.
LRESULT CPivraMsgRecver::OnPrepareFaces(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (wParam == 0)
    {
        // Cleared meanwhile: the picker's own making would make the recent faces too.
        CFaceContainerDlg::SetPendingWindowsMaker(nullptr);
        PreparePickerIfPending();
        if (s_bRecentPending && ::PostMessageW(GetHWND(), WM_PIVRA_PREPARE_FACES, 1, 0))
        {
            CFaceContainerDlg::SetPendingWindowsMaker(&PrepareFaceWindowsIfPending);
            return 0;
        }
    }
    PrepareFaceWindowsIfPending();
    return 0;
}

void CPivraMsgRecver::PreparePickerIfPending()
{
    if (!s_bFacesPending)
        return;
    // Lowered before the window is made, so a nested call during the making finds nothing to do.
    s_bFacesPending = false;
    if (CFaceContainerDlg* pFaces = EnsureFaceWindow<CFaceContainerDlg>(L"CFaceContainerDlg"))
        pFaces->LoadFaces();
}

void CPivraMsgRecver::PrepareRecentIfPending()
{
    if (!s_bRecentPending)
        return;
    s_bRecentPending = false;
    // Only a window made here is hidden; one that already exists keeps its present state. The
    // faces are loaded ahead in both cases.
    if (CRecentFaceDlg::Instance() && !::IsWindow(CRecentFaceDlg::Instance()->GetHWND()))
    {
        if (CRecentFaceDlg* pRecent = EnsureFaceWindow<CRecentFaceDlg>(L"CRecentFaceDlg"))
            pRecent->ShowWindow(SW_HIDE);
    }
    if (CRecentFaceDlg* pRecent = CRecentFaceDlg::Instance())
        pRecent->PreLoadFace();
}

LUMORA_BEGIN_MESSAGE_MAP(CPivraMsgRecver, LumoraCore::CAppWindow)
LUMORA_ON_MESSAGE(CPivraMsgRecver, MTC_UI_CREATE_MEETING_NOTIFY, OnCreateMeetingNotify)
LUMORA_ON_MESSAGE(CPivraMsgRecver, MTC_UI_LIST_NOTIFYS_BY_MAX_ACK, OnListNotifysByMax)
LUMORA_ON_MESSAGE(CPivraMsgRecver, MTC_UI_GET_PLATFORM_ACCOUNT_TOKEN_NACK, OnTokenNack)
LUMORA_ON_MESSAGE(CPivraMsgRecver, MTC_UI_VALID_ACCOUNT_ACK, OnValidAccountAck)
LUMORA_ON_MESSAGE(CPivraMsgRecver, MTC_UI_VALID_ACCOUNT_NACK, OnValidAccountNack)
LUMORA_ON_MESSAGE(CPivraMsgRecver, MTC_UI_MODIFY_PWD_ACK, OnModifyPwdAck)
LUMORA_ON_MESSAGE(CPivraMsgRecver, MTC_UI_MODIFY_PWD_NACK, OnModifyPwdNack)
LUMORA_ON_MESSAGE(CPivraMsgRecver, MTC_UI_FIND_PWD_ACK, OnFindPwdAck)
LUMORA_ON_MESSAGE(CPivraMsgRecver, MTC_UI_FIND_PWD_NACK, OnFindPwdNack)
LUMORA_ON_MESSAGE(CPivraMsgRecver, MTC_UI_GET_REGULAR_CONF_INFO_ACK, OnRegularConfInfo)
LUMORA_ON_MESSAGE(CPivraMsgRecver, MTC_UI_GET_NOTIFY_BY_ID_ACK, OnNotifyById)
LUMORA_ON_MESSAGE(CPivraMsgRecver, MTC_UI_GET_MEETING_INFO_ACK, OnMeetingInfo)
LUMORA_ON_MESSAGE(CPivraMsgRecver, MTC_UI_GET_ROOM_INFO_ACK, OnRoomInfo)
LUMORA_ON_MESSAGE(CPivraMsgRecver, MTC_UI_GET_PARTICIPANTS_ACK, OnParticipants)
LUMORA_ON_MESSAGE(CPivraMsgRecver, MTC_UI_DEFAULT_MEETING_SHOW, OnDefaultMeetingShow)
LUMORA_ON_MESSAGE(CPivraMsgRecver, WM_PIVRA_DEVICE_SETUP, OnDeviceSetup)
LUMORA_ON_MESSAGE(CPivraMsgRecver, WM_PIVRA_PREPARE_FACES, OnPrepareFaces)
LUMORA_END_MESSAGE_MAP()

CPivraMsgRecver::CPivraMsgRecver() : CAppWindow(RECVER_SKIN_EMPTY, RECVER_OPACITY, true) {}

CPivraMsgRecver::~CPivraMsgRecver()
{
    // Only the registered object clears the pointer, so that Instance() makes a new one after the
    // window has ended.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

CPivraMsgRecver* CPivraMsgRecver::Instance()
{
    // The allocation does not throw, so the result can be null when memory runs out.
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CPivraMsgRecver();
    return s_pInstance;
}

void CPivraMsgRecver::DestroyInstance() { DestroyRecver(s_pInstance); }

void CPivraMsgRecver::SetUiLanguageSource(unsigned short (*pfnLanguage)()) { g_pfnUiLanguage = pfnLanguage; }
void CPivraMsgRecver::SetDnsFlushSource(bool (*pfnFlush)()) { g_pfnDnsFlush = pfnFlush; }
void CPivraMsgRecver::SetFindPwdResultSink(void (*pfnShow)(const wchar_t*, bool)) { g_pfnFindPwdResult = pfnShow; }

bool CPivraMsgRecver::FlushDnsCache() { return g_pfnDnsFlush ? g_pfnDnsFlush() : SystemDnsFlush(); }

bool CPivraMsgRecver::ConvertIniToUnicode(const CUIString& strPath)
{
    std::vector<char> bytes;
    if (strPath.IsEmpty() || !ReadWholeFile(strPath, &bytes))
        return false;
    // Leaves out the zero byte that ReadWholeFile added.
    const size_t nSize = bytes.size() - 1;
    if (nSize >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
        return false;
    // Earlier versions wrote these files in GBK; bytes that are not GBK were
    // most likely written in this machine's own code page.
    UINT uCodePage = CP_GBK;
    // Strict decoding: the call returns 0 when it meets bytes that are not valid GBK. That 0 is
    // what leads to the second attempt below, so without this flag the local code page would not
    // be tried.
    DWORD dwFlags = MB_ERR_INVALID_CHARS;
    const char* pText = bytes.data();
    if (nSize >= 3 && memcmp(pText, "\xEF\xBB\xBF", 3) == 0)
    {
        // The file's own mark settles the encoding, so neither strict decoding nor a second guess
        // is needed. The three mark bytes are skipped, as they would otherwise become a second
        // mark after the one written below.
        uCodePage = CP_UTF8;
        dwFlags = 0;
        pText += 3;
    }
    // As a zero-terminated text: up to its first zero byte.
    int nUnits = MultiByteToWideChar(uCodePage, dwFlags, pText, -1, nullptr, 0);
    if (nUnits <= 0 && uCodePage == CP_GBK)
    {
        // On a machine whose own code page is GBK this decodes as GBK again, but without the
        // strict flag, so a few bad bytes no longer stop the conversion.
        uCodePage = GetACP() == CP_GBK ? CP_GBK : CP_ACP;
        dwFlags = 0;
        nUnits = MultiByteToWideChar(uCodePage, dwFlags, pText, -1, nullptr, 0);
    }
    if (nUnits <= 0)
        return false;
    // Because the length was passed as -1, nUnits already counts the terminating zero; the extra
    // unit is for the byte-order mark. For the text "ab" nUnits is 3 and the buffer has 4 units:
    // mark, a, b, zero.
    std::vector<wchar_t> out(static_cast<size_t>(nUnits) + 1, 0);
    out[0] = 0xFEFF;
    MultiByteToWideChar(uCodePage, dwFlags, pText, -1, out.data() + 1, nUnits);
    // A new file first, then the swap: a failed write leaves the old settings whole.
    std::wstring strNew = static_cast<const wchar_t*>(strPath);
    strNew += L".new";
    if (!WriteNewFile(strNew, out.data(), static_cast<DWORD>(out.size() * sizeof(wchar_t))))
    {
        UiLog("[ConvertIniToUnicode] the new file could not be written, error %lu", GetLastError());
        return false;
    }
    // The new file lies beside the old one, so the swap is a rename within one folder. If it
    // fails, for instance because another program holds the old file open, the new file is removed
    // and the old settings stay in use.
    if (!MoveFileExW(strNew.c_str(), strPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    {
        UiLog("[ConvertIniToUnicode] the file could not be replaced, error %lu", GetLastError());
        DeleteFileW(strNew.c_str());
        return false;
    }
    return true;
}

bool CPivraMsgRecver::PrepareUserIni(const CUIString& strPath, unsigned short wUiLanguage, const wchar_t* pszSection,
                                     const wchar_t* pszSection2)
{
    if (strPath.IsEmpty())
        return false;
    // A missing file is created with nothing but the mark. On the next login ConvertIniToUnicode
    // sees the bytes FF FE and leaves the file alone. Creating it returns false, since no existing
    // text was rewritten.
    if (GetFileAttributesW(strPath) == INVALID_FILE_ATTRIBUTES)
    {
        const wchar_t wBom = 0xFEFF;
        WriteNewFile(static_cast<const wchar_t*>(strPath), &wBom, sizeof(wBom));
        return false;
    }
    // Decoded as GBK the sections Chinese versions wrote are whole, so they
    // stay whatever the interface language.
    (void)wUiLanguage;
    (void)pszSection;
    (void)pszSection2;
    return ConvertIniToUnicode(strPath);
}

// A numeric address wins over the host name, which is used only when dwIp is 0. The host is read
// up to its first zero or nHostMax bytes, so a field filled to its end needs no terminator. Port
// 8080 adds ":8080" and port 0 adds nothing. With neither address nor host only the scheme, and
// the port if there is one, remains.
std::wstring CPivraMsgRecver::MeetingServerUrl(const char* pszHost, size_t nHostMax, uint32_t dwIp, int nPort)
{
    std::wstring strUrl = L"http://";
    if (dwIp)
    {
        // The bytes are taken in memory order, which for network byte order is the order of the
        // dotted notation. Four numbers up to 255 with their dots take 15 characters, and the zero
        // fills the 16th.
        const unsigned char* pb = reinterpret_cast<const unsigned char*>(&dwIp);
        wchar_t szIp[16];
        swprintf(szIp, 16, L"%u.%u.%u.%u", pb[0], pb[1], pb[2], pb[3]);
        strUrl += szIp;
    }
    else if (pszHost)
    {
        std::string strHost(pszHost, strnlen(pszHost, nHostMax));
        strUrl += static_cast<const wchar_t*>(CopyCharToCStringT(strHost.c_str()));
    }
    if (nPort)
        strUrl += L":" + std::to_wstring(nPort);
    return strUrl;
}

// Hands the stored settings to the middleware again after a login. It starts no thread itself:
// OnDeviceSetup calls it from the window's message handling. Without a configuration object the
// sound and device-list steps still run.
void CPivraMsgRecver::RunDeviceSetup()
{
    WriteConfLog(L"[DevSetThread]设备设置线程启动");
    IMtcSeam& seam = GetMtcSeam();
    if (IMtcConfig* pConfig = GetConfigPtr())
    {
        // The stored call rate is sent only when automatic bandwidth detection is off; with
        // detection on, just the detection setting goes out.
        if (pConfig->GetAutoDetectBandWidth())
            pConfig->SetBandwidthCheckCfgCmd(1);
        else
        {
            pConfig->SetBandwidthCheckCfgCmd(0);
            pConfig->SetCallRateLevelCmd(pConfig->GetBandWidth());
        }
        pConfig->SetIncomingCallFWCfgCmd(pConfig->IsUsedCallFirewall());
        pConfig->SetAnswerModeCfgCmd(pConfig->GetAnswerModel());
    }
    seam.MuteLocalMic(0);
    seam.MuteLocalSpeaker(0);
    CMsgRecver::RequestDeviceLists();
    WriteConfLog(L"[DevSetThread]设备设置线程退出");
}

LRESULT CPivraMsgRecver::OnValidAccountAck(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_VALID_ACCOUNT_ACK");
    MarkStartStep(L"login: account answer");
    // Both records start as zeros, so a null pointer gives an account without meeting right or
    // satellite flag and an empty name and password, rather than random bytes.
    TApsAccountInfo tAccount;
    memset(&tAccount, 0, sizeof(tAccount));
    if (wParam)
        memcpy(&tAccount, reinterpret_cast<const void*>(wParam), sizeof(tAccount));
    TLoginUserInfo tLogin;
    memset(&tLogin, 0, sizeof(tLogin));
    if (lParam)
        memcpy(&tLogin, reinterpret_cast<const void*>(lParam), sizeof(tLogin));
    // Ends both texts by force, because the conversion further down reads up to a zero and would
    // run past a field that is filled completely.
    tLogin.achNum[sizeof(tLogin.achNum) - 1] = 0;
    tLogin.achPwd[sizeof(tLogin.achPwd) - 1] = 0;

    SetTerminalType(tAccount.bSatellite ? L"statelliteVL" : L"ordinaryVL");
    // Comes before the ini files are prepared: creating a file does not create its folder, so a
    // path inside a missing folder would fail.
    if (g_pMainLogic)
        g_pMainLogic->CreateUserFolders();
    // The middleware's device and call settings are UI-thread calls: they follow once this dispatch is done.
    if (!::PostMessageW(GetHWND(), WM_PIVRA_DEVICE_SETUP, 0, 0))
        UiLog("[CPivraMsgRecver::OnValidAccountAck] the device set-up could not be queued");

    const unsigned short wLanguage = g_pfnUiLanguage ? g_pfnUiLanguage() : GetUserDefaultUILanguage();
    PrepareUserIni(GetUserConfigIniPath(), wLanguage, L"AutoMsg", L"Font");
    PrepareUserIni(GetLoginIniPath(), wLanguage, L"UserName", nullptr);
    SendToMain(WM_UPDATE_SELF_INFO, 0, 0);

    // Marked on every validation, but made here only if the login already counts as successful.
    // Otherwise the flags stay up until QueueFaceWindows or PrepareFaceWindowsIfPending is called.
    s_bFacesPending = true;
    s_bRecentPending = true;
    if (CLoginLogic::Instance().IsLoginSuccess())
        PrepareFaceWindowsIfPending();

    if (CConfdeskDlg* pDesk = CConfdeskDlg::Instance())
    {
        auto wide = [](const char* psz) {
            // The buffer starts as zeros and the call may fill at most 259 of its 260 units, so
            // the text is ended whatever the conversion returns.
            wchar_t sz[260] = {};
            MultiByteToWideChar(CP_UTF8, 0, psz, -1, sz, 259);
            return CUIString(sz);
        };
        pDesk->SetRight(static_cast<int>(tAccount.bMeetingRight));
        pDesk->SetUserName(wide(tLogin.achNum));
        CUIString strPassword = wide(tLogin.achPwd);
        pDesk->SetPassword(strPassword);
        strPassword = CUIString();
        pDesk->SetServerUrl(MeetingServerUrl(tAccount.tMeeting.achHost, sizeof(tAccount.tMeeting.achHost),
                                             tAccount.tMeeting.dwIp, tAccount.tMeeting.nPort)
                                .c_str());
    }
    // Wipes the local copy that holds the password, which must wait until the desk has been given
    // its values. Unlike a plain memset on a variable that is not read again, this call may not be
    // optimised away.
    SecureZeroMemory(&tLogin, sizeof(tLogin));
    CMeetingHistoryLogic::Instance().LoadCallHistory();
    MarkStartStep(L"login: account answer done");
    return 0;
}

LRESULT CPivraMsgRecver::OnDeviceSetup(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    RunDeviceSetup();
    return 0;
}

// Maps the refusal code to a text and queues that text ahead of the failure message. Code 22002
// gives STRING_WRONG_PSW, for example, while 22004 is not listed and so empties the DNS cache and
// shows the general STRING_LOGIN_FAIL. A null record reads as code 0 and takes the same default
// way.
LRESULT CPivraMsgRecver::OnValidAccountNack(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_VALID_ACCOUNT_NACK");
    char achRecord[kValidNackSize] = {};
    if (wParam)
        memcpy(achRecord, reinterpret_cast<const void*>(wParam), sizeof(achRecord));
    int32_t nCode = 0;
    memcpy(&nCode, achRecord + kValidNackCodeOffset, sizeof(nCode));
    const wchar_t* pszKey = nullptr;
    switch (nCode)
    {
    case 22000: pszKey = L"STRING_WRONG_LOGIN_INFO"; break;
    case 22001: pszKey = L"STRING_ACCOUNT_NO_EXSIT"; break;
    case 22002: pszKey = L"STRING_WRONG_PSW"; break;
    case 22003: pszKey = L"STRING_NO_LOGIN_RIGHT"; break;
    case 22005: pszKey = L"STRING_SERVER_MAINTAINING"; break;
    case 22006: pszKey = L"STRING_NO_ROAM"; break;
    case 21000: pszKey = L"STRING_CONNECT_SVR_TIME_OUT"; break;
    case 60000: pszKey = L"STRING_LOGIN_ERROR"; break;
    default:
        // A stale name resolution is the usual cause of an unexplained refusal.
        FlushDnsCache();
        pszKey = L"STRING_LOGIN_FAIL";
        break;
    }
    UiLog("[MTC_UI_VALID_ACCOUNT_NACK] error %d", nCode);
    // The text is read after this handler has returned, so LangText's pointer has to stay valid
    // until then. A local buffer could not be posted like this.
    PostToMain(WM_LOGIN_ERROR_TEXT, reinterpret_cast<WPARAM>(LangText(pszKey)), 0);
    PostToMain(WM_LOGIN_FAILED, wParam, lParam);
    return 0;
}

// Four known codes show the program's own translated text. Any other code, 22003 for example,
// shows the message carried in the record's first 264 bytes. A null record leaves that message
// empty.
LRESULT CPivraMsgRecver::OnTokenNack(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_GET_PLATFORM_ACCOUNT_TOKEN_NACK");
    char achRecord[kTokenNackSize] = {};
    if (wParam)
        memcpy(achRecord, reinterpret_cast<const void*>(wParam), sizeof(achRecord));
    int32_t nCode = 0;
    memcpy(&nCode, achRecord + kTokenNackCodeOffset, sizeof(nCode));
    const wchar_t* pszKey = nullptr;
    switch (nCode)
    {
    case 22002: pszKey = L"STRING_WRONG_PSW"; break;
    case 22001: pszKey = L"STRING_ACCOUNT_NO_EXSIT"; break;
    case 22005: pszKey = L"STRING_SERVER_MAINTAINING"; break;
    case 22000: pszKey = L"STRING_WRONG_LOGIN_INFO"; break;
    default: break;
    }
    if (pszKey)
    {
        PostToMain(WM_LOGIN_ERROR_TEXT, reinterpret_cast<WPARAM>(LangText(pszKey)), 0);
        return 0;
    }
    // The platform's own words, in GBK, live only as long as this handler: sent.
    achRecord[kTokenNackCodeOffset - 1] = 0;
    // The zero just written at byte 263 ends the text in front of the code at 264, even when the
    // platform filled the whole field.
    const CUIString strText = CopyGbkToCStringT(achRecord);
    SendToMain(WM_LOGIN_ERROR_TEXT, reinterpret_cast<WPARAM>(static_cast<const wchar_t*>(strText)), 0);
    return 0;
}

LRESULT CPivraMsgRecver::OnModifyPwdAck(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_MODIFY_PWD_ACK");
    CToolLibrary::Settings().Call<void, int>(MIRVO_UPDATE_CONFIG_PAGE, kSettingsPagePassword);
    // The settings page is told of the change above even when there is no main logic; only the
    // pop-up depends on it.
    if (g_pMainLogic)
        g_pMainLogic->ShowPopNotify(LangText(L"STRING_MODIFY_PSW_SUCC"), LangText(L"STRING_SYS_MSG"), 2, 3000);
    return 0;
}

LRESULT CPivraMsgRecver::OnModifyPwdNack(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_MODIFY_PWD_NACK");
    // Without a record there is nothing to explain, and without the main logic nobody to show it,
    // so the refusal then leaves only its log entry.
    if (!wParam || !g_pMainLogic)
        return 0;
    TAccountUpdateFail tFail;
    memcpy(&tFail, reinterpret_cast<const void*>(wParam), sizeof(tFail));
    // The description may fill its field completely, so the copy is ended by force before it is
    // shown as text.
    tFail.achDescription[sizeof(tFail.achDescription) - 1] = 0;
    g_pMainLogic->ShowAccountUpdateError(&tFail);
    return 0;
}

LRESULT CPivraMsgRecver::OnFindPwdAck(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_FIND_PWD_ACK");
    ShowFindPwdResult(LangText(L"STRING_SENT_PSW_RESET_LINK_TO_MAIL"), true);
    return 0;
}

LRESULT CPivraMsgRecver::OnFindPwdNack(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_FIND_PWD_NACK");
    const int32_t nCode = CodeAt(wParam, kTokenNackCodeOffset);
    // Only two codes have their own text. Everything else, including the 0 that CodeAt gives for a
    // null record, is shown as wrong login information.
    const wchar_t* pszKey = nCode == 20018   ? L"STRING_HAVE_SENT_TO_MAIL"
                            : nCode == 20006 ? L"STRING_NO_SUCH_ACCOUNT"
                                             : L"STRING_WRONG_LOGIN_INFO";
    ShowFindPwdResult(LangText(pszKey), false);
    return 0;
}

// Exported command that prints the account's own meeting flag. A printed 0 can mean that the flag
// is off, or that the contact object or the account's details are not there yet.
void enablemeeting()
{
    IMtcContact* pContact = GetContactPtr();
    const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    TarskPrintf(1, 0, "\n[enablemeeting] IsEnableMeeting = %d", pSelf ? static_cast<int>(pSelf->bEnableMeeting) : 0);
}

// The same for the call flag, with the same double meaning of 0.
void enablecalltel()
{
    IMtcContact* pContact = GetContactPtr();
    const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    TarskPrintf(1, 0, "\n[enablecalltel] IsEnableCallTel = %d", pSelf ? static_cast<int>(pSelf->bEnableCall) : 0);
}
