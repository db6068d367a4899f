#pragma once
// One tab of the face picker: the built-in faces, or the user's own. Faces are
// loaded from a timer some seconds after login, so logging in is not slowed.
#include <windows.h>

#include <map>
#include <string>

#include "IDrawEvent.h"
#include "NotifyUIImpl.h"
#include "UIString.h"

namespace LumoraCore {
class CContainerUI;
class CPaintManagerUI;
class CMenuWnd;
}
class Face;

class CDefineFaceDlg : public LumoraCore::CNotifyUIImpl, public LumoraCore::IDrawEvent
{
public:
    enum
    {
        kLoadTimer = 309,
        kBuiltinCount = 58,
        kCustomMax = 70,
        kCustomBase = 200,
        kMaxPixels = 4000000,
    };
    // What adding a picture to the custom faces gave.
    enum EmAddFace
    {
        emAddOk = 0,
        emAddFolderShortcut = 1,
        emAddNoExtension = 2,
        emAddMissing = 3,
        emAddNotLoaded = 4,
        emAddLimit = 5,
        emAddExisting = 6,
        emAddTooLarge = 7,
        emAddNotCopied = 8,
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

    // The custom page: adds the picture, copied into the user's folder, as the last face.
    int AddFace(const CUIString& strPath, bool bFromShortcut);
    bool IsMd5Exist(const CUIString& strMd5) const;
    // The right-click menu's commands on the face given (a face of this page).
    void DeleteFace(Face* pFace);
    void MoveFaceFirst(Face* pFace);
    Face* FaceAt(int i) const;
    int FaceControlCount() const;

    bool Notify(LumoraCore::TNotifyUI& msg) override;
    LUMORA_DECLARE_MESSAGE_MAP()

    bool IsMenuClosed() const;
    LumoraCore::CMenuWnd* GetMenu() const { return m_pMenu; }
    void ClearMenu() { m_pMenu = nullptr; }

    // The grid of 41-pixel cells, drawn under the faces.
    void DoDrawEvent(LPCWSTR pstrName, HDC hDC) override;

private:
    bool OnDelFace(LumoraCore::TNotifyUI& msg);
    bool OnFirstPlace(LumoraCore::TNotifyUI& msg);
    void RenumberFaces();
    void SaveFaceIni();
    CUIString ShortcutTip(int nFaceId) const;
    void ReadFolder();
    // The list's ini sections, read once for a load of all the faces.
    struct TFaceIni
    {
        std::map<std::wstring, std::wstring> paths, md5s, tips;
    };
    void LoadAllFaces();
    bool LoadFace(int i, const TFaceIni& ini);
    Face* CreateFaceControl(const CUIString& strPath, bool* pbGif = nullptr);
    CUIString FacePathOf(int i, const TFaceIni& ini) const;
    CUIString FacePathFromRel(int i, const std::wstring& strRel) const;
    CUIString BuiltinTip(int i, const TFaceIni& ini) const;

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
