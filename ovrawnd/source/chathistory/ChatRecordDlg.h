#pragma once
// The history of one conversation in a window of its own: one page of records
// at a time, time ranges, a keyword, a calendar of days with records, deletes,
// export, and the picture toolbar and menu over pictures in the records.
#include <windows.h>

#include <map>

#include "AppWindow.h"
#include "UIString.h"
#include "chat/FaceToolbarDlg.h"

namespace LumoraCore {
class CAnimCtrlUI;
class CButtonUI;
class CCalendarUI;
class CControlUI;
class CEditUI;
class CLabelUI;
class COptionUI;
class CMenuWnd;
class CRichEditUI;
}  // namespace LumoraCore
class CChatRecord;
class CChatRecordPageModel;
class CChatRecordRenderer;
class CRichEditUINotify;

enum
{
    WM_CHAT_RECORD_FILELINK_ERR = 5252,   // wParam 1 file, 2 folder
    CHAT_RECORD_TIMER_TOOLBAR = 262,
    CHAT_RECORD_TIMER_NUDGE = 315,
    CHAT_RECORD_TIMER_RETRY = 336,
};

class CChatRecordDlg : public LumoraCore::CAppWindow, public IFaceToolBarEvent
{
public:
    // The viewer owns the store it is handed.
    CChatRecordDlg(LumoraCore::STRINGorID skin, CChatRecord* pStore, UINT nOpacity);
    ~CChatRecordDlg() override;

    bool Notify(LumoraCore::TNotifyUI& msg) override;
    void OnFaceToolBarEvent(int nCommand) override;

    // Opens the conversation's viewer, or shows and resets the open one.
    // pStore is taken over when a new viewer is made, else deleted.
    static CChatRecordDlg* OpenFor(const CUIString& strKey, int nChatKind, CChatRecord* pStore, HWND hOwner);
    // Creates, shows and registers a new viewer; it is deleted when that fails.
    static bool Launch(CChatRecordDlg* pDlg, const CUIString& strKey, int nChatKind, HWND hOwner);

    void SetChatType(int nKind) { m_nChatKind = nKind; }
    int GetChatType() const { return m_nChatKind; }
    void SetOwnerHwnd(HWND hOwner) { m_hOwnerWnd = hOwner; }
    HWND GetOwnerHwnd() const { return m_hOwnerWnd; }
    void SetChatTitle(const CUIString& strName);
    void Reset();
    void Refresh();

    CChatRecordPageModel* GetPageModel() const { return m_pModel; }
    CChatRecordRenderer* GetRenderer() const { return m_pRenderer; }
    LumoraCore::CPaintManagerUI& GetPaintManager() { return m_PaintManager; }
    CFaceToolbarDlg* GetPictureToolbar() const { return m_pToolbar; }
    const CUIString& GetPicturePath() const { return m_strPicPath; }
    const RECT& GetHotRect() const { return m_rcHot; }
    bool IsScrollToTop() const { return m_bScrollToTop; }
    void ShowPictureToolbar();
    LumoraCore::CMenuWnd* ShowContextMenu();
    bool OnMenuCommand(const CUIString& strItem);

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override { return L"CLumoraChatRecordDlg"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void Init() override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    // The confirmation boxes; 1 for yes. Tests answer them.
    virtual UINT Confirm(const wchar_t* pszKey);
    // Where export requests go (the main window).
    virtual HWND ExportHost();
    // The picture under the mouse as the output reports it; false for none.
    virtual bool PictureUnderMouse(CUIString* pPath, long* pnId, RECT* prcScreen);
    virtual CChatRecordRenderer* MakeRenderer(LumoraCore::CRichEditUI* pEdit);

private:
    void ShowPage();
    void UpdatePager();
    void ApplyFilter();
    void Search(const CUIString& strText);
    void ResetSearchBox();
    void OnSearchButton();
    void SearchFromEdit();
    void OnCalendarJump(const SYSTEMTIME& stDay);
    void OnTimer(UINT nId);
    void HidePictureToolbar();
    void ShowStatus(const wchar_t* pszKey);
    void SetStatusVisible(bool bVisible);
    void PlayWait(bool bPlay);
    void SelectRange(int nMode);
    bool KeyDown(WPARAM wKey);
    void ExportClicked();
    void OpenMessageManager();
    void DeletePageConfirmed();
    void DeleteAllConfirmed(bool bResetMode);
    void ClearCalendar();

    LumoraCore::CCalendarUI* m_pCalendar = nullptr;
    LumoraCore::CButtonUI* m_pBtnSearch = nullptr;
    LumoraCore::CLabelUI* m_pTotalPages = nullptr;
    LumoraCore::CEditUI* m_pEditPage = nullptr;
    LumoraCore::CEditUI* m_pEditSearch = nullptr;
    LumoraCore::CRichEditUI* m_pOutput = nullptr;
    LumoraCore::CLabelUI* m_pStatus = nullptr;
    LumoraCore::CLabelUI* m_pTitle = nullptr;
    LOGFONTW m_lfHeader;
    CChatRecordPageModel* m_pModel = nullptr;
    CChatRecord* m_pStore = nullptr;
    CChatRecordRenderer* m_pRenderer = nullptr;
    bool m_bNudgeArmed = false;
    CUIString m_strPicPath;
    CFaceToolbarDlg* m_pToolbar = nullptr;
    int m_nChatKind = 1;
    CRichEditUINotify* m_pClipboard = nullptr;
    LumoraCore::CButtonUI* m_pBtnClose = nullptr;
    LumoraCore::CButtonUI* m_pBtnMin = nullptr;
    LumoraCore::CButtonUI* m_pBtnMax = nullptr;
    LumoraCore::CButtonUI* m_pBtnRestore = nullptr;
    LumoraCore::CControlUI* m_pBottomBar = nullptr;
    LumoraCore::CControlUI* m_pPager = nullptr;
    LumoraCore::CButtonUI* m_apPageButtons[4] = {};
    LumoraCore::CAnimCtrlUI* m_pWait = nullptr;
    bool m_bScrollToTop = false;
    LumoraCore::COptionUI* m_apRanges[4] = {};
    int m_nTargetRow = -1;
    int m_nTargetLine = -1;
    RECT m_rcHot = {};
    HWND m_hOwnerWnd = nullptr;
};

// The open viewers by conversation key (peer jid or room id).
class CChatRecordDlgMgr
{
public:
    static CChatRecordDlgMgr& Instance();

    void AddDlg(const CUIString& strKey, CChatRecordDlg* pDlg);
    CChatRecordDlg* FindDlg(const CUIString& strKey) const;
    int CloseDlg(const CUIString& strKey);
    // Destroys every viewer; the shut-down calls it while windows still work.
    void CloseAll();
    size_t GetCount() const { return m_map.size(); }

private:
    CChatRecordDlgMgr() {}
    std::map<CUIString, CChatRecordDlg*> m_map;
};
