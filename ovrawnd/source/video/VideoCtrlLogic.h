#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ConfRecords.h"
#include "UIString.h"

class IMtcConf;
class IMtcMonitor;
struct TChatGroupInfo;

// A window that may be shared, as the share chooser lists it.
struct TShareWnd
{
    HWND hWnd;
    HICON hIcon;
    wchar_t szTitle[1025];
    wchar_t szClass[260];
};

// The windows the video module draws into: the local preview, the far end, the received dual stream.
struct TVideoHandles
{
    HWND hPreview;
    HWND hFirst;
    HWND hSecond;
};

// The logic of the local video and the devices during a call. Without the
// media engine it keeps what it is told and notes each request.
class CVideoCtrlLogic
{
public:
    static CVideoCtrlLogic& Instance();

    void SetMainWnd(HWND hWnd) { m_hMainWnd = hWnd; }
    HWND GetMainWnd() const { return m_hMainWnd; }
    // The window of the conference video, target of the statistics refresh.
    HWND GetVideoWnd() const { return m_hMainWnd; }
    // Switches the camera's encoder for the conference, unless the settings' video page or the diagnosis'
    // camera test holds the camera, or video is forbidden.
    void EnableVideoEncode(int bOn);
    int IsVideoEncodeEnabled() const { return m_bEncode; }
    // The middleware's encoder and static-picture switches and the windows that hold the camera; tests
    // put their own in place, null goes back to the program's.
    struct TEncoderApi
    {
        void (*pfnVideoEncode)(int bOn, int nCaller);
        int (*pfnSendStatic)(int bOn, int nCaller, int bStore);
        bool (*pfnSettingsShowVideo)();
        void (*pfnUpdateSettingsVideo)();
        bool (*pfnDiagnoseShowsCamera)();
    };
    static void SetEncoderApiForTest(const TEncoderApi* p);
    // Who switches the camera, as the middleware tells them apart.
    enum : int
    {
        kCallerSettings = 1,
        kCallerDiagnose = 2,
        kCallerConference = 3,
    };
    // A preview window lent by the settings or the diagnosis window; window handles fit 32 bits.
    void SetLocalVideoWnd(int nValue);
    void ClearLocalVideoWnd();
    int GetLocalVideoWnd() const { return static_cast<int>(reinterpret_cast<intptr_t>(m_hCurLocalWnd)); }
    // The big video area and the picture-in-picture window of the conference view.
    void SetBigVideoWnd(HWND hWnd) { m_hBigVideoWnd = hWnd; }
    HWND GetBigVideoWnd() const { return m_hBigVideoWnd; }
    void SetSmallVideoWnd(HWND hWnd) { m_hSmallVideoWnd = hWnd; }
    HWND GetSmallVideoWnd() const { return m_hSmallVideoWnd; }
    // In a conference only: the big and small pictures change places.
    void SwapBigSmallWnd();
    void NotifyMicChanged();
    void NotifySpeakerChanged();
    void NotifyCameraChanged();
    void NotifyInputVolume(int nVol);
    void NotifyOutputVolume(int nVol);
    void NotifySendPicStatus(bool bSending);
    // Opens the call's text discussion: the peer's chat in a call, the conference's group in a conference.
    void OpenConfChat();
    // What opening a chat does; tests put their own in place.
    struct TChatOpener
    {
        void (*pfnOpenChat)(const CUIString& strJid);
        void (*pfnOpenGroup)(const TChatGroupInfo& tGroup);
    };
    static void SetChatOpenerForTest(const TChatOpener* p);
    // The client's own microphone and speaker, applied by the audio module.
    void MuteLocalMic(bool bMute);
    void MuteLocalSpeaker(bool bQuiet);
    // Sends the static picture in place of the camera, or the camera again.
    void SendStaticPic(bool bStatic);
    // Puts back the display mode a sharing changed; false while a change stays to be undone.
    bool RestoreDisplayRes(int nMode = 0);
    // Switches the display to the size the encoder asks for while sharing; false when it failed.
    bool ChangeDisplayRes(int nWidth, int nHeight);
    bool IsDisplayChanged() const { return m_bDisplayChanged; }
    // 0 on success, else the failure: three tries, then the registry's mode again.
    static LONG ChangeDisplay(int nWidth, int nHeight);
    // The display functions, played by tests (one mode under Xvfb).
    struct TDisplayApi
    {
        BOOL (*pfnEnumSettings)(DWORD iModeNum, DEVMODEW* pMode);
        LONG (*pfnChangeSettings)(DEVMODEW* pMode, DWORD dwFlags);
    };
    static void SetDisplayApiForTest(const TDisplayApi* p);
    void CheckNoCamera();
    // The conference video's full screen, left with Esc or Ctrl+W.
    bool IsFullScreen() const { return m_bFullScreen; }
    void SetFullScreen(bool bOn) { m_bFullScreen = bOn; }
    // With bSwap the small picture is the one that fills the screen; leaving swaps back.
    void EnterFullScreen(bool bSwap);
    void ExitFullScreen();
    bool IsSwapped() const { return m_bSwapped; }
    // The picture-in-picture window as last shown or hidden; setting it tells the view (5216).
    bool IsPipShown() const { return m_bPipShown; }
    void SetPipShown(bool bShown) { m_bPipShown = bShown; }
    void SetPipShow(bool bShown);
    // The big video area asks the view to show or hide the status bar in full screen (5219).
    void ShowConfStatusBar(bool bShow);
    // The static picture sent in place of a missing camera.
    void SetStaticPicture(bool bOn) { m_bStaticPicture = bOn; }
    bool IsStaticPicture() const { return m_bStaticPicture; }

    // The notify bar's call state and name, and the latest notice of the status line.
    void SetNotifyState(int nState, const CUIString& strName);
    int GetNotifyState() const { return m_nNotifyState; }
    const CUIString& GetNotifyName() const { return m_strNotifyName; }
    void ShowNotice(const CUIString& strText);
    const CUIString& GetLastNotice() const { return m_strLastNotice; }
    // The largest of the call's three loss rates, in per cent, and the conference's running time in seconds.
    void SetNetLoss(unsigned nLoss) { m_nNetLoss = nLoss; }
    // The three loss values of the monitor module's call statistics; false without the module.
    static bool ReadCallLoss(uint32_t adwLoss[3]);
    // The largest of them, 0 without statistics.
    static unsigned GetMaxLossRate();
    unsigned GetNetLoss() const { return m_nNetLoss; }
    // Stores the running time and tells the view (5221).
    void SetConfDuration(unsigned nSeconds);
    unsigned GetConfDuration() const { return m_nConfDuration; }
    void RefreshVideo();
    // Hands the video module its three windows by the call's situation; 5224 when it took new ones.
    void UpdateVideoHandle();
    // The handle that stands for "draw nowhere".
    static const int kNoVideoWnd = 1;
    static TVideoHandles ChooseVideoHandles(HWND hLocal, HWND hBig, HWND hSmall, bool bInConf, bool bRecvDual,
                                            bool bSeeingMyself);
    // The dual stream and the display resolution, as the conference receiver hands them on.
    void DualVideoStartMsg(WPARAM wParam, LPARAM lParam);
    void DualVideoStopMsg(WPARAM wParam, LPARAM lParam);
    void DualVideoSendMsg(WPARAM wParam, LPARAM lParam);
    void RecvDualIndMsg(WPARAM wParam, LPARAM lParam);
    void DisplayChangeMsg(WPARAM wParam, LPARAM lParam);
    // The terminal sending the dual stream; empty while none is received.
    const TConfMtInfo& GetDualSender() const { return m_tDualSender; }
    void SetDualSender(const TConfMtInfo& tMt) { m_tDualSender = tMt; }
    void ClearDualSender() { m_tDualSender.Clear(); }

    // ---- sharing the desktop or a window as the dual stream ----
    // The top-level windows that may be shared, at most 100, in z-order.
    std::vector<TShareWnd> GetShareWndList() const;
    // The console's line for a window the share list looks at: at most this many bytes.
    static constexpr size_t kConsoleLineBytes = 256;
    static std::string ShareWndConsoleLine(const wchar_t* pszTitle, const wchar_t* pszClass, HWND hWnd);
    // Whether a window with this title and class may be shared (the visibility and size rules aside).
    static bool IsShareableTitleClass(const wchar_t* pszTitle, const wchar_t* pszClass);
    // Chooses the window to share (the desktop window for the whole desktop); while sending, the stream
    // switches to it.
    void SetShareWnd(HWND hWnd);
    // Starts sending when the user may share, else tells why not.
    void StartDualStream();
    // In a multipoint conference that lets only the speaker share, anyone else may not.
    static bool MayShare(IMtcConf* pConf);
    // Stops sending while a stream is sent, else starts.
    void ToggleDualStream();
    // The process of a shared application window and the presentation window found for it.
    DWORD GetSharedPid() const { return m_dwSharedPid; }
    const std::wstring& GetSharedImage() const { return m_strSharedImage; }
    // Programs whose shows open a full-screen window of their own, which the share follows.
    static bool IsPresentationImage(const std::wstring& strImage);
    HWND GetPresentationWnd() const { return m_hPresentation; }
    void SetPresentationWnd(HWND hWnd) { m_hPresentation = hWnd; }
    // Tests put a video-window module of their own in place; null goes back to the middleware's.
    static void SetMonitorForTest(IMtcMonitor* pMonitor) { s_pTestMonitor = pMonitor; }
    static IMtcMonitor* Monitor();

private:
    CVideoCtrlLogic() = default;
    void SendToVideo(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0) const;
    static IMtcMonitor* s_pTestMonitor;
    HWND m_hMainWnd = nullptr;
    int m_bEncode = 0;
    HWND m_hCurLocalWnd = nullptr;
    HWND m_hBigVideoWnd = nullptr;
    HWND m_hSmallVideoWnd = nullptr;
    bool m_bFullScreen = false;
    bool m_bSwapped = false;
    bool m_bPipShown = false;
    bool m_bStaticPicture = false;
    int m_nNotifyState = 0;
    CUIString m_strNotifyName;
    CUIString m_strLastNotice;
    unsigned m_nNetLoss = 0;
    unsigned m_nConfDuration = 0;
    TConfMtInfo m_tDualSender;
    DWORD m_dwSharedPid = 0;
    std::wstring m_strSharedImage;
    HWND m_hPresentation = nullptr;
    // The own share hid the main window, which was visible: its end shows it again.
    bool m_bMainHiddenByShare = false;
    bool m_bDisplayChanged = false;
    DEVMODEW m_tSavedMode = {};
};
