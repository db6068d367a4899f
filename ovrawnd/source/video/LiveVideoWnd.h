#pragma once
#include <windows.h>

#include <vector>

#include "UIString.h"
#include "live/LiveDescription.h"
#include "video/VideoPanel.h"

namespace LumoraCore {
class CAnimCtrlUI;
class CButtonUI;
class CContainerUI;
class CControlUI;
class CLabelUI;
class CMenuWnd;
}  // namespace LumoraCore
class CLiveVolumeDlg;

enum : UINT
{
    WM_LIVE_VOLUME_CHOSEN = 5279,
};

// The view's timers on its host's manager: the live room's re-fetch, the player's start, the volume pop-up's hide.
enum : UINT
{
    kRefetchTimer = 293,
    kStartTimer = 294,
    kVolumeTimer = 288,
};

// The live and VOD viewing window: a tree of controls (layout 2289) that the main window's video page or the
// detached video window hosts. It fetches the room's description, starts the player through the player host
// and turns the player's and the server's answers into its loading state, tips and the end notice.
class CLiveVideoWnd : public CVideoPanel
{
public:
    static CLiveVideoWnd* Instance();
    static CLiveVideoWnd* GetInstance() { return s_pInstance; }
    static bool HasInstance() { return s_pInstance != nullptr; }
    static void ReleaseInstance();

    // Marks the viewing window as made; true once it is.
    bool Create();
    bool IsCreated() const { return m_bCreated; }
    // Builds the layout once with the host's manager and binds its controls; the root, or null.
    LumoraCore::CControlUI* CreateView();
    // Makes and builds the window with the host it was given, the first time a view shows it or a room opens
    // in it; the root, or null.
    LumoraCore::CControlUI* EnsureView();
    void SetWindowModeFlag(int nLive);
    int GetWindowModeFlag() const { return m_bLive ? 1 : 0; }
    bool IsLiveMode() const { return m_bLive; }

    void SetLiveRoomInfo(const CUIString& strAddr, const CUIString& strName, const CUIString& strPath);
    void SetVodRoomInfo(const CUIString& strAddr, const CUIString& strName, const CUIString& strPath);
    // The picture and the player stop; no timer stays.
    void StopStream();
    // The main window's notices with 0, then the stream stops.
    void StopLive();
    void StopVod();
    // Asks the player to leave its full screen; it enters it on its own.
    void ToggleFullScreen();
    // The player's own full screen, read from the player rather than remembered.
    bool IsFullScreen() const;
    void HideVolumePanel();
    void SetWndFocus();

    // LD 0, SD 1, HD 2, FHD 3, or -1 for the room's default stream.
    void SelectStream(int nQuality);
    void UpdateVideoSource();
    void OnFormatItem(int nQuality);
    void OnSourceOneItem();
    void OnSourceTwoItem();
    void OnSpeaker();
    void OnMultiPic();
    void ShowFormatMenu();
    void ShowSourceMenu();
    void CloseMenu();
    void OnVolumeEnter();
    void OnVolumeLeave();
    void OnVolumeTimer();
    // A confirmed quit closes the room.
    void OnQuit();

    // What tests and the watching state read.
    int GetStartState() const { return m_nStartState; }
    int GetSourceMode() const { return m_nSourceMode; }
    int GetSourceCount() const { return m_state.Description().nSourceCount; }
    bool IsActive() const;
    bool IsDescriptionValid() const;
    bool IsFetchRunning() const { return m_hFetch != nullptr; }
    const TLiveDescription& Description() const { return m_state.Description(); }
    const CUIString& GetBaseUrl() const { return m_strBaseUrl; }
    HWND GetOpenMenu() const { return m_hMenu; }
    int GetOpenMenuKind() const { return m_nMenuKind; }
    CLiveVolumeDlg* VolumePanel() const { return m_pVolume; }
    LumoraCore::CControlUI* FindViewControl(const wchar_t* pszName) const;

    // Runs a timer's work at once, as its tick would.
    void OnRefetchTimer();
    void OnStartTimer();

    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;
    bool Notify(LumoraCore::TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

protected:
    void OnHostChanged() override;
    void OnPanelAttached() override;
    void OnAttaching() override;

private:
    CLiveVideoWnd();
    ~CLiveVideoWnd() override;
    void BindControls();
    void OpenRoom(const CUIString& strAddr, const CUIString& strName, const CUIString& strPath);
    void ShowLoading();
    void StartFetch();
    void AnalyzeJson(int nCode, const char* pszReply);
    void StartPlayer();
    void CreatePlayerSuccess();
    void LiveLinkErrorTip(int nKind);
    void LiveOver();
    void CloseRoomAndRefresh(const CUIString& strText);
    void SetSoundLook(bool bOn);
    void SetActive(bool bActive);
    void SetDescriptionValid(bool bValid);
    void ArmTimer(const wchar_t* pszControl, UINT uId, UINT uMs);
    void KillTimer(const wchar_t* pszControl, UINT uId);
    RECT VolumePanelRect() const;
    LumoraCore::CMenuWnd* OpenMenuOver(LumoraCore::CControlUI* pBtn, int nKind);
    CUIString SsoToken() const;

    static CLiveVideoWnd* s_pInstance;
    bool m_bCreated = false;
    bool m_bBound = false;
    bool m_bAttachedBefore = false;
    bool m_bLive = true;
    bool m_bActive = false;
    bool m_bValid = false;
    bool m_bSwapped = false;
    bool m_bComInit = false;
    int m_nSourceMode = 0;
    int m_nStartState = 2;
    int m_nMenuKind = 0;
    HWND m_hMenu = nullptr;
    HANDLE m_hFetch = nullptr;
    CUIString m_strBaseUrl;
    CUIString m_strName;
    CUIString m_strPath;
    CLiveDescriptionState m_state;
    CRITICAL_SECTION m_lock;
    CLiveVolumeDlg* m_pVolume = nullptr;
    LumoraCore::CButtonUI* m_pSpeaker = nullptr;
};
