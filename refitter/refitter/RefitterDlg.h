#pragma once
// The update installer's window (layout 138): the three step flags, the
// installing page with its progress and animated picture, the failure page
// with Retry for processes that would not end, and the finished and reboot
// pages. The work runs on the operator's thread and reports by messages.
#include <windows.h>

#include <string>

#include "AppWindow.h"
#include "UpdateFileOperator.h"

#define WM_UPDATE_FINISHED (WM_USER + 310)
#define IDR_REFITTER_XML 138
#define IDR_REFITTER_GIF 137
#define IDB_REFITTER_SHADOW 139

namespace LumoraCore {
class CControlUI;
class CProgressUI;
}

// The animated picture drawn over a control with timer 1111.
class CRefitterGif
{
public:
    CRefitterGif(HWND hOwner, LumoraCore::CControlUI* pTarget, COLORREF crFill);
    ~CRefitterGif();
    bool Load(HMODULE hModule, int nId);
    bool LoadBytes(const void* pData, DWORD cbData);
    void Start();
    void Stop();
    void OnTimer();
    UINT FrameCount() const { return m_nFrames; }
    UINT CurrentFrame() const { return m_nFrame; }
    // The delay the timer runs with now, in milliseconds.
    UINT TimerDelay() const { return m_nDelay; }
    static UINT FrameDelayMs(UINT nHundredths) { return nHundredths * 10 < 100 ? 100 : nHundredths * 10; }

private:
    HWND m_hOwner;
    LumoraCore::CControlUI* m_pTarget;
    COLORREF m_crFill;
    void* m_pImage = nullptr;  // Gdiplus::Image
    IStream* m_pStream = nullptr;
    UINT m_nFrames = 0;
    UINT m_nFrame = 0;
    UINT* m_pDelays = nullptr;  // hundredths of a second per frame
    void* m_pProperty = nullptr;
    UINT m_nWidth = 0, m_nHeight = 0;
    HDC m_hMemDC = nullptr;
    HBITMAP m_hBitmap = nullptr, m_hOldBitmap = nullptr;
    UINT m_nDelay = 0, m_nPrevDelay = 0;
    bool m_bRunning = false;
};

class CRefitterDlg : public LumoraCore::CAppWindow
{
public:
    CRefitterDlg(const std::wstring& strInstallDir, const std::wstring& strUpdateDir, const std::wstring& strLatestVer,
                 const TUpdateWork& work, bool* pRestartFlag = nullptr);
    ~CRefitterDlg() override;
    LUMORA_DECLARE_MESSAGE_MAP()

    int State() const { return m_nState; }
    bool RestartWanted() const { return m_bRestart; }
    CRefitterGif* Gif() const { return m_pGif; }
    CUpdateFileOperator& Operator() { return m_operator; }
    LumoraCore::CPaintManagerUI& PaintManager() { return m_PaintManager; }

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void Init() override;

private:
    bool OnCloseClick(LumoraCore::TNotifyUI& msg);
    bool OnRestartSys(LumoraCore::TNotifyUI& msg);
    bool OnRetry(LumoraCore::TNotifyUI& msg);
    LRESULT OnFailed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnProgress(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDone(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnFinished(WPARAM wParam, LPARAM lParam, bool& bHandled);
    void ShowEndPage(bool bReboot);
    void SetFlag(const wchar_t* pszName, int nImage, int nState);
    void StopGif();
    void CloseWindow();

    std::wstring m_strInstallDir, m_strUpdateDir, m_strLatestVer;
    CUpdateFileOperator m_operator;
    CRefitterGif* m_pGif = nullptr;
    LumoraCore::CProgressUI* m_pProgress = nullptr;
    int m_nState = 0;
    bool m_bRestart = false;
    bool* m_pRestartFlag;
};
