/*
 * Drives the middleware's upgrade module and starts the update unpacker. An install runs from
 * StartInstall to StartRefitterexExe, which validates the parameters, has HoldCheckedPackage open
 * and verify the package, and launches the unpacker last. The handle kept in m_hPackage carries
 * the result of that check forward, since it blocks writes and deletes until ReleasePackage.
 * Conference state and the program folder come through m_env, which tests replace.
 */
#include "update/UpdateMainLogic.h"

#include <shellapi.h>

#include <cwchar>

#include "IMtcSus.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "app/VersionText.h"
#include "log/AppLog.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MainLogic.h"
#include "mainframe/ToolLibrary.h"
#include "IMtcConf.h"
#include "VerAde.h"
#include "system/AppPaths.h"
#include "system/SysHelpers.h"

namespace {

const int kMaxVersionChars = 63;

// The conference module's own call state: a conference or a call blocks an update.
int ConfInConf()
{
    IMtcConf* p = GetConfPtr();
    return p && p->IsInConf() ? 1 : 0;
}

int ConfCalling()
{
    IMtcConf* p = GetConfPtr();
    return p && p->IsCalling() ? 1 : 0;
}

CUIString RunningProgramDir() { return GetProgramDir(); }

// The default environment, used from construction on and put back by ResetEnv.
const TUpdateEnv kUpdateEnv = {ConfInConf, ConfCalling, RunningProgramDir};

// The two overloads keep format and argument in step: this one needs %s, the long one %d.
void UpdLog(const wchar_t* pszFormat, const wchar_t* pszValue)
{
    CUIString s;
    s.Format(pszFormat, pszValue);
    WriteUpdateLog(s);
}

void UpdLog(const wchar_t* pszFormat, long nValue)
{
    CUIString s;
    s.Format(pszFormat, nValue);
    WriteUpdateLog(s);
}

}  // namespace

CUpdateMainLogic& CUpdateMainLogic::Instance()
{
    static CUpdateMainLogic s_logic;
    return s_logic;
}

CUpdateMainLogic::CUpdateMainLogic() : m_env(kUpdateEnv), m_hPackage(INVALID_HANDLE_VALUE), m_pszLastVerb(L"") {}

CUpdateMainLogic::~CUpdateMainLogic() { ReleasePackage(); }

void CUpdateMainLogic::ReleasePackage()
{
    if (m_hPackage != INVALID_HANDLE_VALUE)
        CloseHandle(m_hPackage);
    // Marking the handle as gone makes a second call harmless, as when the destructor follows an
    // explicit release.
    m_hPackage = INVALID_HANDLE_VALUE;
}

void CUpdateMainLogic::ResetEnv() { m_env = kUpdateEnv; }
// An unset function pointer reads as not busy.
int CUpdateMainLogic::IsInConf() const { return m_env.isInConf ? m_env.isInConf() : 0; }
int CUpdateMainLogic::IsCalling() const { return m_env.isCalling ? m_env.isCalling() : 0; }

void CUpdateMainLogic::ResetUpgradeState()
{
    if (IMtcSus* pSus = GetSusPtr())
    {
        pSus->CancelUpgrade();
        pSus->SetUpdUiFlag(0);
        pSus->SetVerChecking(0);
        pSus->SetAutoVerChecking(0);
        pSus->SetUpdateDownloading(0);
    }
    // Comes after the flags are cleared, so the settings window is not told to refresh while they
    // still hold old values.
    if (g_pMainLogic && g_pMainLogic->IsConfigWndVisible())
        CToolLibrary::Settings().CallIfLoaded(MIRVO_UPDATE_CONFIG_STATE);
}

void CUpdateMainLogic::StartDownload()
{
    LoadUdpateFile();
    if (IMtcSus* pSus = GetSusPtr())
        pSus->SetUpdateDownloading(1);
}

bool CUpdateMainLogic::StartInstall(const CUIString& strNewVersion)
{
    if (!StartRefitterexExe(strNewVersion))
        return false;
    HWND hMain = g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr;
    // Posted only after a successful start, and not sent, so this call need not wait for the main
    // window to quit.
    if (hMain)
        ::PostMessageW(hMain, WM_QUIT_FOR_UPDATE, 0, 0);
    return true;
}

bool CUpdateMainLogic::IsDottedVersion(const CUIString& strVersion)
{
    int n = strVersion.GetLength();
    if (n == 0 || n > kMaxVersionChars)
        return false;
    // True while the last character was a digit, so a dot needs a digit before it and the text
    // must end in one: 5.2.0 passes; .5, 5..2 and 5. fail.
    bool bDigit = false;
    for (int i = 0; i < n; ++i)
    {
        wchar_t c = strVersion[i];
        if (c >= L'0' && c <= L'9')
            bDigit = true;
        else if (c == L'.' && bDigit)
            bDigit = false;
        else
            return false;
    }
    return bDigit;
}

bool CUpdateMainLogic::BuildRefitterexParams(const CUIString& strInstallDir, const CUIString& strUpdDir,
                                             const CUIString& strCurVersion, const CUIString& strNewVersion,
                                             CUIString* pstrParams)
{
    // Every value is quoted, so none may close its quotes early.
    for (const CUIString* p : {&strInstallDir, &strUpdDir, &strCurVersion, &strNewVersion})
        if (p->IsEmpty() || p->Find(L'"') >= 0)
            return false;
    if (!IsDottedVersion(strNewVersion) || !IsDottedVersion(strCurVersion))
        return false;
    if (pstrParams)
        pstrParams->Format(L"-i \"%s\" -p \"%s\" -c \"%s\" -l \"%s\"", static_cast<const wchar_t*>(strInstallDir),
                           static_cast<const wchar_t*>(strUpdDir), static_cast<const wchar_t*>(strCurVersion),
                           static_cast<const wchar_t*>(strNewVersion));
    return true;
}

bool CUpdateMainLogic::HoldCheckedPackage(const CUIString& strUpdDir)
{
    // Drops the handle of an earlier attempt first, so m_hPackage never stands for a package this
    // call did not check.
    ReleasePackage();
    CUIString strPackage = strUpdDir + L"\\" + VERADE_UPD_PACKAGE_NAME;
    // Nobody may change or swap the file between this check and the unpacker's read.
    HANDLE h = CreateFileW(strPackage, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
    {
        UpdLog(L"[CUpdateMainLogic::StartRefitterexExe][error]升级包无法打开：%s", strPackage);
        return false;
    }
    IMtcSus* pSus = GetSusPtr();
    if (!pSus || !pSus->CheckPackageFile(h))
    {
        CloseHandle(h);
        UpdLog(L"[CUpdateMainLogic::StartRefitterexExe][error]升级包校验失败：%s", strPackage);
        return false;
    }
    m_hPackage = h;
    return true;
}

bool CUpdateMainLogic::StartRefitterexExe(const CUIString& strNewVersion)
{
    CUIString strProgramDir = m_env.programDir ? m_env.programDir() : GetProgramDir();
    // An empty folder becomes a lone backslash here; the install folder below then comes out
    // empty, and BuildRefitterexParams refuses it.
    if (strProgramDir.IsEmpty() || strProgramDir[strProgramDir.GetLength() - 1] != L'\\')
        strProgramDir += L'\\';
    CUIString strExe = strProgramDir + L"refitterex.exe";
    CUIString strUpdDir = GetAppDataDir() + VERADE_UPD_FOLDER;
    CUIString strInstallDir = strProgramDir.Left(strProgramDir.ReverseFind(L'\\'));
    CUIString strCurVersion(GetProgramVersion());
    CUIString strParams;
    if (!BuildRefitterexParams(strInstallDir, strUpdDir, strCurVersion, strNewVersion, &strParams))
    {
        UpdLog(L"[CUpdateMainLogic::StartRefitterexExe][error]参数无效，新版本：%s", strNewVersion);
        return false;
    }
    if (!HoldCheckedPackage(strUpdDir))
        return false;

    // The runas verb asks Windows for elevation. It is stored before the attempt, so GetLastVerb
    // also tells of a failed start.
    m_pszLastVerb = IsWin7OrLater() ? L"runas" : L"open";
    SHELLEXECUTEINFOW sei = {};
    sei.cbSize = sizeof(sei);
    sei.lpVerb = m_pszLastVerb;
    sei.lpFile = strExe;
    sei.lpParameters = strParams;
    sei.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExW(&sei))
        return true;

    // GetLastError is read while the arguments are built, before the logging inside can overwrite
    // it.
    UpdLog(L"[CUpdateMainLogic::StartRefitterexExe]ShellExecuteEx启动Refitterex.exe失败，GetLastError：%d",
           static_cast<long>(GetLastError()));
    INT_PTR nInst = reinterpret_cast<INT_PTR>(sei.hInstApp);
    // ShellExecuteEx reports errors as hInstApp values up to 32; larger ones are no error code and
    // are not logged.
    if (nInst <= 32)
        UpdLog(L"[CUpdateMainLogic::StartRefitterexExe]ShellExecuteEx ErrCode: %d", static_cast<long>(nInst));
    UpdLog(L"[CUpdateMainLogic::StartRefitterexExe]升级路径：%s", strUpdDir);
    UpdLog(L"[CUpdateMainLogic::StartRefitterexExe]更新文件安装覆盖路径：%s", strInstallDir);
    return false;
}
