#pragma once
#include <windows.h>

#include "UIString.h"

class IMtcRecoder;

// Messages the recording logic sends to the recording bar, synchronously.
enum : UINT
{
    WM_RECORD_BAR_STARTED = 5246,       // a local or cloud recording started
    WM_RECORD_BAR_STOPPED = 5247,       // wParam points to a bool: true saved normally, false for lack of disk
    WM_RECORD_BAR_DISK_LOW = 5248,
    WM_RECORD_BAR_HIDE = 5249,
    WM_RECORD_BAR_CLOUD_ENDED = 5250,
    WM_RECORD_BAR_CLOUD_RUNNING = 5251, // the server reports a cloud recording of this conference
};

// The free bytes available to the caller on the volume of a folder; FALSE when it cannot be asked.
typedef BOOL (*PFN_RecordFreeSpace)(const wchar_t* pszFolder, ULARGE_INTEGER* pFree);
// Opens a folder in the shell, or a file's folder with the file selected.
struct TRecordFolderOpener
{
    void (*pfnOpenFolder)(const CUIString& strFolder);
    void (*pfnSelectFile)(const CUIString& strFile);
};

// The recording decisions of a conference: the disk, the folder, the recording module's start, pause,
// resume and stop, the notices, and the recording bar driven by messages. One instance, kept.
class CRecordLogic
{
public:
    static CRecordLogic& Instance();

    enum { kKindVideo = 1, kKindSound = 2, kKindCloud = 3 };

    void SetBarWnd(HWND hWnd) { m_hBarWnd = hWnd; }
    HWND GetBarWnd() const { return m_hBarWnd; }
    void SetSoundOnly(bool bOn) { m_bSoundOnly = bOn; }
    bool IsSoundOnly() const { return m_bSoundOnly; }
    // 1 local video, 2 local sound only, 3 cloud: set before a recording starts.
    void SetRecordKind(int nKind) { m_nRecordKind = nKind; }
    int GetRecordKind() const { return m_nRecordKind; }
    bool IsDiskTipGiven() const { return m_bDiskTipGiven; }

    // Records the conference into the record folder when its drive has room; bSecond records the shared
    // content too.
    void StartLocalRecord(const CUIString& strFileName, bool bSecond);
    // 0 when no local recording ran.
    int StopRecord();
    int PauseLocalRecord();
    int ResumeLocalRecord();
    // More than 10 MB free where the record folder is or will be made.
    bool HasEnoughDiskSpace();
    CUIString GetRecordFolder();
    // The bar shows once the server confirms.
    void StartCloudRecord(const CUIString& strName, bool bFlag);
    void StopCloudRec();
    void PauseCloudRecord();
    void ResumeCloudRecord();
    void HideRecordBar();
    // The cloud recording ended or the server has none: the bar hides.
    void NotifyCloudRecState();
    // The recording module's reports.
    void OnDiskSpaceNotEnough();
    void OnDiskFull();
    void OnCloudRecordStarted();
    void OnCloudRecordStateChanged();
    void OnCloudRecordInProgress();
    // Any record-file button: the last file's folder, else the record folder.
    void OpenRecordFolder();

    // The folder itself when it exists, else its nearest existing ancestor; empty when there is none.
    static CUIString ExistingAncestor(const CUIString& strFolder);

    static void SetRecoderForTest(IMtcRecoder* p) { s_pTestRecoder = p; }
    static IMtcRecoder* Recoder();
    static void SetFreeSpaceSourceForTest(PFN_RecordFreeSpace pfn);
    static void SetFolderOpenerForTest(const TRecordFolderOpener* p);

private:
    CRecordLogic() = default;
    void SendToBar(UINT uMsg, WPARAM wParam = 0) const;
    void StopLocalForCloud();
    const wchar_t* Key(const wchar_t* pszSound, const wchar_t* pszVideo) const
    {
        return m_bSoundOnly ? pszSound : pszVideo;
    }

    HWND m_hBarWnd = nullptr;
    bool m_bDiskTipGiven = false;
    bool m_bSoundOnly = false;
    int m_nRecordKind = 0;
    static IMtcRecoder* s_pTestRecoder;
};
