#pragma once
// The face picker shared by every chat pane: a tab of built-in faces and one of the user's own. Created once
// after login and afterwards only shown and hidden; a click hands the face to the pane that opened it.
#include "AppWindow.h"
#include "UIString.h"
#include "chat/DefineFaceDlg.h"
#include "chat/IFaceInterface.h"

namespace LumoraCore {
class CButtonUI;
class CContainerUI;
}
class CAnimatedImage;

class CFaceContainerDlg : public LumoraCore::CAppWindow
{
public:
    enum
    {
        kSkin = 1576,
        kPreviewTimer = 1111,
    };

    static CFaceContainerDlg* Instance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    static void DestroyInstance();
    ~CFaceContainerDlg() override;

    void SetFaceEvent(IFaceInterface* pEvent) { m_pFaceEvent = pEvent; }
    IFaceInterface* GetFaceEvent() const { return m_pFaceEvent; }
    void LoadFaces();
    CUIString GetFacePath(unsigned int nFaceId);
    CDefineFaceDlg& BuiltinPage() { return m_builtin; }
    CDefineFaceDlg& CustomPage() { return m_custom; }
    bool IsCustomTab() const;

    // A picture file for the custom faces: 0 taken, 2 no extension, 3 missing,
    // 4 not a picture, 7 too large (more than 4,000,000 pixels). Least form:
    // the checks, then only noted until the custom faces are built.
    int AddCustomFace(const CUIString& strPath, bool bShortcut);

    bool Notify(LumoraCore::TNotifyUI& msg) override;
    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    void Init() override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    CFaceContainerDlg();
    bool OnBtnNomalFace(LumoraCore::TNotifyUI& msg);
    bool OnBtnDefineFace(LumoraCore::TNotifyUI& msg);
    bool OnBtnAddFace(LumoraCore::TNotifyUI& msg);
    bool OnNomalFaceTimer(LumoraCore::TNotifyUI& msg);
    bool OnDefineFaceTimer(LumoraCore::TNotifyUI& msg);
    LRESULT OnTimer(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnActivate(WPARAM wParam, LPARAM lParam, bool& bHandled);
    void SelectTab(bool bCustom);

    static CFaceContainerDlg* s_pInstance;
    IFaceInterface* m_pFaceEvent;
    LumoraCore::CButtonUI* m_pBtnNomalFace;
    LumoraCore::CButtonUI* m_pBtnDefineFace;
    LumoraCore::CContainerUI* m_pNomalFace;
    LumoraCore::CContainerUI* m_pDefineFace;
    CAnimatedImage* m_pPreview;
    CDefineFaceDlg m_builtin;
    CDefineFaceDlg m_custom;
};
