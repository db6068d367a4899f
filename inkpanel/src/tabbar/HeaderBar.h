// The whiteboard window's tab row: one tab per whiteboard in the order of
// their order numbers, at most 20, mirroring what the engine creates,
// renames, removes and switches to; the new, save, operators and delete-all
// buttons.
#pragma once

#include <string>
#include "HorizontalLayoutUI.h"
#include "NotifyUIImpl.h"
#include "UIString.h"

namespace LumoraCore
{
class CButtonUI;
class COptionUI;
class CPaintManagerUI;
}  // namespace LumoraCore
struct TWbTabNotice;
struct TWbTabClosedNotice;
struct TWbTabRefresh;

// What the tab row needs of the whiteboard window that holds it.
class IWbTabBarHost
{
public:
    virtual ~IWbTabBarHost() = default;
    virtual HWND GetHostWnd() const = 0;
    // Saves the tab as a picture through the file dialog: true when it was saved.
    virtual bool SaveTabWithDialog(const CUIString& strTab) = 0;
    // Saves a tab that another member deleted into the picture folder.
    virtual void AutoSaveTab(const CUIString& strTab) = 0;
};

struct TWbTabRecord
{
    CUIString strTabId;
    uint32_t dwOrder = 0;
    uint32_t dwSequence = 0;
    uint32_t dwAnonymous = 0;
};

class CWbTabContainerUI : public LumoraCore::CHorizontalLayoutUI
{
public:
    CWbTabContainerUI();
    ~CWbTabContainerUI() override;
    LPCWSTR GetClass() const override;
    void SetText(LPCWSTR pstrText) override;
    void SetPos(RECT rc) override;
    void SetToolTip(LPCWSTR pstrText) override;
    void SetTag(UINT_PTR pTag) override;
    void DoEvent(LumoraCore::TEventUI& event) override;

    void Build(const TWbTabRecord& rec, const std::wstring& strName);
    TWbTabRecord* Record() const { return m_pRecord; }
    LumoraCore::COptionUI* Tab() const { return m_pTab; }
    LumoraCore::CButtonUI* CloseButton() const { return m_pClose; }
    int m_bNotifyConf = 1;

private:
    LumoraCore::COptionUI* m_pTab = nullptr;
    LumoraCore::CButtonUI* m_pClose = nullptr;
    TWbTabRecord* m_pRecord = nullptr;
};

class CHeaderBar : public LumoraCore::CNotifyUIImpl
{
public:
    enum { MAX_TABS = 20, TAB_MAX_WIDTH = 144 };

    explicit CHeaderBar(IWbTabBarHost* pHost);
    ~CHeaderBar();
    void Init(LumoraCore::CPaintManagerUI* pManager);

    int GetTabCount() const;
    CWbTabContainerUI* TabAt(int nIndex) const;
    int FindTab(const CUIString& strTab) const;
    int GetSelectedIndex() const { return m_nSelected; }

    void AddTab(const CUIString& strTab, const std::wstring& strName, uint32_t dwOrder, uint32_t dwSequence,
                uint32_t dwAnonymous, int bCreatedHere);
    void NewWhiteboard();
    void UpdateTab(const CUIString& strTab, uint32_t dwOrder, uint32_t dwSequence, uint32_t dwAnonymous, int bPlain);
    void RemoveTabById(const CUIString& strTab);
    void RemoveAllTabs();
    void SelectWithoutNotify(const CUIString& strTab);
    void EnableButtons(int bSynFinished, int bOperator, int bAllTabClosed);
    void UpdateWidths();
    void Restyle();
    void CloseTab(CWbTabContainerUI* pTab);

    // The engine's messages, as the whiteboard window passes them on.
    void OnTabAdded(const TWbTabNotice& notice);
    void OnTabAddedRemote(const char* pszTab, const TWbTabRefresh& refresh);
    void OnTabRemoved(const TWbTabClosedNotice& notice);
    void OnAllTabsRemoved(int bOrderedHere);
    void OnTabSwitched();

private:
    void RemoveTab(CWbTabContainerUI* pTab, int nHint);
    void ShowLimitNotice();
    std::wstring DefaultName(uint32_t dwAnonymous) const;
    bool OnNew(LumoraCore::TNotifyUI& msg);
    bool OnCloseTab(LumoraCore::TNotifyUI& msg);
    bool OnSave(LumoraCore::TNotifyUI& msg);
    bool OnMember(LumoraCore::TNotifyUI& msg);
    bool OnDelAll(LumoraCore::TNotifyUI& msg);
    bool OnTabSelected(LumoraCore::TNotifyUI& msg);
    bool OnTabsResized(void* p);
    LUMORA_DECLARE_MESSAGE_MAP()

    IWbTabBarHost* m_pHost;
    LumoraCore::CPaintManagerUI* m_pManager = nullptr;
    LumoraCore::CControlUI* m_pHeadBar = nullptr;
    LumoraCore::CHorizontalLayoutUI* m_pTabs = nullptr;
    LumoraCore::CControlUI* m_pNew = nullptr;
    LumoraCore::CControlUI* m_pSave = nullptr;
    LumoraCore::CControlUI* m_pDelAll = nullptr;
    LumoraCore::CControlUI* m_pMember = nullptr;
    int m_bCloseInProgress = 0;
    int m_nSelected = -1;
    int m_nLastWidth = -1;
};
