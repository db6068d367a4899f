#pragma once
// The face picker shared by every chat pane: a tab of built-in faces and one of the user's own. Created once
// after login and afterwards only shown and hidden; a click hands the face to the pane that opened it.
#include "AppWindow.h"
#include "UIString.h"

#include <vector>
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
    // The login makes the face windows after its own end; a use of them
    // before that makes them at once through this (null: nothing pending).
    static void SetPendingWindowsMaker(void (*pfnMake)()) { s_pfnPendingMaker = pfnMake; }
    static void MakePendingWindows();
    ~CFaceContainerDlg() override;

    void SetFaceEvent(IFaceInterface* pEvent) { m_pFaceEvent = pEvent; }
    IFaceInterface* GetFaceEvent() const { return m_pFaceEvent; }
    void LoadFaces();
    CUIString GetFacePath(unsigned int nFaceId);
    CDefineFaceDlg& BuiltinPage() { return m_builtin; }
    CDefineFaceDlg& CustomPage() { return m_custom; }
    bool IsCustomTab() const;
    const CAnimatedImage* Preview() const { return m_pPreview; }

    // Adds a picture to the custom faces; the code of CDefineFaceDlg::AddFace.
    int AddCustomFace(const CUIString& strPath);
    // The add button's command: the chosen pictures, then one note of what came of them.
    void AddFacesFromDialog();
    // The summary note of an add: a added, e already there, t too large; empty when there is nothing to say.
    static CUIString AddSummary(int a, int e, int t);

    // Tests choose the files and watch the notes (null: the side-car dialog, ShowTipMsgBox).
    typedef int (*PickFilesFn)(int nMaxFiles, CUIString strFilter, std::vector<CUIString>& vecNames);
    static void SetFilePicker(PickFilesFn pfnPick);
    static void SetTipSink(void (*pfnShow)(const wchar_t* pszText));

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
    void ShowNote(const wchar_t* pszText);

    static CFaceContainerDlg* s_pInstance;
    static void (*s_pfnPendingMaker)();
    IFaceInterface* m_pFaceEvent;
    LumoraCore::CButtonUI* m_pBtnNomalFace;
    LumoraCore::CButtonUI* m_pBtnDefineFace;
    LumoraCore::CContainerUI* m_pNomalFace;
    LumoraCore::CContainerUI* m_pDefineFace;
    CAnimatedImage* m_pPreview;
    CDefineFaceDlg m_builtin;
    CDefineFaceDlg m_custom;
};
