#pragma once
// The faces the user picked last, offered in a small panel beside a pane's face button. One window for every
// pane, created after login and afterwards only shown and hidden; the list lives in RecentFace.ini.
#include "AppWindow.h"
#include "UIString.h"
#include "chat/IFaceInterface.h"

namespace LumoraCore {
class CContainerUI;
class CControlUI;
class CMenuWnd;
}
class Face;

class CRecentFaceDlg : public LumoraCore::CAppWindow
{
public:
    enum
    {
        kSkin = 1575,
        kLoadTimer = 309,
        kMaxFaces = 16,
        kThreeRows = 12,
    };

    static CRecentFaceDlg* Instance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    // The panel when it was made (the login's pending one made first), without making one.
    static CRecentFaceDlg* Existing();
    static void DestroyInstance();
    ~CRecentFaceDlg() override;

    void SetFaceEvent(IFaceInterface* pEvent) { m_pFaceEvent = pEvent; }
    IFaceInterface* GetFaceEvent() const { return m_pFaceEvent; }
    void SetButtonRect(int left, int top, int right, int bottom);
    void SetOwnerWnd(HWND hOwner) { m_hOwner = hOwner; }
    DWORD GetFaceNum() const { return m_dwFaceNum; }
    bool IsLoaded() const { return m_bLoaded != 0; }
    bool IsLoadPending() const { return m_bPending; }
    const CUIString& GetIniPath() const { return m_strIniPath; }

    void AddFace(const CUIString& strPath, int nFaceId);
    void DelFace(const CUIString& strPath);
    void SetFaceIndex(const CUIString& strPath, int nFaceId);
    void PreLoadFace();
    bool IsMenuClosed() const;
    LumoraCore::CMenuWnd* GetMenu() const { return m_pMenu; }

    bool Notify(LumoraCore::TNotifyUI& msg) override;
    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    void Init() override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    CRecentFaceDlg();
    void ReadFolder();
    void LoadFace();
    bool LoadEntry(int i);
    Face* FindFace(const CUIString& strPath) const;
    void UpdateCfgFile();
    void ShowRows();
    void LogCount(const wchar_t* pszWhere);
    bool OnTimer(LumoraCore::TNotifyUI& msg);
    bool OnClearAll(LumoraCore::TNotifyUI& msg);
    LRESULT OnActivate(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam, bool& bHandled);

    static CRecentFaceDlg* s_pInstance;
    DWORD m_dwFaceNum;
    RECT m_rcButton;
    HWND m_hOwner;
    int m_bLoaded;
    CUIString m_strFolder;
    CUIString m_strIniPath;
    LumoraCore::CMenuWnd* m_pMenu;
    LumoraCore::CControlUI* m_pTip;
    LumoraCore::CControlUI* m_pRecentUsedFace;
    LumoraCore::CContainerUI* m_pRecentFace;
    IFaceInterface* m_pFaceEvent;
    bool m_bPending = false;
};
