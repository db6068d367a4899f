/*
 * Drives local and cloud recording of a conference through the recording module that Recoder()
 * returns. User commands and the module's own reports both arrive at CRecordLogic, which checks
 * the recorder's state, issues the command, adds a notice and informs the recording bar and, for a
 * local start or stop, the video window. Those windows are told by SendMessageW, so they have
 * reacted before the method returns. The sound-only flag picks between two sets of texts, and
 * m_bDiskTipGiven holds the low-disk pause to one until StopRecord() clears it. Recorder,
 * free-space query and folder opener can each be replaced through a static setter, which affects
 * the whole process.
 */
#include "video/RecordLogic.h"

#include <shellapi.h>

#include "IMtcConfig.h"
#include "IMtcRecoder.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "conference/ConfLogicText.h"
#include "conference/ConfModules.h"
#include "conference/ConfNoticeLog.h"
#include "log/AppLog.h"
#include "mainframe/MainLogic.h"
#include "popup/LangText.h"
#include "system/AppPaths.h"
#include "system/FileHelpers.h"
#include "video/VideoCtrlLogic.h"

namespace {

// Exactly this much is not enough.
const double kLeastFreeMegabytes = 10.0;
// Sent to the video window with wParam 1 after a local start and 0 after a local stop.
const UINT kLocalRecordChanged = 5218;

BOOL SystemFreeSpace(const wchar_t* pszFolder, ULARGE_INTEGER* pFree)
{
    // The second argument receives the bytes available to the calling user, which a disk quota can
    // make smaller than the free space of the volume.
    return ::GetDiskFreeSpaceExW(pszFolder, pFree, nullptr, nullptr);
}

// The folder itself is handed to the shell, so no command line is ever made from a path.
void ShellOpenFolder(const CUIString& strFolder)
{
    const HINSTANCE h = ::ShellExecuteW(nullptr, L"open", strFolder, nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecuteW returns a number dressed as a handle: above 32 means success, anything else is
    // an error code, which is logged.
    if (reinterpret_cast<INT_PTR>(h) <= 32)
        ConfLogF(L"[CRecordLogic::OpenRecordFolder] the shell could not open %s (%d)",
                 static_cast<const wchar_t*>(strFolder), static_cast<int>(reinterpret_cast<INT_PTR>(h)));
}

void ShellSelectFile(const CUIString& strFile) { OpenFolderAndSelectFile(strFile); }

const TRecordFolderOpener kShellOpener = {&ShellOpenFolder, &ShellSelectFile};
PFN_RecordFreeSpace s_pfnFreeSpace = &SystemFreeSpace;
const TRecordFolderOpener* s_pOpener = &kShellOpener;

void Notice(const CUIString& strText, bool bOnVideo = false) { CConfNoticeLog::Instance().AddNotice(strText, bOnVideo); }

void PopNotice(const CUIString& strText)
{
    if (g_pMainLogic)
        g_pMainLogic->ShowPopNotify(strText, LangText(L"STRING_SYS_MSG"), 2, 3000);
}

bool IsExistingFile(const CUIString& strPath)
{
    // An empty path counts as missing without asking the file system, and a directory is not
    // accepted as a file.
    const DWORD dw = strPath.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(strPath);
    return dw != INVALID_FILE_ATTRIBUTES && (dw & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

IMtcRecoder* CRecordLogic::s_pTestRecoder = nullptr;

// The recorder is fetched anew by each method and may be null, so callers test the result and do
// not keep it.
IMtcRecoder* CRecordLogic::Recoder() { return s_pTestRecoder ? s_pTestRecoder : GetRecoderPtr(); }

void CRecordLogic::SetFreeSpaceSourceForTest(PFN_RecordFreeSpace pfn) { s_pfnFreeSpace = pfn ? pfn : &SystemFreeSpace; }

// Only the pointer is kept, so the table must outlive its use here. Null restores the shell
// opener.
void CRecordLogic::SetFolderOpenerForTest(const TRecordFolderOpener* p) { s_pOpener = p ? p : &kShellOpener; }

CRecordLogic& CRecordLogic::Instance()
{
    static CRecordLogic s_instance;
    return s_instance;
}

void CRecordLogic::SendToBar(UINT uMsg, WPARAM wParam) const
{
    // IsWindow covers a bar that was destroyed while its handle is still stored. The send is
    // synchronous, and StopRecord() and OnDiskFull() rely on that when they pass the address of a
    // local variable.
    if (m_hBarWnd && ::IsWindow(m_hBarWnd))
        ::SendMessageW(m_hBarWnd, uMsg, wParam, 0);
}

CUIString CRecordLogic::GetRecordFolder()
{
    IMtcConfig* pConfig = ConfLogicConfig();
    CUIString strFolder = pConfig ? pConfig->GetRecordPath() : CUIString();
    strFolder.Trim();
    // The configured folder is used only when it is not blank and exists at this moment.
    if (!strFolder.IsEmpty() && IsDirExist(strFolder))
        return strFolder;
    const CUIString strUser = GetUserDir();
    if (strUser.IsEmpty())
    {
        ConfLogF(L"[CRecordLogic::GetRecordFolder] no per-user folder for the recordings");
        return CUIString();
    }
    // No separator is added, so strUser has to end in one. The fallback replaces the configured
    // path, but the folder is not created here, so until it exists each call comes through this
    // branch again.
    strFolder = strUser + L"ZQCVideo";
    if (pConfig)
        pConfig->SetRecordPath(strFolder);
    return strFolder;
}

CUIString CRecordLogic::ExistingAncestor(const CUIString& strFolder)
{
    // Walks up one path component at a time until a directory is found. With only D:\Rec existing,
    // "D:/Rec/a/b" becomes "D:\Rec\a\b", then "D:\Rec\a", then "D:\Rec", and "D:\Rec\" is returned
    // with its closing backslash.
    std::wstring s = static_cast<const wchar_t*>(strFolder);
    for (auto& ch : s)
        if (ch == L'/')
            ch = L'\\';
    while (!s.empty())
    {
        const DWORD dw = ::GetFileAttributesW(s.c_str());
        if (dw != INVALID_FILE_ATTRIBUTES && (dw & FILE_ATTRIBUTE_DIRECTORY))
        {
            if (s.back() != L'\\')
                s += L'\\';
            return CUIString(s.c_str());
        }
        // Trailing backslashes must go before the search for the parent. For a missing drive "D:\"
        // is cut to "D:", no backslash is found and the loop ends; otherwise the drive root would
        // be kept and tried again without end.
        while (!s.empty() && s.back() == L'\\')
            s.pop_back();
        const size_t pos = s.rfind(L'\\');
        if (pos == std::wstring::npos)
            break;
        // "C:" alone would mean the drive's current folder: keep its root.
        s.erase(pos == 2 && s[1] == L':' ? pos + 1 : pos);
    }
    return CUIString();
}

bool CRecordLogic::HasEnoughDiskSpace()
{
    // The recording module makes the folder, so the volume is asked where the folder's nearest
    // existing ancestor is; a network folder has no drive root to ask.
    const CUIString strFolder = GetRecordFolder();
    const CUIString strAsk = ExistingAncestor(strFolder);
    ULARGE_INTEGER free = {};
    if (strAsk.IsEmpty() || !s_pfnFreeSpace(strAsk, &free))
    {
        ConfLogF(L"[CRecordLogic::HasEnoughDiskSpace] the free space of %s could not be asked (%lu)",
                 static_cast<const wchar_t*>(strFolder), ::GetLastError());
        // A volume that cannot be asked counts as full, so StartLocalRecord() refuses to record.
        return false;
    }
    // 10485760 bytes give exactly 10.0 and fail the comparison; one byte more passes.
    const double dMegabytes = static_cast<double>(free.QuadPart) / 1024.0 / 1024.0;
    return dMegabytes > kLeastFreeMegabytes;
}

void CRecordLogic::StartLocalRecord(const CUIString& strFileName, bool bSecond)
{
    IMtcRecoder* pRec = Recoder();
    if (!pRec)
        return;
    // Checked before any command is sent, so a refusal leaves the recorder, the bar and the video
    // window untouched.
    if (!HasEnoughDiskSpace())
    {
        const CUIString strText =
            LangText(Key(L"STRING_REC_SOUND_DISK_NOT_ENOUGH_RESET_TIP", L"STRING_REC_DISK_NOT_ENOUGH_RESET_TIP"));
        PopNotice(strText);
        Notice(strText, true);
        return;
    }
    const CUIString strFolder = GetRecordFolder();
    const uint32_t dwErr = pRec->StartRecCmd(strFolder, strFileName, bSecond ? 1 : 0);
    ConfLogF(L"[CRecordLogic::StartLocalRecord] %s in %s: %u", static_cast<const wchar_t*>(strFileName),
             static_cast<const wchar_t*>(strFolder), dwErr);
    Notice(LangText(Key(L"STRING_START_REC_SOUND", L"STRING_START_REC")));
    SendToBar(WM_RECORD_BAR_STARTED);
    if (HWND hVideo = CVideoCtrlLogic::Instance().GetVideoWnd())
        ::SendMessageW(hVideo, kLocalRecordChanged, 1, 0);
}

int CRecordLogic::StopRecord()
{
    // Cleared before the state check, so even a stop that finds no recording lets the next
    // low-disk report pause again.
    m_bDiskTipGiven = false;
    IMtcRecoder* pRec = Recoder();
    if (!pRec || !pRec->IsRecording())
        return 0;
    // The path is read and announced while the recording still runs, ahead of StopRecCmd().
    const CUIString strPath = pRec->GetFilePath();
    Notice(LangFormat(Key(L"STRING_FIN_REC_SOUND_SAVE_TO_PATH", L"STRING_FIN_REC_SAVE_TO_PATH"),
                      static_cast<const wchar_t*>(strPath)));
    pRec->StopRecCmd();
    bool bNormal = true;
    // The bar receives the address of a local variable. It must read the bool while handling the
    // message, and this must remain a send, since a posted message would arrive after the variable
    // is gone.
    SendToBar(WM_RECORD_BAR_STOPPED, reinterpret_cast<WPARAM>(&bNormal));
    if (HWND hVideo = CVideoCtrlLogic::Instance().GetVideoWnd())
        ::SendMessageW(hVideo, kLocalRecordChanged, 0, 0);
    return 1;
}

int CRecordLogic::PauseLocalRecord()
{
    IMtcRecoder* pRec = Recoder();
    if (!pRec || !pRec->IsRunning())
        return 0;
    pRec->PauseRecCmd();
    Notice(LangText(Key(L"STRING_REC_SOUND_PAUSED", L"STRING_REC_PAUSED")));
    return 1;
}

int CRecordLogic::ResumeLocalRecord()
{
    IMtcRecoder* pRec = Recoder();
    if (!pRec || !pRec->IsPause())
        return 0;
    pRec->ResumeRecCmd();
    Notice(LangText(Key(L"STRING_RESTART_REC_SOUND", L"STRING_RESTART_REC")));
    return 1;
}

void CRecordLogic::StartCloudRecord(const CUIString& strName, bool bFlag)
{
    // No notice is given here; OnCloudRecordStarted() gives it and stops a local recording.
    if (IMtcRecoder* pRec = Recoder())
        pRec->StartCloudRecord(strName, bFlag ? 1 : 0);
}

void CRecordLogic::StopCloudRec()
{
    WriteConfLog(L"[CRecordLogic::StopCloudRec]!");
    IMtcRecoder* pRec = Recoder();
    if (pRec && pRec->IsCloudRecording())
    {
        WriteConfLog(L"[CRecordLogic::StopCloudRec]录像中!");
        pRec->StopCloudRec();
    }
}

void CRecordLogic::PauseCloudRecord()
{
    IMtcRecoder* pRec = Recoder();
    if (pRec && pRec->IsCloudRecording())
        pRec->PauseCloudRec();
}

void CRecordLogic::ResumeCloudRecord()
{
    IMtcRecoder* pRec = Recoder();
    if (pRec && pRec->IsCloudRecording())
        pRec->ResumeCloudRec();
}

void CRecordLogic::HideRecordBar() { SendToBar(WM_RECORD_BAR_HIDE); }

void CRecordLogic::NotifyCloudRecState() { SendToBar(WM_RECORD_BAR_CLOUD_ENDED); }

void CRecordLogic::OnDiskSpaceNotEnough()
{
    // Only the first report pauses the recording and alerts the bar. If the user resumes, later
    // reports just repeat the notice, until StopRecord() resets the flag.
    if (!m_bDiskTipGiven)
    {
        m_bDiskTipGiven = true;
        PauseLocalRecord();
        SendToBar(WM_RECORD_BAR_DISK_LOW);
    }
    Notice(LangText(Key(L"STRING_REC_SOUND_DISK_NOT_FULL_TIP", L"STRING_REC_DISK_NOT_FULL_TIP")));
}

void CRecordLogic::OnDiskFull()
{
    // When a recording was running, this already sends the bar a stop marked normal. The message
    // below must follow it so that the disk-full form is the last one the bar gets.
    StopRecord();
    // The bar shows the disk-full form even when no recording was found to stop.
    bool bNormal = false;
    SendToBar(WM_RECORD_BAR_STOPPED, reinterpret_cast<WPARAM>(&bNormal));
    const CUIString strText =
        LangText(Key(L"STRING_REC_SOUND_DISK_NOT_ENOUGH_RESET_TIP", L"STRING_REC_DISK_NOT_ENOUGH_RESET_TIP"));
    Notice(strText);
    PopNotice(strText);
}

void CRecordLogic::StopLocalForCloud()
{
    IMtcRecoder* pRec = Recoder();
    if (pRec && (pRec->IsRecording() || pRec->IsPause() || pRec->IsRunning()))
        StopRecord();
}

void CRecordLogic::OnCloudRecordStarted()
{
    StopLocalForCloud();
    Notice(LangText(L"STRING_START_CLOUD_REC"));
    SendToBar(WM_RECORD_BAR_STARTED);
}

void CRecordLogic::OnCloudRecordStateChanged()
{
    IMtcRecoder* pRec = Recoder();
    if (!pRec)
        return;
    // Only states 1 and 2 produce a notice; other values are passed over in silence.
    switch (pRec->GetCloudRecState())
    {
    case 1:
        Notice(LangText(L"STRING_CLOUD_REC_PAUSED"));
        break;
    case 2:
        Notice(LangText(L"STRING_CLOUD_REC_CONTIUE"));
        break;
    default:
        break;
    }
}

void CRecordLogic::OnCloudRecordInProgress()
{
    StopLocalForCloud();
    // This report sets the kind itself, whereas OnCloudRecordStarted() leaves it as it was.
    m_nRecordKind = kKindCloud;
    SendToBar(WM_RECORD_BAR_CLOUD_RUNNING);
}

void CRecordLogic::OpenRecordFolder()
{
    IMtcRecoder* pRec = Recoder();
    if (!pRec)
        return;
    // This path may name a folder, which is opened, or a file, which is selected in its folder. If
    // it is neither, GetFilePath() is tried, and that one is accepted only as an existing folder.
    CUIString strPath = pRec->GetRecordFilePath();
    if (!strPath.IsEmpty() && IsDirExist(strPath))
    {
        s_pOpener->pfnOpenFolder(strPath);
        return;
    }
    if (IsExistingFile(strPath))
    {
        s_pOpener->pfnSelectFile(strPath);
        return;
    }
    strPath = pRec->GetFilePath();
    if (strPath.IsEmpty() || !IsDirExist(strPath))
    {
        ConfLogF(L"[CRecordLogic::OpenRecordFolder] no record folder at %s", static_cast<const wchar_t*>(strPath));
        return;
    }
    s_pOpener->pfnOpenFolder(strPath);
}
