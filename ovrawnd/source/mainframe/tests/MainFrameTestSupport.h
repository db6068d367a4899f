#pragma once
// Shared fixtures of the main window's tests: the resource library and the
// English texts, a scratch data folder, a seam whose answers a test sets,
// and a pump that runs posted work.
#include <windows.h>

#include <string>
#include <vector>

#include "mainframe/MtcSeam.h"

// The middleware's answers a test decides.
class CFakeMtcSeam : public IMtcSeam
{
public:
    bool IsLogin() override { return m_bLogin; }
    int GetQuitTipMode() override { return m_nQuitTip; }
    int GetConfCloseTipMode() override { return m_nConfCloseTip; }
    bool IsCalling() override { return m_bCalling; }
    bool IsWaitAnswer() override { return m_bWaitAnswer; }
    bool IsInConf() override { return m_bInConf; }
    void QuitConf(int) override { ++m_nQuitConf; }
    bool IsSwitchtoMainUISuccess() override { return m_bMainUi; }
    bool GetServerTimeCmd() override
    {
        ++m_nServerTimeCmds;
        return true;
    }
    CUIString GetGKRegFailText() override { return L"gatekeeper registration failed"; }
    void ReleaseChatRecordHandle() override { ++m_nReleases; }
    void SetAudioPrecedenceCfg(int nValue) override
    {
        m_calls.push_back("SetAudioPrecedenceCfg(" + std::to_string(nValue) + ")");
    }
    void SetLostPackResendCfg() override { m_calls.push_back("SetLostPackResendCfg"); }
    void ResetVidBitRationCfg() override { m_calls.push_back("ResetVidBitRationCfg"); }
    void SetPcAssVideoPriorCfg(int nPriority) override
    {
        m_calls.push_back("SetPcAssVideoPriorCfg(" + std::to_string(nPriority) + ")");
    }
    void ReqStatisticInfo() override { m_calls.push_back("ReqStatisticInfo"); }
    bool IsImConnected() override { return m_bImConnected; }
    int ModifySelfState(int nState) override
    {
        m_selfStates.push_back(nState);
        return 0;
    }

    bool m_bLogin = false;
    int m_nQuitTip = 0;
    int m_nConfCloseTip = 0;
    bool m_bCalling = false;
    bool m_bWaitAnswer = false;
    bool m_bInConf = false;
    bool m_bMainUi = false;
    int m_nQuitConf = 0;
    int m_nServerTimeCmds = 0;
    int m_nReleases = 0;
    std::vector<std::string> m_calls;  // the video-window module's calls, in order
    bool m_bImConnected = true;
    std::vector<int> m_selfStates;     // the own states asked of the contact module
};

// Puts the fake in place for the life of the object.
class CSeamScope
{
public:
    explicit CSeamScope(IMtcSeam* pSeam) : m_pOld(SetMtcSeam(pSeam)) {}
    ~CSeamScope() { SetMtcSeam(m_pOld); }

private:
    IMtcSeam* m_pOld;
};

// A scratch folder below the temp folder, removed with its contents.
class CScratchFolder
{
public:
    explicit CScratchFolder(const wchar_t* pszTag);
    ~CScratchFolder();
    const std::wstring& Path() const { return m_path; }  // ends in a backslash

private:
    std::wstring m_path;
};

void UseProductResources();
std::wstring EnglishText(const wchar_t* pszKey);
void PumpFor(DWORD dwMs);
template <typename Pred>
bool PumpUntil(Pred pred, DWORD dwTimeoutMs)
{
    const DWORD dwStart = GetTickCount();
    while (!pred())
    {
        if (GetTickCount() - dwStart > dwTimeoutMs)
            return false;
        PumpFor(10);
    }
    return true;
}
// A top-level window of this process with that class, or null.
HWND FindOwnWindow(const wchar_t* pszClass, bool bVisibleOnly = true);
// Takes a posted message for the window out of the queue without running it.
bool TakePosted(HWND hWnd, UINT uMsg, WPARAM* pwParam = nullptr);
void LoadToolLibraries();
