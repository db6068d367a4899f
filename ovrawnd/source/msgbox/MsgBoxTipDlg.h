#pragma once
// The message box above the tray: the four newest launcher entries, "Cancel
// flicker" and "Display all". While entries wait it blinks the tray icon
// between the newest sender's icon and a blank one. One instance, created on
// first use; it deletes itself when its window ends.
#include "AppWindow.h"
#include "UIString.h"

namespace LumoraCore {
class CListUI;
}
class CMsgLauncherContainer;

class CMsgBoxTipDlg : public LumoraCore::CAppWindow
{
public:
    static CMsgBoxTipDlg* Instance();
    // Destroys the window (which frees the object) or frees a window-less object.
    static void DestroyInstance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    ~CMsgBoxTipDlg() override;
    // The program's own controls by their layout names.
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;
    // Puts the box at the corner of the work area next to the taskbar.
    void Reposition();

    int GetBoxHeight() const { return m_nHeight; }
    bool IsFlashing() const { return m_bFlashing; }
    int GetRowCount() const;
    CMsgLauncherContainer* GetRow(int nIndex) const;

    LUMORA_DECLARE_MESSAGE_MAP()

    // Where the box goes for a screen, a taskbar and a work area; height as now.
    static RECT PlaceBox(SIZE screen, const RECT& taskbar, const RECT& work, int nHeight);
    static int HeightFor(size_t nEntries);

    static const UINT kFlashTimer = 307;

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    CMsgBoxTipDlg();
    LRESULT OnLauncherChanged(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnTimer(WPARAM wParam, LPARAM lParam, bool& bHandled);
    bool OnClickClose(LumoraCore::TNotifyUI& msg);
    bool OnCancelFlash(LumoraCore::TNotifyUI& msg);
    bool OnOpenAll(LumoraCore::TNotifyUI& msg);
    bool OnItemSelect(LumoraCore::TNotifyUI& msg);
    LRESULT OnOpenSelectedRow(WPARAM wParam, LPARAM lParam, bool& bHandled);
    void OnFlashTimer();
    void RebuildRows();
    CMsgLauncherContainer* FindRow(const CUIString& strId) const;

    static CMsgBoxTipDlg* s_pInstance;
    bool m_bFlashing = false;
    bool m_bPhase = false;
    HICON m_hFlashIcon = nullptr;
    int m_nHeight = 146;
    int m_nEmptyTicks = 0;
    CUIString m_strSelectedId;
    LumoraCore::CControlUI* m_pTitle = nullptr;
    LumoraCore::CListUI* m_pList = nullptr;
    LumoraCore::CControlUI* m_pCancelFlash = nullptr;
    LumoraCore::CControlUI* m_pOpenAll = nullptr;
    LumoraCore::CControlUI* m_pBox = nullptr;
};
