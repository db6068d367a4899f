#pragma once
// One tab of the face picker: the built-in faces, or the user's own. Faces are
// loaded from a timer some seconds after login, so logging in is not slowed.
#include <windows.h>

#include "IDrawEvent.h"
#include "UIString.h"

namespace LumoraCore {
class CContainerUI;
class CPaintManagerUI;
class CMenuWnd;
}
class Face;

class CDefineFaceDlg : public LumoraCore::IDrawEvent
{
public:
    enum
    {
        kLoadTimer = 309,
        kBuiltinCount = 58,
        kCustomMax = 70,
        kCustomBase = 200,
    };

    CDefineFaceDlg();
    ~CDefineFaceDlg() override;

    void Init(LumoraCore::CPaintManagerUI* pManager, LumoraCore::CContainerUI* pContainer, HWND hOwner);
    void SetCustom(bool bCustom) { m_bCustom = bCustom; }
    bool IsCustom() const { return m_bCustom != 0; }
    void StartLoad();
    // The container's timer: loads the faces once.
    void OnTimer(UINT nTimerId);
    bool IsLoaded() const { return m_bLoaded != 0; }
    // Its timer is armed and the faces not yet loaded.
    bool IsLoadPending() const { return m_bPending; }
    int GetFaceCount() const { return m_nFaceCount; }
    CUIString GetFacePath(int i) const;
    const CUIString& GetFolder() const { return m_strFolder; }
    const CUIString& GetIniPath() const { return m_strIniPath; }

    bool IsMenuClosed() const;
    void ClearMenu() { m_pMenu = nullptr; }

    // The grid of 41-pixel cells, drawn under the faces.
    void DoDrawEvent(LPCWSTR pstrName, HDC hDC) override;

private:
    void ReadFolder();
    void LoadAllFaces();
    bool LoadFace(int i);
    Face* CreateFaceControl(const CUIString& strPath);
    CUIString BuiltinTip(int i) const;

    HWND m_hOwner;
    LumoraCore::CMenuWnd* m_pMenu;
    LumoraCore::CContainerUI* m_pContainer;
    LumoraCore::CPaintManagerUI* m_pManager;
    int m_nFaceCount;
    BYTE m_bLoaded;
    BYTE m_bCustom;
    CUIString m_strFolder;
    CUIString m_strIniPath;
    Face* m_pRightClicked;
    bool m_bPending = false;
};
