/*
 * Runs the whiteboard as a separate process and talks to it through a hidden window. Opening or
 * joining stores the conference name and starts the process with this window's handle and the call
 * number. The process reports its own window in a WM_COPYDATA record, then asks for its context in
 * message 8888 and gets the server address, conference id and name as records. Its window has to
 * be known first, since nothing is sent without it. Failures, a changed call and a hung process go
 * to NotifyWbQuit, which resets the running state and hands the process to a watcher thread.
 */
#include "whiteboard/WbMsgHandleWnd.h"

#include "whiteboard/WbConfRename.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "CorvaneString.h"
#include "IMtcConf.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "conference/ConfModules.h"
#include "log/AppLog.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "system/SysHelpers.h"

using namespace LumoraCore;

namespace {

// Used twice: to build the path to start, and to check that a remembered process id still belongs
// to the whiteboard.
const wchar_t kWbProgramName[] = L"whiteboard.exe";
// One byte of the 129-byte field stays for the terminator, so 128 bytes of text fit.
const size_t kWbNameMax = kWbConfNameBytes - 1;
const size_t kWbP2PNameMax = 127;
// Counts the terminator: at most 127 bytes of a call id are copied, and the record is sent at its
// full 128 bytes.
const size_t kWbCallIdMax = 128;
const size_t kWbDomainBytes = 256;
// The server record is the domain in bytes 0 to 255, then two four-byte values at 256 and 260,
// which makes 264 bytes.
const size_t kWbSvrIpOffset = 256;
CUIString g_strWbTestFolder;

// Takes a UTF-8 format and cuts the line at 1023 bytes. UTF-8 never needs more UTF-16 units than
// it has bytes, so the wide buffer of the same length is enough.
void BridgeLog(const char* pszFormat, ...)
{
    char buf[1024];
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(buf, sizeof(buf), pszFormat, args);
    va_end(args);
    wchar_t wbuf[1024];
    ::MultiByteToWideChar(CP_UTF8, 0, buf, -1, wbuf, 1024);
    wbuf[1023] = 0;
    WriteWbLog(wbuf);
}

// Local multibyte text from UTF-8, at most nMax bytes, cut before a character that would not fit whole.
std::string BridgeUtf8ToLocal(const char* pszUtf8, size_t nField, size_t nMax)
{
    // The field may be filled to its last byte without a terminator, so the length is bounded
    // before the text is copied into a terminated string.
    const std::string s(pszUtf8, strnlen(pszUtf8, nField));
    const int nw = ::MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
    std::wstring w(nw > 0 ? static_cast<size_t>(nw) : 1, L'\0');
    if (nw > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, &w[0], nw);
    std::string out;
    // Converts one unit at a time, so that the byte count is known before each append. With
    // two-byte characters and nMax 5, two go in (4 bytes) and the third would make 6, so the loop
    // stops.
    for (const wchar_t* p = w.c_str(); *p; ++p)
    {
        char ach[8];
        const int n = ::WideCharToMultiByte(CP_ACP, 0, p, 1, ach, sizeof(ach), nullptr, nullptr);
        if (n <= 0 || out.size() + static_cast<size_t>(n) > nMax)
            break;
        out.append(ach, static_cast<size_t>(n));
    }
    return out;
}

// At most nMax bytes of local multibyte text, cut at a character boundary.
size_t BridgeLocalCut(const char* psz, size_t nMax)
{
    size_t n = 0;
    while (psz[n] && n < nMax)
    {
        // A lead byte directly before the terminator counts as one byte, so the scan cannot step
        // over the end of the text. With nMax 3 and two double-byte characters, the second would
        // reach 4 and the cut is at 2.
        const size_t nChar = ::IsDBCSLeadByte(static_cast<BYTE>(psz[n])) && psz[n + 1] ? 2 : 1;
        if (n + nChar > nMax)
            break;
        n += nChar;
    }
    return n;
}

bool BridgeInConf()
{
    IMtcConf* pConf = ConfLogicConf();
    return pConf && pConf->IsInConf();
}

// Identifies the call the whiteboard was started for: the number goes out on the command line and
// is compared with the lParam of the program's messages. It is 0 without a conference module.
uint32_t BridgeCallSeq()
{
    IMtcConf* pConf = ConfLogicConf();
    return pConf ? pConf->GetCallSeq() : 0;
}

// Given its own copy of the handle of the program this bridge started: by its
// id it could find another program that took the id once the whiteboard ended.
DWORD WINAPI MonitorWBProcess(LPVOID pParam)
{
    HANDLE hProcess = static_cast<HANDLE>(pParam);
    // The wait returns early when the process ends by itself; only a full timeout of 3000 ms leads
    // to termination. The thread owns the handle and closes it on both paths.
    if (::WaitForSingleObject(hProcess, CWbMsgHandleWnd::kQuitWaitMs) == WAIT_TIMEOUT)
    {
        BridgeLog("[MonitorWBProcess]等待超过3秒，则强制将WB进程杀掉");
        ::TerminateProcess(hProcess, static_cast<UINT>(-1));
    }
    ::CloseHandle(hProcess);
    return 1;
}

}  // namespace

CWbMsgHandleWnd* CWbMsgHandleWnd::s_pInstance = nullptr;

LUMORA_BEGIN_MESSAGE_MAP(CWbMsgHandleWnd, CAppWindow)
LUMORA_ON_MESSAGE(CWbMsgHandleWnd, WM_VL_WB, OnMsgVLWB)
LUMORA_END_MESSAGE_MAP()

CWbMsgHandleWnd::CWbMsgHandleWnd()
    : CAppWindow(2097, 255, false), m_achConfName{}, m_bWbStarted(FALSE), m_dwWbProcessId(0), m_hWbWnd(nullptr),
      m_hWbProcess(nullptr)
{
}

// Closes the bridge's own handle without ending the program. A watcher already running is
// unaffected, because it holds a duplicate.
CWbMsgHandleWnd::~CWbMsgHandleWnd()
{
    if (m_hWbProcess)
        ::CloseHandle(m_hWbProcess);
}

// Creates the window on first use and can return null when memory runs out. Code that must not
// create it asks HasInstance first.
CWbMsgHandleWnd* CWbMsgHandleWnd::Instance()
{
    if (!s_pInstance)
    {
        s_pInstance = new (std::nothrow) CWbMsgHandleWnd();
        // Never shown: its handle goes to the program before anything else happens.
        if (s_pInstance)
            s_pInstance->Create(nullptr, L"CWbMsgHandleWnd", WS_POPUP, WS_EX_TOOLWINDOW);
    }
    return s_pInstance;
}

void CWbMsgHandleWnd::FreeInstance()
{
    if (!s_pInstance)
        return;
    CWbMsgHandleWnd* p = s_pInstance;
    // Cleared before the window is destroyed, so HasInstance already answers false while
    // DestroyWindow sends its messages.
    s_pInstance = nullptr;
    if (::IsWindow(p->GetHWND()))
        ::DestroyWindow(p->GetHWND());
    delete p;
}

void CWbMsgHandleWnd::SetProgramFolderForTest(const CUIString& strFolder) { g_strWbTestFolder = strFolder; }

LPCWSTR CWbMsgHandleWnd::GetWindowClassName() const { return L"CWbMsgHandleWnd"; }

LRESULT CWbMsgHandleWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Taken here ahead of the base class; message 8888 goes on to it and reaches OnMsgVLWB through
    // the message map.
    if (uMsg == WM_COPYDATA)
        return OnCopyData(wParam, lParam);
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}

// Compares the window's process with the one last started. The id stays after a quit until the
// next start replaces it; 0 means no program was started yet.
bool CWbMsgHandleWnd::IsOwnWbWnd(HWND hWnd) const
{
    if (!hWnd || !::IsWindow(hWnd) || !m_dwWbProcessId)
        return false;
    DWORD dwPid = 0;
    ::GetWindowThreadProcessId(hWnd, &dwPid);
    return dwPid == m_dwWbProcessId;
}

// Returns TRUE for ignored records too, so the sender cannot tell from the result whether its
// window was accepted.
LRESULT CWbMsgHandleWnd::OnCopyData(WPARAM, LPARAM lParam)
{
    const COPYDATASTRUCT* pCds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // A window handle travels as its 32 significant bits, in both flavours.
    if (!pCds || pCds->dwData != WB_VL_WB_WND_HANDLE || pCds->cbData != sizeof(uint32_t) || !pCds->lpData)
        return TRUE;
    uint32_t dwWnd = 0;
    // Copied bytewise, because the record's data pointer carries no promise of alignment.
    memcpy(&dwWnd, pCds->lpData, sizeof(dwWnd));
    const HWND hWnd = static_cast<HWND>(ULongToHandle(dwWnd));
    // Only the program this bridge started may name the window the conference context goes to.
    if (!IsOwnWbWnd(hWnd))
    {
        BridgeLog("[CWbMsgHandleWnd::OnCopyData]WB_VL_WB_WND_HANDLE from a window of another process: %u ignored", dwWnd);
        return TRUE;
    }
    m_hWbWnd = hWnd;
    BridgeLog("[CWbMsgHandleWnd::OnCopyData]WB_VL_WB_WND_HANDLE: %u", dwWnd);
    return TRUE;
}

// Checks the call before looking at the code: a whiteboard left over from an ended or earlier call
// is told to quit whatever it asked. lParam must therefore carry the call number from the command
// line.
LRESULT CWbMsgHandleWnd::OnMsgVLWB(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    if (!BridgeInConf())
    {
        BridgeLog("[CWbMsgHandleWnd::OnMsgVLWB]已经不在会议中，通知WB进程退出");
        NotifyWbQuit();
        return 0;
    }
    if (static_cast<uint32_t>(lParam) != BridgeCallSeq())
    {
        BridgeLog("[CWbMsgHandleWnd::OnMsgVLWB]会议的ClientID不匹配，通知WB进程退出");
        NotifyWbQuit();
        return 0;
    }
    switch (wParam)
    {
    case WB_VL_BUILD_CONNECTION:
        // Posted to this window instead of being answered here, so the program's request is
        // finished first and both call checks run again just before the context goes out.
        BridgeLog("[CWbMsgHandleWnd::OnMsgVLWB]收到WB_VL_BUILD_CONNECTION消息");
        ::PostMessageW(m_hWnd, WM_VL_WB, VL_WB_SEND_CONF_CONTEXT, static_cast<LPARAM>(BridgeCallSeq()));
        break;
    case VL_WB_SEND_CONF_CONTEXT:
        SendConfContext();
        break;
    case WB_VL_DOMAIN_RESOLVE_FAIL:
        FailAndQuit(L"STRING_WB_DOMAIN_RESOLVE_FAIL");
        break;
    case WB_VL_CONNECT_SVR_FAIL:
        FailAndQuit(L"STRING_CONNECT_WBSVR_FAIL");
        break;
    case WB_VL_LOGIN_SVR_FAIL:
        FailAndQuit(L"STRING_LOGIN_WBSVR_FAIL");
        break;
    case WB_VL_SVR_DISCONNECT:
        FailAndQuit(L"STRING_WBSVR_DISCONNECT");
        break;
    case WB_VL_CONF_CREATED:
        DataConfCreatedNtf();
        break;
    case WB_VL_CREATE_CONF_FAIL:
        FailAndQuit(L"STRING_CREATE_WB_CONF_FAIL");
        break;
    case WB_VL_CONF_NAME_QUERY:
        ConfNameQuery();
        break;
    case WB_VL_JOIN_CONF_FAIL:
        FailAndQuit(L"STRING_JOIN_WB_CONF_FAIL");
        break;
    case WB_VL_QUITTING:
        // The program is leaving by itself, so it gets a watcher but no quit message. The started
        // flag stays set until ForgetEndedProgram finds the process gone.
        StartWbMonitor();
        break;
    default:
        break;
    }
    return 0;
}

// For failures that end the whiteboard's use: the user is told, then the program is dismissed.
// pszKey is a key for LangText, not the text itself.
void CWbMsgHandleWnd::FailAndQuit(const wchar_t* pszKey)
{
    ShowTipMsgBox(LangText(pszKey));
    NotifyWbQuit();
}

void CWbMsgHandleWnd::SendConfContext()
{
    // The server and the conference go to the started program's window and nowhere else.
    if (!IsOwnWbWnd(m_hWbWnd))
        return;
    // A send that times out runs NotifyWbQuit, which clears m_hWbWnd. The sends after it then
    // return at once instead of waiting another 2 seconds each, and the closing message is not
    // posted.
    SendWbSvrAddr();
    SendConfId();
    SendConfName();
    // A program that did not take them is gone.
    if (!m_hWbWnd)
        return;
    ::PostMessageW(m_hWbWnd, WM_VL_WB, VL_WB_CONF_CONTEXT_SENT, 0);
}

// Sends synchronously, so the caller's buffer need only live until the return. True means the
// program processed the message; its answer in dwResult is not looked at.
bool CWbMsgHandleWnd::SendCopyData(UINT nCode, const void* pData, DWORD cbData)
{
    if (!IsOwnWbWnd(m_hWbWnd))
        return false;
    COPYDATASTRUCT cds = {};
    cds.dwData = nCode;
    cds.cbData = cbData;
    cds.lpData = const_cast<void*>(pData);
    // A hung program must not hang the client: past the wait it counts as gone, and is told to quit and
    // ended by the watcher.
    DWORD_PTR dwResult = 0;
    if (!::SendMessageTimeoutW(m_hWbWnd, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hWnd), reinterpret_cast<LPARAM>(&cds),
                               SMTO_ABORTIFHUNG, kCopyDataWaitMs, &dwResult))
    {
        BridgeLog("[CWbMsgHandleWnd::SendCopyData]白板进程无响应，code：%u，GetLastError：%lu", nCode, ::GetLastError());
        NotifyWbQuit();
        return false;
    }
    return true;
}

// Sends the full 264 bytes even without a configuration, in which case they are all zero.
void CWbMsgHandleWnd::SendWbSvrAddr()
{
    BYTE aby[kWbSvrAddrBytes] = {};
    IMtcConfig* pConfig = ConfLogicConfig();
    const TMtDcsSvrCfg* pCfg = pConfig ? pConfig->GetDcsSvrCfg() : nullptr;
    if (pCfg)
    {
        const char* pszDomain = reinterpret_cast<const char*>(pCfg->abyData);
        // Copies at most 255 bytes, so the zeroed buffer keeps a terminator after the domain.
        memcpy(aby, pszDomain, strnlen(pszDomain, kWbDomainBytes - 1));
        memcpy(aby + kWbSvrIpOffset, pCfg->abyData + kWbSvrIpOffset, sizeof(uint32_t));
        // Bytes 260 to 263 come from the last four bytes of the configuration data, not from the
        // bytes that follow the address there.
        memcpy(aby + kWbSvrIpOffset + 4, pCfg->abyData + sizeof(pCfg->abyData) - sizeof(uint32_t), sizeof(uint32_t));
    }
    const BYTE* pIp = aby + kWbSvrIpOffset;
    BridgeLog("[CWbMsgHandleWnd::SendWbSvrAddr]Ip: %u.%u.%u.%u, Domain: %s", pIp[0], pIp[1], pIp[2], pIp[3],
          reinterpret_cast<const char*>(aby));
    SendCopyData(VL_WB_SVR_ADDR, aby, sizeof(aby));
}

// The id depends on the kind of call: the E164 number of a multipoint conference or the call id of
// a point-to-point call. In neither case, or without conference info, no record is sent.
void CWbMsgHandleWnd::SendConfId()
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
        return;
    if (pConf->IsInMConf())
    {
        const tagTMtConfInfo_Api* pInfo = pConf->GetConfInfo();
        if (!pInfo)
            return;
        char ach[sizeof(pInfo->achConfE164)] = {};
        // Leaves out the field's last byte so the copy stays terminated, while the record keeps
        // the size of the field.
        memcpy(ach, pInfo->achConfE164, sizeof(ach) - 1);
        BridgeLog("[CWbMsgHandleWnd::SendConfId]多点会议的ConfE164：%s", ach);
        SendCopyData(VL_WB_CONF_ID, ach, sizeof(ach));
    }
    else if (pConf->IsInP2PConf())
    {
        char ach[kWbCallIdMax] = {};
        if (const char* pszId = pConf->GetP2PConfCallId())
            memcpy(ach, pszId, strnlen(pszId, kWbCallIdMax - 1));
        BridgeLog("[CWbMsgHandleWnd::SendConfId]点对点的CallId：%s", ach);
        SendCopyData(VL_WB_CONF_ID, ach, sizeof(ach));
    }
}

void CWbMsgHandleWnd::SendConfName()
{
    BridgeLog("[CWbMsgHandleWnd::SendConfName]m_achConfName: %s", m_achConfName);
    // Sends the whole 129-byte field, zeros included, unlike the later rename record, which ends
    // at the terminator.
    SendCopyData(VL_WB_CONF_NAME, m_achConfName, sizeof(m_achConfName));
}

// Runs when the program reports its data conference as created, and passes that on to the
// conference server or to the other side of a point-to-point call. Id and name serve the log here.
void CWbMsgHandleWnd::DataConfCreatedNtf()
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
        return;
    // The module's commands take the conference from its own records.
    if (pConf->IsInMConf())
    {
        const tagTMtConfInfo_Api* pInfo = pConf->GetConfInfo();
        // One byte longer than the field, so a number that fills it completely is still
        // terminated.
        char ach[sizeof(pInfo->achConfE164) + 1] = {};
        if (pInfo)
            memcpy(ach, pInfo->achConfE164, sizeof(pInfo->achConfE164));
        pConf->DataConfCreatedNtfPeerCmd(0, 0);
        BridgeLog("[CWbMsgHandleWnd::DataConfCreatedNtf]白板会议创建成功，通知MCU侧，ConfE164：%s，ConfName： %s", ach,
              m_achConfName);
    }
    else if (pConf->IsInP2PConf())
    {
        const char* pszId = pConf->GetP2PConfCallId();
        pConf->P2PJoinDataConfCmd(0, 0);
        BridgeLog("[CWbMsgHandleWnd::DataConfCreatedNtf]白板会议创建成功，通知点对点对端，CallId：%s，ConfName： %s",
              pszId ? pszId : "", m_achConfName);
    }
}

// Answers with a record only when the conference's present name differs from the stored one. The
// stored name is not changed here, so it remains the one set before the program was started.
void CWbMsgHandleWnd::ConfNameQuery()
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf || !pConf->IsInMConf())
        return;
    const tagTMtConfInfo_Api* pInfo = pConf->GetConfInfo();
    if (!pInfo)
        return;
    const std::string strName = BridgeUtf8ToLocal(pInfo->achConfName, sizeof(pInfo->achConfName), kWbNameMax);
    if (strName != m_achConfName)
        UpdateWbConfName(strName.c_str());
}

void TellWbConfRenamed(const char* pszUtf8, size_t nField)
{
    // Asks HasInstance because Instance would create the bridge window just to find that no
    // whiteboard runs.
    if (!CWbMsgHandleWnd::HasInstance() || !pszUtf8)
        return;
    const std::string strName = BridgeUtf8ToLocal(pszUtf8, nField, kWbNameMax);
    CWbMsgHandleWnd::Instance()->UpdateWbConfName(strName.c_str());
}

// Passes a name in local multibyte text to the running program and leaves m_achConfName as it is.
// Before the program has reported its window, SendCopyData returns false and the update is
// dropped.
void CWbMsgHandleWnd::UpdateWbConfName(const char* pszName)
{
    if (!m_bWbStarted)
    {
        BridgeLog("[CWbMsgHandleWnd::UpdateWbConfName]m_bWbStarted=FALSE, 直接return");
        return;
    }
    const char* psz = pszName ? pszName : "";
    const size_t n = BridgeLocalCut(psz, kWbNameMax);
    char ach[kWbConfNameBytes] = {};
    memcpy(ach, psz, n);
    BridgeLog("[CWbMsgHandleWnd::UpdateWbConfName]发送WM_COPYDATA-VL_WB_UPDATE_CONF_NAME：%s", ach);
    // Sends the text and its terminator only: a 10-byte name makes an 11-byte record.
    SendCopyData(VL_WB_UPDATE_CONF_NAME, ach, static_cast<DWORD>(n + 1));
}

void CWbMsgHandleWnd::SetConfName(const char* pszName)
{
    // Clearing first supplies the terminator and removes the rest of a longer old name. It also
    // means pszName must not point into m_achConfName.
    memset(m_achConfName, 0, sizeof(m_achConfName));
    const char* psz = pszName ? pszName : "";
    memcpy(m_achConfName, psz, BridgeLocalCut(psz, kWbNameMax));
    BridgeLog("[CWbMsgHandleWnd::SetConfName]lpszConfName: %s", m_achConfName);
}

// A program that ended by itself, or an id now used by another program, is forgotten.
void CWbMsgHandleWnd::ForgetEndedProgram()
{
    if (!m_bWbStarted)
        return;
    CUIString strName;
    // A failed lookup counts as ended. Only the flag is reset; process id, handle and window are
    // replaced by the next successful start.
    if (!GetProcessNameById(m_dwWbProcessId, strName) || _wcsicmp(strName, kWbProgramName) != 0)
        m_bWbStarted = FALSE;
}

void CWbMsgHandleWnd::OpenWhiteBoard()
{
    if (!BridgeInConf())
    {
        BridgeLog("[CWbMsgHandleWnd::OpenWhiteBoard]不在会议中，直接return");
        return;
    }
    // Has to run before the flag is tested, or a whiteboard that closed by itself would keep a new
    // one from being opened.
    ForgetEndedProgram();
    if (m_bWbStarted)
    {
        // A program that has started but not yet reported its window is left alone, and no second
        // one is started.
        if (::IsWindow(m_hWbWnd))
        {
            if (::IsIconic(m_hWbWnd))
                ::ShowWindow(m_hWbWnd, SW_RESTORE);
            ::SetForegroundWindow(m_hWbWnd);
        }
        return;
    }
    IMtcConf* pConf = ConfLogicConf();
    std::string strName;
    if (pConf->IsInMConf())
    {
        if (const tagTMtConfInfo_Api* pInfo = pConf->GetConfInfo())
            strName = BridgeUtf8ToLocal(pInfo->achConfName, sizeof(pInfo->achConfName), kWbNameMax);
    }
    else
    {
        // A point-to-point call gets its name from the user's own account name, or the E164 number
        // when that is empty, followed by a fixed suffix.
        IMtcContact* pContact = ConfLogicContact();
        const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
        std::string strSelf;
        if (pSelf)
        {
            strSelf = BridgeUtf8ToLocal(pSelf->achName, sizeof(pSelf->achName), kWbNameMax);
            if (strSelf.empty())
                strSelf = BridgeUtf8ToLocal(pSelf->achE164, sizeof(pSelf->achE164), kWbNameMax);
        }
        const std::string strSuffix = BridgeUtf8ToLocal("\xe7\x9a\x84\xe7\x82\xb9\xe5\xaf\xb9\xe7\x82\xb9\xe7\x99\xbd"
                                                  "\xe6\x9d\xbf\xe4\xbc\x9a\xe8\xae\xae", 64, 64);
        strName = strSelf + strSuffix;
        // The cut can shorten the suffix. After a 120-byte name with two-byte suffix characters,
        // three fit (126 bytes) and the fourth would reach 128, over the limit of 127.
        strName.resize(BridgeLocalCut(strName.c_str(), kWbP2PNameMax));
    }
    SetConfName(strName.c_str());
    StartWhiteboard();
}

// Returns 1 when a whiteboard is already running or was just started, 0 otherwise. A running one
// is brought forward and keeps its name; pszName is then unused.
int CWbMsgHandleWnd::JoinWbConfByInvite(const char* pszName)
{
    if (!BridgeInConf())
    {
        BridgeLog("[CWbMsgHandleWnd::JoinWbConfByInvite]不在会议中，直接return");
        return 0;
    }
    ForgetEndedProgram();
    if (m_bWbStarted)
    {
        if (::IsWindow(m_hWbWnd))
            ::SetForegroundWindow(m_hWbWnd);
        return 1;
    }
    SetConfName(pszName);
    StartWhiteboard();
    return m_bWbStarted ? 1 : 0;
}

void CWbMsgHandleWnd::JoinWbConfByInvite(WPARAM wParam)
{
    // The notification's text is read only inside a call, within the name's bounds.
    if (!BridgeInConf())
    {
        BridgeLog("[CWbMsgHandleWnd::JoinWbConfByInvite]不在会议中，直接return");
        return;
    }
    const char* psz = reinterpret_cast<const char*>(wParam);
    char ach[kWbConfNameBytes] = {};
    // Reads at most 128 bytes into the zeroed buffer. A null pointer gives an empty name, and the
    // join still goes ahead.
    if (psz)
        memcpy(ach, psz, strnlen(psz, kWbNameMax));
    JoinWbConfByInvite(ach);
}

void CWbMsgHandleWnd::StartWhiteboard()
{
    wchar_t szParams[96];
    // Three 32-bit decimals with their switches need at most 41 characters, well within 96. The
    // program finds this window by -h and returns the number of -i with its messages.
    swprintf(szParams, 96, L"-h %u -p %lu -i %u", HandleToULong(m_hWnd), ::GetCurrentProcessId(), BridgeCallSeq());
    BridgeLog("[CWbMsgHandleWnd::StartWhiteboard]achCmdLineParam: %ls", szParams);
    CreateWbProcess(szParams);
}

int CWbMsgHandleWnd::CreateWbProcess(const CUIString& strParams)
{
    // The folder is joined to the file name without a separator, so it must end with a backslash.
    const CUIString strFolder = g_strWbTestFolder.IsEmpty() ? GetModuleFullPath() : g_strWbTestFolder;
    const CUIString strPath = strFolder + kWbProgramName;
    // The program is named in full and quoted: a folder with blanks cannot start another program.
    std::wstring strCmd = L"\"" + std::wstring(strPath) + L"\" " + std::wstring(strParams);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION pi = {};
    // The command line is passed as a writable buffer because CreateProcessW may change it in
    // place.
    if (!::CreateProcessW(strPath, &strCmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    {
        // Read before the log call, which could overwrite the thread's last error.
        m_dwWbStartError = ::GetLastError();
        BridgeLog("[CWbMsgHandleWnd::CreateWbProcess] 白板进程创建失败，GetLastError：%lu", m_dwWbStartError);
        m_bWbStarted = FALSE;
        return 0;
    }
    m_dwWbStartError = 0;
    m_dwWbProcessId = pi.dwProcessId;
    // The handle of an earlier program can be closed here even while it is being watched, since
    // each watcher has its own copy.
    if (m_hWbProcess)
        ::CloseHandle(m_hWbProcess);
    m_hWbProcess = pi.hProcess;
    m_bWbStarted = TRUE;
    // The new program has no known window until its WM_COPYDATA record arrives, and the old window
    // must not be used for it.
    m_hWbWnd = nullptr;
    ::CloseHandle(pi.hThread);
    return 1;
}

// Returns 1 when there was a started process to watch, 0 otherwise. The state is reset either way,
// so a new whiteboard can be started while the old one is still closing.
int CWbMsgHandleWnd::NotifyWbQuit()
{
    int nRet = 0;
    DWORD dwPid = 0;
    if (m_hWbWnd)
        ::GetWindowThreadProcessId(m_hWbWnd, &dwPid);
    // A different process id means the window handle now belongs to another program, which must
    // not get the quit message. An id of 0, from a missing or vanished window, still leads to the
    // watcher.
    if (dwPid != 0 && dwPid != m_dwWbProcessId)
        BridgeLog("[CWbMsgHandleWnd::NotifyWbQuit]由m_hWbWnd获取的WB进程id与本地不一致，直接return，dwProcessId：%lu，"
              "m_dwWbProcessId：%lu",
              dwPid, m_dwWbProcessId);
    else
    {
        BridgeLog("[CWbMsgHandleWnd::NotifyWbQuit]给白板进程发送VL_WB_QUIT消息");
        if (m_hWbWnd)
            ::PostMessageW(m_hWbWnd, WM_VL_WB, VL_WB_QUIT, 0);
        if (m_dwWbProcessId)
        {
            StartWbMonitor();
            nRet = 1;
        }
    }
    m_bWbStarted = FALSE;
    m_hWbWnd = nullptr;
    return nRet;
}

void CWbMsgHandleWnd::StartWbMonitor()
{
    HANDLE hProcess = nullptr;
    // The thread gets a duplicate limited to waiting and terminating, which outlives a new start
    // or the end of the bridge. Two calls for one program give two watchers with a copy each.
    if (!m_hWbProcess || !::DuplicateHandle(::GetCurrentProcess(), m_hWbProcess, ::GetCurrentProcess(), &hProcess,
                                            SYNCHRONIZE | PROCESS_TERMINATE, FALSE, 0))
    {
        BridgeLog("[CWbMsgHandleWnd::StartWbMonitor]没有白板进程句柄，GetLastError: %lu", ::GetLastError());
        return;
    }
    // Ownership of the duplicate passes to the thread; if none could be created, it is closed
    // here.
    HANDLE hThread = ::CreateThread(nullptr, 0, MonitorWBProcess, hProcess, 0, nullptr);
    if (hThread)
        ::CloseHandle(hThread);
    else
        ::CloseHandle(hProcess);
}
