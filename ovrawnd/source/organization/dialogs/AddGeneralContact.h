#pragma once
// The account search page of the add-contact dialog: the keyword, the search
// in four states (tip, searching, results, nothing found), paging at the end
// of the list, and each row's details and add buttons.
#include <windows.h>

#include "ContactRecords.h"
#include "NotifyUIImpl.h"
#include "UIString.h"
#include "organization/dialogs/SearchedContact.h"

namespace LumoraCore {
class CPaintManagerUI;
class CControlUI;
class CEditUI;
class CAnimCtrlUI;
}  // namespace LumoraCore
class CSearchContactList;
class CContactInfoDlg;
class CAddSearchedContactDlg;

class CAddGeneralContact : public LumoraCore::CNotifyUIImpl
{
public:
    CAddGeneralContact();
    virtual ~CAddGeneralContact();
    bool Notify(LumoraCore::TNotifyUI& msg) override;
    virtual void InitPane(LumoraCore::CPaintManagerUI* pManager, HWND hDlg);

    void ResetSearch();
    void StartSearch();
    void OnPaneShow();
    void FillResultList();
    // The end of the list asks for one more page at a time.
    void CheckPaging();
    // Margin before the end of the scroll range at which the next page is asked.
    static int PagingMargin(int nRange);
    CContactInfoDlg* OnViewInfo(LumoraCore::CControlUI* pButton);
    CAddSearchedContactDlg* OnAddFoundContact(LumoraCore::CControlUI* pButton);

    bool IsNextPageAsked() const { return m_bNextPage; }
    CSearchContactList* GetResultList() const { return m_pList; }
    // The keyword as typed; empty while the placeholder shows.
    CUIString GetKeyword() const;
    void SetKeyword(const CUIString& strText);

    LUMORA_DECLARE_MESSAGE_MAP()

private:
    bool OnBtnSearch(LumoraCore::TNotifyUI& msg);
    bool OnBtnViewInfo(LumoraCore::TNotifyUI& msg);
    bool OnBtnAddContact(LumoraCore::TNotifyUI& msg);
    bool OnKeyWordKillFocus(LumoraCore::TNotifyUI& msg);
    bool OnKeyWordSetFocus(LumoraCore::TNotifyUI& msg);
    bool OnNothing(LumoraCore::TNotifyUI& msg);
    bool OnShowWindow(LumoraCore::TNotifyUI& msg);
    LRESULT OnSearchResult(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSearchFailed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSetKeyword(WPARAM wParam, LPARAM lParam, bool& bHandled);
    void ShowPlaceholder();
    bool ShowsPlaceholder() const;
    void EndBusy();
    void EndQuery();
    CUIString RowKey(LumoraCore::CControlUI* pButton) const;

    bool m_bNextPage = false;
    HWND m_hDlg = nullptr;
    CUIString m_strLastQuery;
    LumoraCore::CEditUI* m_pKeyword = nullptr;
    LumoraCore::CControlUI* m_pSearchTip = nullptr;
    LumoraCore::CControlUI* m_pSearchingTip = nullptr;
    LumoraCore::CControlUI* m_pNoResultTip = nullptr;
    LumoraCore::CControlUI* m_pBtnSearch = nullptr;
    LumoraCore::CAnimCtrlUI* m_pAnim = nullptr;
    CSearchContactList* m_pList = nullptr;
    TContactState m_tState;
    TSearchedContact m_tFound;
    tagTImMemberInfo_Api m_tContact;
};
