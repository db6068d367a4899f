/*
 * Turns what the user does in the search box into WM_IM_SEARCH messages to the owner window, and
 * opens the create-group menu and dialogs. InitPage has to run first, as it looks up the controls;
 * one that is not found stays null and is stepped over. The search state is kept in the controls:
 * the button's tag is 1 for search and 0 for clear, and an edit that shows the placeholder text
 * counts as having no keyword. Pages reach the single instance through the free functions, which
 * do nothing while it does not exist.
 */
#include "mainpanel/BottomArea.h"

#include <new>
#include <set>
#include <string>
#include <vector>

#include "ButtonUI.h"
#include "ContainerUI.h"
#include "EditUI.h"
#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "PaintManagerUI.h"
#include "Tarsk.h"
#include "StrConv.h"
#include "UIString.h"
#include "log/AppLog.h"
#include "mainframe/MainLogic.h"
#include "mainpanel/ImBottomMoreDlg.h"
#include "mainpanel/MoreActions.h"
#include "mainpanel/PageMenu.h"
#include "popup/LangText.h"

using namespace LumoraCore;

extern CMainLogic* g_pMainLogic;

namespace {

const DWORD kPlaceholderColour = 0xFFB6B7B7;
const DWORD kKeywordColour = 0xFF000000;
// Both pictures are state strips: the normal state is their first frame.
const wchar_t kSearchImage[] = L"res='IDB_BTN_IM_BOTTOM_SEARCH_NOR'  restype='png' source='0,0,26,26'";
const wchar_t kClearImage[] = L"res='IDB_BTN_IM_BOTTOM_SEARCH_DEL'  restype='png' source='0,0,26,26'";

CBottomArea* g_pBottomArea = nullptr;

// Addresses handed out by NewCreateGroupMembers and not yet taken by OnCreateChatGroupMsg. There
// is no lock, so both have to run on the same thread.
std::set<std::vector<std::string>*>& MemberLists()
{
    static std::set<std::vector<std::string>*> s_lists;
    return s_lists;
}

// Trim changes the string it is called on, hence the copy.
CStdString Trimmed(const CStdString& s)
{
    CStdString t = s;
    t.Trim();
    return t;
}

void LogFocusText(const CStdString& strText)
{
    char ach[512] = {};
    CopyTCharToUtf8(strText.GetData(), ach, sizeof(ach));
    TarskPrintf(1, 0, "[CBottomArea::OnSetSearchFocus]: m_pEditSearch->GetText: %s", ach);
}

}  // namespace

// Return in the edit and a click on the button share OnSearch, which tells them apart by the
// notification type.
LUMORA_BEGIN_MESSAGE_MAP(CBottomArea, CBasePage)
LUMORA_ON_NOTIFY(CBottomArea, L"click", L"BtnCreateConf", OnCreateConf)
LUMORA_ON_NOTIFY(CBottomArea, L"click", L"BtnCreateConfSet", OnCreateConf)
LUMORA_ON_NOTIFY(CBottomArea, L"click", L"BtnCreateChatGroup", OnCreateChatGroup)
LUMORA_ON_NOTIFY(CBottomArea, L"click", L"BtnSearch", OnSearch)
LUMORA_ON_NOTIFY(CBottomArea, L"return", L"EditSearchInfo", OnSearch)
LUMORA_ON_NOTIFY(CBottomArea, L"setfocus", L"EditSearchInfo", OnSetSearchFocus)
LUMORA_ON_NOTIFY(CBottomArea, L"killfocus", L"EditSearchInfo", OnKillSearchFocus)
LUMORA_ON_NOTIFY(CBottomArea, L"textchanged", L"EditSearchInfo", OnSearchTextChanged)
LUMORA_ON_NOTIFY(CBottomArea, L"click", L"BtnMeetingMgrSet", OnMeetingMgr)
LUMORA_ON_NOTIFY(CBottomArea, L"click", L"BtnSnapgrabSet", OnScreenShot)
LUMORA_ON_MESSAGE(CBottomArea, WM_IM_MORE_CLOSED, OnMoreClosed)
LUMORA_ON_MESSAGE(CBottomArea, WM_CREATE_CHAT_GROUP, OnCreateChatGroupMsg)
LUMORA_END_MESSAGE_MAP()

void CBottomArea::CreateInstance()
{
    // A second call keeps the existing bar. A failed allocation leaves the pointer null, so
    // callers of Instance must check it.
    if (!g_pBottomArea)
        g_pBottomArea = new (std::nothrow) CBottomArea();
}

CBottomArea* CBottomArea::Instance() { return g_pBottomArea; }

void CBottomArea::DestroyInstance()
{
    delete g_pBottomArea;
    g_pBottomArea = nullptr;
}

// The caller fills the list and passes it on as the lParam of WM_CREATE_CHAT_GROUP; the handler
// then deletes it. Null when memory runs out.
std::vector<std::string>* CBottomArea::NewCreateGroupMembers()
{
    auto* p = new (std::nothrow) std::vector<std::string>();
    if (p)
        MemberLists().insert(p);
    return p;
}

void ShowBottomSearch(int nKind)
{
    if (CBottomArea* p = CBottomArea::Instance())
    {
        p->ShowPage(true);
        p->SetSearchType(nKind);
    }
}

void HideBottomSearchBox()
{
    if (CBottomArea* p = CBottomArea::Instance())
        p->HideSearchBox();
}

CBottomArea::CBottomArea() = default;

CBottomArea::~CBottomArea()
{
    // The constructor is public, so a bar made outside CreateInstance must not clear the shared
    // pointer when it goes.
    if (g_pBottomArea == this)
        g_pBottomArea = nullptr;
}

CStdString CBottomArea::Placeholder() const { return LangText(L"STRING_ENTER_SEARCH_KEYWORD"); }

void CBottomArea::InitPage(CContainerUI* pRoot, HWND hOwner, CPaintManagerUI* pManager)
{
    m_pRoot = pRoot;
    m_hOwner = hOwner;
    m_pManager = pManager;
    if (!pRoot)
        return;
    // The cast gives null for a control that is missing or of another type, which is why the
    // methods test each pointer before use.
    m_pEditSearch = dynamic_cast<CEditUI*>(pRoot->FindSubControl(L"EditSearchInfo"));
    m_pBtnSearch = dynamic_cast<CButtonUI*>(pRoot->FindSubControl(L"BtnSearch"));
    m_pBtnImMore = dynamic_cast<CButtonUI*>(pRoot->FindSubControl(L"BtnImMore"));
    m_pHLaySearch = pRoot->FindSubControl(L"HLaySearch");
    m_pHLayBtnSet = pRoot->FindSubControl(L"HLayBtnSet");
    m_pBtnCreateConfSet = dynamic_cast<CButtonUI*>(pRoot->FindSubControl(L"BtnCreateConfSet"));
    m_pBtnMeetingMgrSet = dynamic_cast<CButtonUI*>(pRoot->FindSubControl(L"BtnMeetingMgrSet"));
    m_pBtnSnapgrabSet = dynamic_cast<CButtonUI*>(pRoot->FindSubControl(L"BtnSnapgrabSet"));
    if (m_pEditSearch)
    {
        if (CPaintManagerUI* pm = m_pEditSearch->GetManager())
        {
            // AddFont returns a handle but SetFont takes an index, so the index is looked up in
            // the same manager.
            HFONT hFont = pm->AddFont(L"\x5FAE\x8F6F\x96C5\x9ED1", 14, false, false, false);
            m_pEditSearch->SetFont(pm->GetFontIndex(hFont));
        }
        ShowPlaceholder();
    }
    // Starts in the search state; a tag of 0 would make the first click clear instead of search.
    if (m_pBtnSearch)
        m_pBtnSearch->SetTag(1);
}

void CBottomArea::ShowPage(bool bShow)
{
    if (m_pRoot)
        m_pRoot->SetVisible(bShow);
}

// Kind 6 swaps the search box for the button row and leaves the tooltip alone. Other kinds show
// the box and choose its tooltip: 3 and 8 share the meeting text, and a number without a case,
// such as 0 or 5, gets the contact text.
void CBottomArea::SetSearchType(int nKind)
{
    if (nKind == 6)
    {
        if (m_pHLaySearch)
            m_pHLaySearch->SetVisible(false);
        if (m_pHLayBtnSet)
            m_pHLayBtnSet->SetVisible(true);
        return;
    }
    const wchar_t* pszKey = L"STRING_SEARCH_TOOLTIP_CONTACT";
    switch (nKind)
    {
    case 1: pszKey = L"STRING_SEARCH_TOOLTIP_CHATGROUP"; break;
    case 2: pszKey = L"STRING_SEARCH_TOOLTIP_CHATRECORD"; break;
    case 3:
    case 8: pszKey = L"STRING_SEARCH_TOOLTIP_MEETING"; break;
    case 4: pszKey = L"STRING_SEARCH_TOOLTIP_MEETING_RECORD"; break;
    case 7: pszKey = L"STRING_SEARCH_TOOL_TIP_ARCH"; break;
    default: break;
    }
    if (m_pEditSearch)
        m_pEditSearch->SetToolTip(LangText(pszKey));
    if (m_pHLaySearch)
        m_pHLaySearch->SetVisible(true);
    if (m_pHLayBtnSet)
        m_pHLayBtnSet->SetVisible(false);
}

// Unlike kind 6 this does not bring up the button row. The box stays hidden until SetSearchType
// runs with another kind than 6.
void CBottomArea::HideSearchBox()
{
    if (m_pHLaySearch)
        m_pHLaySearch->SetVisible(false);
}

void CBottomArea::SetSearchDelButton(bool bClear)
{
    if (!m_pBtnSearch)
        return;
    // Tag and picture change together: IsClearState reads the tag, the user sees the picture.
    m_pBtnSearch->SetTag(bClear ? 0 : 1);
    m_pBtnSearch->SetNormalImage(bClear ? kClearImage : kSearchImage);
}

bool CBottomArea::IsClearState() const { return m_pBtnSearch && m_pBtnSearch->GetTag() == 0; }

void CBottomArea::ShowPlaceholder()
{
    if (!m_pEditSearch)
        return;
    m_pEditSearch->SetTextColor(kPlaceholderColour);
    m_pEditSearch->SetText(Placeholder().GetData());
}

void CBottomArea::SendSearch(WPARAM wParam, const wchar_t* pszKeyword)
{
    // SendMessageW returns only after the owner has handled the message, so a pointer into the
    // caller's local string is valid that long. A receiver that needs the keyword later has to
    // copy it.
    if (m_hOwner)
        ::SendMessageW(m_hOwner, WM_IM_SEARCH, wParam, reinterpret_cast<LPARAM>(pszKeyword));
}

// Ends a search without touching the text in the edit. With an empty edit or the placeholder there
// is nothing to end, and no message goes out.
void CBottomArea::CancelSearch()
{
    if (!m_pEditSearch)
        return;
    const CStdString strText = m_pEditSearch->GetText();
    if (strText.IsEmpty() || strText == Placeholder().GetData())
        return;
    SendSearch(1, nullptr);
    SetSearchDelButton(false);
}

bool CBottomArea::Notify(TNotifyUI& msg)
{
    // A hidden bar handles no notification, its menu's item clicks included.
    if (!m_pRoot || !m_pRoot->IsVisible())
        return false;
    if (msg.sType == L"itemclick")
        return OnMenuCommand(msg.pSender ? msg.pSender->GetName() : CStdString());
    return CNotifyUIImpl::Notify(msg);
}

bool CBottomArea::OnSetSearchFocus(TNotifyUI&)
{
    if (!m_pEditSearch)
        return true;
    const CStdString strText = Trimmed(m_pEditSearch->GetText());
    LogFocusText(strText);
    // Only the placeholder is removed; a keyword typed before stays for editing.
    if (strText == Placeholder().GetData())
    {
        m_pEditSearch->SetText(L"");
        m_pEditSearch->SetTextColor(kKeywordColour);
    }
    return true;
}

bool CBottomArea::OnKillSearchFocus(TNotifyUI&)
{
    if (!m_pEditSearch)
        return true;
    const CStdString strText = m_pEditSearch->GetText();
    LogFocusText(strText);
    // The text is not trimmed here: blanks alone keep the placeholder away, though OnSearch will
    // not search for them.
    if (strText.IsEmpty())
        ShowPlaceholder();
    return true;
}

bool CBottomArea::OnSearchTextChanged(TNotifyUI&)
{
    if (!m_pEditSearch)
        return true;
    // Typing after a search turns the clear button back.
    if (m_pEditSearch->GetTag() == 0)
        SetSearchDelButton(false);
    // Emptying the edit by hand ends the search just as the clear button does.
    if (m_pEditSearch->GetText().IsEmpty())
    {
        SendSearch(1, nullptr);
        SetSearchDelButton(false);
    }
    return true;
}

// The button alternates: with "bob" typed, the first click sends the keyword and turns to clear;
// the second restores the placeholder, sends the end of the search and turns back. Return searches
// in either state, so a changed keyword needs no clearing first.
bool CBottomArea::OnSearch(TNotifyUI& msg)
{
    if (!m_pEditSearch)
        return true;
    if (!IsClearState() || msg.sType == L"return")
    {
        const CStdString strKeyword = Trimmed(m_pEditSearch->GetText());
        if (strKeyword.IsEmpty() || strKeyword == Placeholder().GetData())
            return true;
        SendSearch(0, strKeyword.GetData());
        SetSearchDelButton(true);
        return true;
    }
    ShowPlaceholder();
    SendSearch(1, nullptr);
    SetSearchDelButton(false);
    return true;
}

bool CBottomArea::OnCreateConf(TNotifyUI&)
{
    CheckAndCreateConf();
    return true;
}

bool CBottomArea::OnCreateChatGroup(TNotifyUI& msg)
{
    OpenCreateGroupMenu(msg.pSender);
    return true;
}

void CBottomArea::OpenCreateGroupMenu(CControlUI* pAnchor)
{
    // Hung from the middle of the anchor's bottom edge, 5 pixels up; the cursor without one.
    CMenuWnd* pMenu = nullptr;
    if (pAnchor && m_hOwner)
    {
        // An anchor from left 100 to right 140 with bottom 600 gives the client point (120, 600);
        // it is converted to screen coordinates and then raised by 5.
        const RECT rc = pAnchor->GetPos();
        POINT pt = {(rc.left + rc.right) / 2, rc.bottom};
        ::ClientToScreen(m_hOwner, &pt);
        pt.y -= 5;
        pMenu = OpenPageMenuAt(m_pManager, m_hOwner, pt, MENU_ALIGN_LEFT | MENU_ALIGN_TOP);
    }
    else
        pMenu = OpenPageMenu(m_pManager, m_hOwner);
    if (!pMenu)
        return;
    pMenu->AddMenuItem(NewPageMenuItem(L"BtnMenu_CreatePersistGroup", LangText(L"STRING_CREATE_PERSIST_CHAT_GROUP"), 0));
    pMenu->AddMenuItem(NewPageMenuItem(L"BtnMenu_CreateTempGroup", LangText(L"STRING_CREATE_TEMP_CHAT_GROUP"), 0));
}

bool CBottomArea::OnMenuCommand(const CStdString& strItem)
{
    const bool bPersist = strItem == L"BtnMenu_CreatePersistGroup";
    // False for any other item, so Notify reports a click from a foreign menu as not handled.
    if (!bPersist && !(strItem == L"BtnMenu_CreateTempGroup"))
        return false;
    // The opening checks (server, an open dialog, the 32-group limit) are the launcher's.
    std::vector<std::string> vecMembers;
    OpenCreateChatGroupDlg(vecMembers, bPersist ? 1 : 2, m_hOwner);
    return true;
}

bool CBottomArea::OnMeetingMgr(TNotifyUI&)
{
    if (g_pMainLogic)
        g_pMainLogic->Openconfdesk();
    return true;
}

bool CBottomArea::OnScreenShot(TNotifyUI&)
{
    CImBottomMoreDlg::OnScreenShot();
    return true;
}

LRESULT CBottomArea::OnMoreClosed(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (m_pBtnImMore)
    {
        m_pBtnImMore->SetBkImage(L"");
        m_pBtnImMore->SetNormalImage(L"res='IDB_BTN_IM_BOTTOM_MORE' restype='png'");
    }
    return 0;
}

// lParam is only a number until it is found in the registered set, so it is not dereferenced
// before that. Null or an unknown address returns with bHandled untouched.
LRESULT CBottomArea::OnCreateChatGroupMsg(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    auto* pMembers = reinterpret_cast<std::vector<std::string>*>(lParam);
    auto it = pMembers ? MemberLists().find(pMembers) : MemberLists().end();
    if (it == MemberLists().end())
        return 0;
    // Taken out before the group is created: should the same message arrive again meanwhile, the
    // address is no longer found and the list is not deleted twice.
    MemberLists().erase(it);
    bHandled = true;
    if (wParam)
        CreatePersistChatGroup(*pMembers, m_hOwner);
    else
        CreateTempChatGroup(*pMembers, m_hOwner);
    // Deleted last, as both calls above are given the list itself.
    delete pMembers;
    return 0;
}
