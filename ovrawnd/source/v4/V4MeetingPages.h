#pragma once
// What the older platform's meetings and template tabs ask of the program
// around them (the program's own by default, tests hand in another), and
// what the two tabs share about their lists' rows.
#include <windows.h>

#include <initializer_list>

#include "INotifyUI.h"
#include "UIString.h"
#include "contact/ICallHistoryInterface.h"
#include "mainpanel/BasePage.h"

namespace LumoraCore {
class CControlUI;
class CMenuWnd;
class CUIListDefineBase;
class Node;
}

struct TV4MeetingPagesEnv
{
    // An OK and Cancel question titled "tip"; true on OK.
    bool (*pfnAsk)(const CUIString& strText, HWND hOwner);
    // The pop-up notice of a refused action.
    void (*pfnNotice)(const wchar_t* pszKey);
    // A video call to that address at that rate.
    void (*pfnCall)(const CUIString& strAddr, int nRate);
    // The create-conference dialog: its checks, or a template mode (3 new, 4 modify) with a name.
    void (*pfnCreateConf)();
    void (*pfnOpenTemplate)(int nMode, const CUIString& strName);
    int (*pfnMainWidth)();
};

const TV4MeetingPagesEnv& V4MeetingPagesEnv();
void SetV4MeetingPagesEnv(const TV4MeetingPagesEnv& env);
void ResetV4MeetingPagesEnv();

void ShowV4Control(LumoraCore::CControlUI* p, bool bShow);

// What the two tabs share: a list with a menu on its empty area and one on a
// row, clicks and right clicks heard only while the tab shows, and the slot
// of the in-conference bar.
class CV4ListPage : public CBasePage, public IHistoryPageInterface
{
public:
    void ShowPage(bool) override {}
    void Activate() override;
    void Deactivate() override;
    bool Notify(LumoraCore::TNotifyUI& msg) override;
    void UpdateHistoryView(int) override {}

    virtual bool OnMenuCommand(LumoraCore::CControlUI* pItem) = 0;
    virtual LumoraCore::CMenuWnd* ShowListMenu() = 0;
    virtual LumoraCore::CMenuWnd* ShowRowMenu(LumoraCore::Node* pNode) = 0;

protected:
    // Stores the three and binds the bar's slot.
    void BindPage(LumoraCore::CContainerUI* pRoot, HWND hOwner, LumoraCore::CPaintManagerUI* pManager);
    // A left click on one of the list's rows, taken.
    virtual void OnRowClick(LumoraCore::Node*) {}
    // A menu row's node while it is still one of the list's: the list may
    // have been rebuilt while its menu was open.
    LumoraCore::Node* ListNode(LumoraCore::CControlUI* pItem) const;
    bool IsListRow(LumoraCore::CControlUI* pControl) const;
    // A menu at the cursor with these rows: name, text key, and whether the row carries the node.
    struct TMenuRow
    {
        const wchar_t* pszName;
        const wchar_t* pszKey;
        bool bNode;
    };
    LumoraCore::CMenuWnd* OpenMenu(std::initializer_list<TMenuRow> rows, LumoraCore::Node* pNode);

    LumoraCore::CUIListDefineBase* m_pRowList = nullptr;

private:
    LumoraCore::CContainerUI* m_pConfNotify = nullptr;
    LumoraCore::CControlUI* m_pConfNotifyLayout = nullptr;
};
