/*
 * Takes a keyword through an asynchronous account search and turns the answer into list rows with
 * working buttons. StartSearch hands the keyword to CFuzzyQueryLogic and locks the inputs; the
 * answer comes back as a window message to the dialog, where OnSearchResult or OnSearchFailed
 * unlocks them and picks what the page shows. FillResultList rebuilds the rows from the results
 * held by the query logic, and the row buttons find their account there again through the row's
 * key. InitPane must run first, because it finds the controls and names the window that gets the
 * answers.
 */
#include "organization/dialogs/AddGeneralContact.h"

#include <cstring>

#include "AnimCtrlUI.h"
#include "ContainerUI.h"
#include "EditUI.h"
#include "IMtcContact.h"
#include "ListContainerElementUI.h"
#include "PaintManagerUI.h"
#include "VerAde.h"
#include "chatdlg/ChatMsgFields.h"
#include "contact/FuzzyQueryLogic.h"
#include "contact/SearchContactList.h"
#include "mainframe/MtcSeam.h"
#include "organization/ContactInfoDlg.h"
#include "organization/dialogs/AddContactDlg.h"
#include "organization/dialogs/AddSearchedContactDlg.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {
const UINT kResultRowLayout = 1507;
// Holds no alpha: ShowPlaceholder adds 0xFF000000 when it sets the colour, and ShowsPlaceholder
// masks the alpha off before comparing.
const DWORD kPlaceholderColour = 0xC1C1C1;
// FillResultList makes no row for accounts whose device type equals this text.
const char kHiddenDeviceType[] = "531";

// Takes the widths of both fields, since the source and target records need not give a field the
// same size.
void CopyCut(char* pField, size_t nWidth, const char* pszSource, size_t nSourceWidth)
{
    PutUtf8Field(pField, nWidth, FieldText(pszSource, nSourceWidth));
}
}  // namespace

// Clears the target first, because the pane reuses one record and nothing of the account added
// before may remain. Only the first department is carried over.
void FillSearchedContact(TSearchedContact& t, const TAccountInfo& a)
{
    memset(&t, 0, sizeof(t));
    CopyCut(t.achJid, sizeof(t.achJid), a.achJid, sizeof(a.achJid));
    CopyCut(t.achName, sizeof(t.achName), a.achName, sizeof(a.achName));
    CopyCut(t.achEmail, sizeof(t.achEmail), a.achentMail, sizeof(a.achentMail));
    CopyCut(t.achUserDomainId, sizeof(t.achUserDomainId), a.achUserDomainKaid, sizeof(a.achUserDomainKaid));
    CopyCut(t.achPortraitUrl, sizeof(t.achPortraitUrl), a.achPortraitUrl, sizeof(a.achPortraitUrl));
    CopyCut(t.achDepartment, sizeof(t.achDepartment), a.atDept[0].achDeptName, sizeof(a.atDept[0].achDeptName));
}

LUMORA_BEGIN_MESSAGE_MAP(CAddGeneralContact, LumoraCore::CNotifyUIImpl)
LUMORA_ON_NOTIFY(CAddGeneralContact, L"click", L"BtnSearch", OnBtnSearch)
LUMORA_ON_NOTIFY(CAddGeneralContact, L"click", L"BtnViewInfo", OnBtnViewInfo)
LUMORA_ON_NOTIFY(CAddGeneralContact, L"click", L"BtnAddContact", OnBtnAddContact)
LUMORA_ON_NOTIFY(CAddGeneralContact, L"killfocus", L"KeyWordEdit", OnKeyWordKillFocus)
LUMORA_ON_NOTIFY(CAddGeneralContact, L"setfocus", L"KeyWordEdit", OnKeyWordSetFocus)
LUMORA_ON_NOTIFY(CAddGeneralContact, L"textchanged", L"KeyWordEdit", OnNothing)
LUMORA_ON_NOTIFY(CAddGeneralContact, L"showwindow", L"AddGeneralContact", OnShowWindow)
LUMORA_ON_MESSAGE(CAddGeneralContact, WM_FUZZY_QUERY_RESULT, OnSearchResult)
LUMORA_ON_MESSAGE(CAddGeneralContact, WM_FUZZY_QUERY_FAILED, OnSearchFailed)
LUMORA_ON_MESSAGE(CAddGeneralContact, WM_ADD_CONTACT_KEYWORD, OnSetKeyword)
LUMORA_END_MESSAGE_MAP()

CAddGeneralContact::CAddGeneralContact()
{
    // The class gives these records no initial values, so they are zeroed here, and again whenever
    // InitPane binds the pane.
    memset(&m_tState, 0, sizeof(m_tState));
    memset(&m_tFound, 0, sizeof(m_tFound));
    memset(&m_tContact, 0, sizeof(m_tContact));
}

CAddGeneralContact::~CAddGeneralContact() = default;

void CAddGeneralContact::InitPane(CPaintManagerUI* pManager, HWND hDlg)
{
    m_hDlg = hDlg;
    memset(&m_tState, 0, sizeof(m_tState));
    memset(&m_tFound, 0, sizeof(m_tFound));
    memset(&m_tContact, 0, sizeof(m_tContact));
    // Controls are searched inside this page, not in the whole window. If the page is missing,
    // each lookup gives null, which is why the methods test their pointers before use.
    CControlUI* pPage = pManager ? pManager->FindControl(L"AddGeneralContact") : nullptr;
    CContainerUI* pRoot = pPage ? static_cast<CContainerUI*>(pPage->GetInterface(L"Container")) : nullptr;
    auto find = [&](const wchar_t* pszName) -> CControlUI* {
        return pRoot ? pRoot->FindSubControl(pszName) : nullptr;
    };
    m_pKeyword = dynamic_cast<CEditUI*>(find(L"KeyWordEdit"));
    m_pSearchTip = find(L"SearchTip");
    m_pSearchingTip = find(L"SearchingTip");
    m_pNoResultTip = find(L"SearchedTip");
    m_pBtnSearch = find(L"BtnSearch");
    m_pAnim = dynamic_cast<CAnimCtrlUI*>(find(L"SearchAnimCtrl"));
    m_pList = dynamic_cast<CSearchContactList*>(find(L"SearchedContactList"));
    // The row layout has to be known before FillResultList adds the first row.
    if (m_pList)
        m_pList->SetItemXml(kResultRowLayout);
    CFuzzyQueryLogic::Instance().SetNotifyWindow(hDlg);
}

bool CAddGeneralContact::Notify(TNotifyUI& msg)
{
    // Return starts a search only while the keyword box has the focus; otherwise the notice goes
    // on to the base class. Wheel and scroll notices are passed on too, after the paging check.
    if (msg.sType == L"return")
    {
        if (m_pKeyword && m_pKeyword->IsFocused())
        {
            StartSearch();
            return true;
        }
    }
    else if (msg.sType == L"mousewheel" || msg.sType == L"scroll")
    {
        CheckPaging();
    }
    return CNotifyUIImpl::Notify(msg);
}

// Five units up to a range of 100, then five percent with the fraction cut off. A range of 250
// gives 12.5, so 12; 101 still gives 5, so there is no jump at the border.
int CAddGeneralContact::PagingMargin(int nRange)
{
    return nRange <= 100 ? 5 : static_cast<int>(nRange * 0.05);
}

void CAddGeneralContact::CheckPaging()
{
    if (!m_pList || !m_pList->IsVisible())
        return;
    const int nPos = m_pList->GetScrollPos().cy;
    const int nRange = m_pList->GetScrollRange().cy;
    // With a range of 400 the margin is 20, so the next page is asked for from position 380 on. A
    // range of 0 puts the limit at -5, so position 0 asks as well. The flag stops further scroll
    // notices from asking again until FillResultList clears it.
    if (nPos >= nRange - PagingMargin(nRange) && !m_bNextPage)
    {
        CFuzzyQueryLogic::Instance().QueryNextPage();
        m_bNextPage = true;
    }
}

// The text comes back untrimmed, so spaces around the keyword are part of the query and of the
// comparison with the last one.
CUIString CAddGeneralContact::GetKeyword() const
{
    if (!m_pKeyword || ShowsPlaceholder())
        return CUIString();
    return m_pKeyword->GetText().GetData();
}

void CAddGeneralContact::SetKeyword(const CUIString& strText)
{
    if (!m_pKeyword)
        return;
    // Black text marks a real keyword. Left in the placeholder colour, a keyword with the same
    // wording would be read as no keyword.
    m_pKeyword->SetTextColor(0xFF000000);
    m_pKeyword->SetText(strText);
}

// The box has no flag for the placeholder, so both colour and wording must match. The same words
// typed in black count as a keyword.
bool CAddGeneralContact::ShowsPlaceholder() const
{
    return m_pKeyword && (m_pKeyword->GetTextColor() & 0xFFFFFF) == kPlaceholderColour &&
           CUIString(m_pKeyword->GetText().GetData()) == LangText(L"STRING_ENTER_SEARCH_KEYWORD");
}

void CAddGeneralContact::ShowPlaceholder()
{
    if (!m_pKeyword)
        return;
    m_pKeyword->SetText(LangText(L"STRING_ENTER_SEARCH_KEYWORD"));
    m_pKeyword->SetTextColor(0xFF000000 | kPlaceholderColour);
}

// Forgets the last query as well, so that the same keyword can be searched again after a reset.
void CAddGeneralContact::ResetSearch()
{
    m_strLastQuery.Empty();
    ShowPlaceholder();
    if (m_pList)
    {
        m_pList->RemoveAllResults();
        m_pList->SetVisible(false);
    }
    if (m_pSearchTip)
        m_pSearchTip->SetVisible(true);
    if (m_pNoResultTip)
        m_pNoResultTip->SetVisible(false);
}

void CAddGeneralContact::EndBusy()
{
    if (m_pAnim && m_pAnim->IsVisible())
    {
        m_pAnim->SetVisible(false);
        m_pAnim->Stop();
    }
    if (m_pSearchingTip && m_pSearchingTip->IsVisible())
        m_pSearchingTip->SetVisible(false);
}

// An answer came: no more waiting, and both inputs back when the query had taken them.
void CAddGeneralContact::EndQuery()
{
    EndBusy();
    // Both inputs must be off, the state StartSearch leaves them in. An answer to a next-page
    // request finds them enabled and changes nothing here.
    if (m_pBtnSearch && m_pKeyword && !m_pBtnSearch->IsEnabled() && !m_pKeyword->IsEnabled())
    {
        m_pBtnSearch->SetEnabled(true);
        m_pKeyword->SetEnabled(true);
    }
}

// Brings the page back to a usable state even if it was left in the middle of a query, so the
// inputs are enabled without the test in EndQuery. Rows already in the list stay, and the tips are
// changed only when there are none.
void CAddGeneralContact::OnPaneShow()
{
    EndBusy();
    m_strLastQuery.Empty();
    if (m_pList && m_pList->GetCount() == 0)
    {
        if (m_pSearchTip)
            m_pSearchTip->SetVisible(true);
        if (m_pNoResultTip)
            m_pNoResultTip->SetVisible(false);
    }
    if (m_pBtnSearch)
        m_pBtnSearch->SetEnabled(true);
    if (m_pKeyword)
        m_pKeyword->SetEnabled(true);
}

void CAddGeneralContact::StartSearch()
{
    const CUIString strKeyword = GetKeyword();
    // A repeat of the last keyword is ignored, whatever its case: after "Smith", "smith" returns
    // here and the results stay. An empty keyword is not stopped by this test and goes on to
    // StartQuery.
    if (!strKeyword.IsEmpty() && _wcsicmp(strKeyword, m_strLastQuery) == 0)
        return;
    m_strLastQuery = strKeyword;
    if (m_pList)
    {
        m_pList->RemoveAllResults();
        m_pList->SetVisible(false);
    }
    // From here until the answer the inputs are off and the animation runs; EndQuery undoes both.
    if (CFuzzyQueryLogic::Instance().StartQuery(strKeyword))
    {
        if (m_pList)
            m_pList->SetScrollPos(SIZE{0, 0});
        if (m_pSearchTip)
            m_pSearchTip->SetVisible(false);
        if (m_pNoResultTip)
            m_pNoResultTip->SetVisible(false);
        if (m_pBtnSearch)
            m_pBtnSearch->SetEnabled(false);
        if (m_pKeyword)
            m_pKeyword->SetEnabled(false);
        if (m_pAnim)
        {
            m_pAnim->SetVisible(true);
            m_pAnim->Play(ANIMATE_LOOP, 100);
        }
        if (m_pSearchingTip)
            m_pSearchingTip->SetVisible(true);
        return;
    }
    // The query did not start, so no answer is awaited: the inputs stay enabled and the page
    // returns to its opening tip.
    if (m_pNoResultTip)
        m_pNoResultTip->SetVisible(false);
    if (m_pSearchTip)
        m_pSearchTip->SetVisible(true);
}

LRESULT CAddGeneralContact::OnSearchResult(WPARAM wParam, LPARAM, bool& bHandled)
{
    // Zero leaves the message unhandled and the page as it is; OnSearchFailed tests the other way
    // round and acts only on zero.
    if (!wParam)
        return 0;
    bHandled = true;
    EndQuery();
    if (m_pSearchTip)
        m_pSearchTip->SetVisible(false);
    if (m_pNoResultTip)
        m_pNoResultTip->SetVisible(false);
    if (m_pList)
        m_pList->SetVisible(true);
    // Has to come last: when no result gets a row, it hides the list and shows the nothing-found
    // tip, against what was set just above.
    FillResultList();
    return 0;
}

LRESULT CAddGeneralContact::OnSearchFailed(WPARAM wParam, LPARAM, bool& bHandled)
{
    if (wParam != 0)
        return 0;
    bHandled = true;
    CFuzzyQueryLogic::Instance().OnQueryFailed();
    if (m_pList)
        m_pList->SetVisible(false);
    EndQuery();
    if (m_pSearchTip)
        m_pSearchTip->SetVisible(false);
    if (m_pNoResultTip)
        m_pNoResultTip->SetVisible(true);
    return 0;
}

// wParam is read as a pointer to wide text, so the text must stay valid until the message has been
// handled. Null leaves the box unchanged, and no search is started.
LRESULT CAddGeneralContact::OnSetKeyword(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (wParam)
        SetKeyword(reinterpret_cast<const wchar_t*>(wParam));
    return 0;
}

void CAddGeneralContact::FillResultList()
{
    if (!m_pList)
        return;
    // The list is rebuilt from the full set of results, not added to, so a further page does not
    // repeat rows. Clearing the flag lets CheckPaging ask again.
    m_pList->RemoveAllResults();
    m_bNextPage = false;
    const std::vector<TAccountInfo> results = CFuzzyQueryLogic::Instance().GetResults();
    // Stays zeroed when there is no record of the user's own account, so the domain comparison
    // below still reads defined data.
    TAccountInfo tSelf;
    memset(&tSelf, 0, sizeof(tSelf));
    if (const TAccountInfo* p = GetMtcSeam().GetSelfDetailInfo())
        tSelf = *p;
    const std::wstring strOwnDomain = FieldText(tSelf.achUserDomainKaid);
    size_t nRows = 0;
    for (const TAccountInfo& a : results)
    {
        if (FieldUtf8(a.achDeviceType, sizeof(a.achDeviceType)) == kHiddenDeviceType)
            continue;
        TSearchResultRow row;
        row.strKey = FieldText(a.achJid).c_str();
        row.strEmail = FieldText(a.achentMail).c_str();
        std::wstring name = FieldText(a.achName);
        // The number stands in for a missing name before the outside mark is added, so an unnamed
        // account of another domain shows its number with the mark.
        if (name.empty())
            name = FieldText(a.achE164);
        row.strDescription = FieldText(a.atDept[0].achDeptName).c_str();
        // An account of another domain is described by its domain name instead of its department.
        if (FieldText(a.achUserDomainKaid) != strOwnDomain)
        {
            name += LangText(L"STRING_OUT_ENT");
            row.strDescription = FieldText(a.achUserDomainName).c_str();
        }
        row.strName = name.c_str();
        if (m_pList->AddResultItem(row, nullptr))
            ++nRows;
    }
    // Covers the case where accounts came back but none got a row, for instance because all had
    // the hidden device type.
    if (nRows == 0 && !results.empty())
    {
        m_pList->SetVisible(false);
        if (m_pNoResultTip)
            m_pNoResultTip->SetVisible(true);
    }
}

// Follows two tags: the button's tag is its row, and the row's tag is the tree node whose text is
// the key. The button must therefore come from a result row. A null at either step gives an empty
// key, which the callers take as nothing to do.
CUIString CAddGeneralContact::RowKey(CControlUI* pButton) const
{
    CControlUI* pRow = pButton ? reinterpret_cast<CControlUI*>(pButton->GetTag()) : nullptr;
    Node* pNode = pRow ? reinterpret_cast<Node*>(pRow->GetTag()) : nullptr;
    return pNode ? CUIString(pNode->data().text.GetData()) : CUIString();
}

CContactInfoDlg* CAddGeneralContact::OnViewInfo(CControlUI* pButton)
{
    const CUIString strJid = RowKey(pButton);
    if (strJid.IsEmpty())
        return nullptr;
    char achJid[128] = {};
    PutUtf8Field(achJid, static_cast<const wchar_t*>(strJid));
    memset(&m_tContact, 0, sizeof(m_tContact));
    IMtcSeam& seam = GetMtcSeam();
    const int nKnown = seam.GetContactInfo(achJid, &m_tContact);
    // For these two return values the account data is taken from the search result, if it is still
    // there; otherwise the record stays as GetContactInfo left it.
    if (nKnown == 0 || nKnown == 1)
    {
        TAccountInfo tFound;
        if (CFuzzyQueryLogic::Instance().GetResultByJid(strJid, tFound))
        {
            m_tContact.tAccount = tFound;
            PutUtf8Field(m_tContact.achJid, FieldText(tFound.achJid));
        }
    }
    memset(&m_tState, 0, sizeof(m_tState));
    seam.GetContactState(achJid, &m_tState, 1);
    CContactInfoDlg* pDlg = new CContactInfoDlg(true);
    pDlg->SetModal(true);
    pDlg->SetShowCloseButton(true);
    // If the window cannot be created, the object is freed here and the caller gets null.
    if (!pDlg->Create(m_hDlg, L"CContactInfoDlg", 0x80CC0000, WS_EX_TOOLWINDOW))
    {
        delete pDlg;
        return nullptr;
    }
    pDlg->SetContactInfo(m_tContact, m_tState);
    pDlg->CenterWindow();
    pDlg->ShowWindow(SW_SHOW);
    return pDlg;
}

// Works from the search results alone, without asking for a stored contact as OnViewInfo does. If
// the results no longer hold the row's account, no dialog opens.
CAddSearchedContactDlg* CAddGeneralContact::OnAddFoundContact(CControlUI* pButton)
{
    const CUIString strJid = RowKey(pButton);
    TAccountInfo tFound;
    if (strJid.IsEmpty() || !CFuzzyQueryLogic::Instance().GetResultByJid(strJid, tFound))
        return nullptr;
    FillSearchedContact(m_tFound, tFound);
    CAddSearchedContactDlg* pDlg = new CAddSearchedContactDlg();
    if (!pDlg->Create(m_hDlg, LangText(L"STRING_ADD_CONTACT_GROUP"), 0x80CC0000, WS_EX_TOOLWINDOW))
    {
        delete pDlg;
        return nullptr;
    }
    pDlg->SetContactInfo(m_tFound);
    pDlg->CenterWindow();
    pDlg->ShowWindow(SW_SHOW);
    return pDlg;
}

bool CAddGeneralContact::OnBtnSearch(TNotifyUI&)
{
    StartSearch();
    return true;
}

// The notice counts as handled even when no dialog was opened.
bool CAddGeneralContact::OnBtnViewInfo(TNotifyUI& msg)
{
    OnViewInfo(msg.pSender);
    return true;
}

bool CAddGeneralContact::OnBtnAddContact(TNotifyUI& msg)
{
    OnAddFoundContact(msg.pSender);
    return true;
}

// Together with the setfocus handler this keeps the placeholder out of the user's way: it returns
// only to an empty box and is removed as soon as the box gets the focus.
bool CAddGeneralContact::OnKeyWordKillFocus(TNotifyUI&)
{
    if (m_pKeyword && m_pKeyword->GetText().IsEmpty())
        ShowPlaceholder();
    return true;
}

bool CAddGeneralContact::OnKeyWordSetFocus(TNotifyUI&)
{
    if (ShowsPlaceholder())
    {
        m_pKeyword->SetText(L"");
        m_pKeyword->SetTextColor(0xFF000000);
    }
    return true;
}

// Typing alone starts no search; that takes Return or the search button.
bool CAddGeneralContact::OnNothing(TNotifyUI&) { return true; }

// Does not look at wParam, unlike the phone page's handler, so any showwindow notice for the page
// resets the busy state.
bool CAddGeneralContact::OnShowWindow(TNotifyUI&)
{
    OnPaneShow();
    return true;
}
