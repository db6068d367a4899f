#pragma once
// The mention picker: a small list under the input's caret while the user
// types "@"; a pick tells the chat window with message 5256.
#include <map>

#include "AppWindow.h"
#include "IListUI.h"
#include "StdString.h"

namespace LumoraCore {
class CListUI;
}

const UINT WM_CHAT_REFER_PICKED = 5256;

class CChatReferDlg : public LumoraCore::CAppWindow, public LumoraCore::IListCallbackUI
{
public:
    CChatReferDlg();
    ~CChatReferDlg() override;
    // Created hidden, owned by the chat window.
    HWND CreateFor(HWND hChatWnd);

    void AddReferItem(const LumoraCore::CStdString& strShowName, const LumoraCore::CStdString& strJid);
    void ClearReferItems();
    int GetItemCount() const { return static_cast<int>(m_mapNameToJid.size()); }
    void SelectFirstItem();
    void MoveSelection(bool bUp);
    // Enter in the input: the selected row is picked; with none selected nothing happens.
    bool PickCurrentItem();
    const LumoraCore::CStdString& GetPickedShowName() const { return m_strPickedName; }
    const LumoraCore::CStdString& GetPickedJid() const { return m_strPickedJid; }
    LumoraCore::CListUI* GetList() const { return m_pList; }

    bool Notify(LumoraCore::TNotifyUI& msg) override;
    LPCWSTR GetItemText(LumoraCore::CControlUI* pList, int iItem, int iSubItem) override;

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;

private:
    LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnActivate(WPARAM wParam, LPARAM lParam, bool& bHandled);
    void Pick(LumoraCore::CControlUI* pRow);

    LumoraCore::CListUI* m_pList = nullptr;
    HWND m_hOwner = nullptr;
    LumoraCore::CStdString m_strPickedName;
    LumoraCore::CStdString m_strPickedJid;
    std::map<LumoraCore::CStdString, LumoraCore::CStdString> m_mapNameToJid;
};
