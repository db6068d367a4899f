/*
 * Shows the pending operator requests as rows and sends the engine an accept or a refusal for the
 * accounts in them. OpenOrRefresh either sends the open window a refresh message or creates the
 * dialog, whose Init registers the window in WbOperReqHolder and fills the list. Refresh rebuilds
 * the rows from GetDcsOperReqList and carries earlier choices across. Answers leave by two paths:
 * Complete splits the rows by choice and marks the dialog completed, while the WM_CLOSE handler
 * refuses the rows unless that mark is set. Both pack the accounts through WbOperatorRecords.
 */
#include "request/OperReqAnswerDlg.h"

#include <cstring>
#include <map>
#include "DialogBuilder.h"
#include "InkCore.h"
#include "ListUI.h"
#include "OptionUI.h"
#include "WbLanguage.h"
#include "WbLibState.h"

using namespace LumoraCore;

namespace
{
const UINT kItemSkin = 2336;
const int kItemHeight = 32;
// What every user entry of an operator record carries at this place.
const size_t kUserMarkOffset = 292;
const uint32_t kUserMark = 255;

COperReqAnswerDlg* g_pDialog = nullptr;

std::wstring Wide(const std::string& str)
{
    if (str.empty())
        return std::wstring();
    // With an explicit length the count has no terminator, so the wide string is exactly n long;
    // empty input has to leave earlier because the API rejects a zero length.
    const int n = MultiByteToWideChar(CP_UTF8, 0, str.data(), static_cast<int>(str.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, str.data(), static_cast<int>(str.size()), &w[0], n);
    return w;
}

std::string Utf8(const wchar_t* psz)
{
    if (!psz || !*psz)
        return std::string();
    // The length -1 makes the count include the terminator: for "ab" n is 3, the string gets 2
    // bytes, and the third byte written lands on the string's own terminator.
    const int n = WideCharToMultiByte(CP_UTF8, 0, psz, -1, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, psz, -1, &s[0], n, nullptr, nullptr);
    return s;
}

// Tries the contact's display name first, unless bVeradeType is set, then the name sent with the
// request and last the account, so a failed lookup still leaves a label.
std::wstring RequesterName(const std::string& strAccount, const std::string& strRequestName)
{
    if (!WbLib().bVeradeType)
    {
        std::unique_ptr<tagTImMemberInfo_Api> pInfo(new tagTImMemberInfo_Api());
        memset(pInfo.get(), 0, sizeof(*pInfo));
        if (GetContactInfo(strAccount.c_str(), *pInfo))
        {
            const CUIString strName = GetContactShowName(*pInfo);
            if (!strName.IsEmpty())
                return static_cast<const wchar_t*>(strName);
        }
    }
    return Wide(strRequestName.empty() ? strAccount : strRequestName);
}
}  // namespace

void WbPutUtf8(char* pField, size_t cbField, const std::string& str)
{
    if (!pField || !cbField)
        return;
    // One byte is kept for the terminator. In a 5-byte field, "abc" plus a two-byte character
    // starts with n = 4; byte 4 is a continuation byte, so n drops to 3, where the character's
    // lead byte stops the loop, and the remaining 2 bytes are zeroed.
    size_t n = std::min(str.size(), cbField - 1);
    // Back off continuation bytes so that no character is cut in two.
    if (n < str.size())
        while (n > 0 && (static_cast<unsigned char>(str[n]) & 0xC0) == 0x80)
            --n;
    memcpy(pField, str.data(), n);
    memset(pField + n, 0, cbField - n);
}

std::string WbFieldText(const char* pField, size_t cbField)
{
    return pField ? std::string(pField, strnlen(pField, cbField)) : std::string();
}

std::vector<std::unique_ptr<tagTDCSOperator_Api>> WbOperatorRecords(const std::string& strConfId,
                                                                  const std::vector<std::string>& vecAccounts)
{
    std::vector<std::unique_ptr<tagTDCSOperator_Api>> vecRecords;
    // 200 accounts give two records, of 193 and 7 users; an empty list gives none, so the callers
    // then send nothing.
    for (size_t nFirst = 0; nFirst < vecAccounts.size(); nFirst += WB_OPER_RECORD_MAX_USERS)
    {
        std::unique_ptr<tagTDCSOperator_Api> p(new tagTDCSOperator_Api());
        memset(p.get(), 0, sizeof(*p));
        WbPutUtf8(p->achConfE164, 65, strConfId);
        const size_t nCount = std::min<size_t>(WB_OPER_RECORD_MAX_USERS, vecAccounts.size() - nFirst);
        p->dwListNum = static_cast<uint32_t>(nCount);
        for (size_t i = 0; i < nCount; ++i)
        {
            tagTDCSConfUserInfo_Api& user = p->atUserList[i];
            WbPutUtf8(user.achE164, 33, vecAccounts[nFirst + i]);
            // The mark is copied in by byte offset rather than through a named member, so a change
            // to the layout of the user structure would silently put it in the wrong place.
            memcpy(reinterpret_cast<char*>(&user) + kUserMarkOffset, &kUserMark, sizeof(kUserMark));
        }
        vecRecords.push_back(std::move(p));
    }
    return vecRecords;
}

COperatorReqContainerUI::COperatorReqContainerUI() { SetFixedHeight(kItemHeight); }

COperatorReqContainerUI::~COperatorReqContainerUI() = default;

LPVOID COperatorReqContainerUI::GetInterface(LPCWSTR pstrName)
{
    // Returns this with its exact type, which is what makes the casts from the void pointer in
    // ItemAt and Refresh valid.
    if (pstrName && wcscmp(pstrName, L"OperatorReqContainer") == 0)
        return this;
    return CListContainerElementUI::GetInterface(pstrName);
}

COptionUI* COperatorReqContainerUI::Accept() const
{
    return m_pManager ? dynamic_cast<COptionUI*>(m_pManager->FindSubControlByName(
                            const_cast<COperatorReqContainerUI*>(this), L"Accept"))
                      : nullptr;
}

COptionUI* COperatorReqContainerUI::Refuse() const
{
    return m_pManager ? dynamic_cast<COptionUI*>(m_pManager->FindSubControlByName(
                            const_cast<COperatorReqContainerUI*>(this), L"Refuse"))
                      : nullptr;
}

LUMORA_BEGIN_MESSAGE_MAP(COperReqAnswerDlg, CAppWindow)
LUMORA_ON_NOTIFY(COperReqAnswerDlg, L"click", L"BtnOk", OnBtnOk)
LUMORA_ON_NOTIFY(COperReqAnswerDlg, L"click", L"BtnClose", OnClose)
LUMORA_ON_NOTIFY(COperReqAnswerDlg, L"click", L"BtnCancel", OnClose)
LUMORA_END_MESSAGE_MAP()

COperReqAnswerDlg::COperReqAnswerDlg() : CAppWindow(2334, 255, true) {}

COperReqAnswerDlg::~COperReqAnswerDlg()
{
    if (g_pDialog == this)
        g_pDialog = nullptr;
}

LPCWSTR COperReqAnswerDlg::GetWindowClassName() const { return L"COperReqAnswerDlg"; }

COperReqAnswerDlg* COperReqAnswerDlg::Current() { return g_pDialog; }

void COperReqAnswerDlg::OpenOrRefresh(HWND hOwner)
{
    // A stale handle counts as no dialog. The refresh is sent, not posted, so the rows are rebuilt
    // before this call returns.
    HWND hOpen = WbOperReqHolder().hWnd;
    if (hOpen && ::IsWindow(hOpen))
    {
        ::SendMessageW(hOpen, WM_OPER_REQ_REFRESH, 0, 0);
        return;
    }
    COperReqAnswerDlg* p = new COperReqAnswerDlg();
    g_pDialog = p;
    if (!p->Create(hOwner && ::IsWindow(hOwner) ? hOwner : nullptr, WbText(L"STRING_WB_OPER_RIGHT_APPROVE").c_str(),
                   WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW))
    {
        g_pDialog = nullptr;
        delete p;
        return;
    }
    // The refresh may have found nothing and closed it already.
    if (!::IsWindow(p->GetHWND()))
        return;
    p->CenterWindow();
    p->ShowWindow(SW_SHOW);
    ::SetForegroundWindow(p->GetHWND());
}

// Lets the builder turn the OperatorReqContainer element of the row skin into the row class;
// without it the GetInterface lookup in Refresh would find no row to fill.
CControlUI* COperReqAnswerDlg::CreateControl(LPCWSTR pstrClass)
{
    if (pstrClass && wcscmp(pstrClass, L"OperatorReqContainer") == 0)
        return new COperatorReqContainerUI();
    return CAppWindow::CreateControl(pstrClass);
}

void COperReqAnswerDlg::Init()
{
    m_pRoot = m_PaintManager.FindControl(L"OperReqAnswerDlg");
    m_pList = dynamic_cast<CListUI*>(m_PaintManager.FindControl(L"ReqList"));
    WbOperReqHolder().hWnd = m_hWnd;
    Refresh();
}

int COperReqAnswerDlg::GetItemCount() const { return m_pList ? m_pList->GetCount() : 0; }

COperatorReqContainerUI* COperReqAnswerDlg::ItemAt(int nIndex) const
{
    CControlUI* p = m_pList ? m_pList->GetItemAt(nIndex) : nullptr;
    return p ? static_cast<COperatorReqContainerUI*>(p->GetInterface(L"OperatorReqContainer")) : nullptr;
}

void COperReqAnswerDlg::Refresh()
{
    if (!m_pList)
        return;
    // Choices are saved by account before RemoveAll drops the rows, so a request arriving
    // meanwhile does not undo what the manager has already picked.
    std::map<std::string, bool> mapAccepted;
    for (int i = 0; i < GetItemCount(); ++i)
        if (COperatorReqContainerUI* pItem = ItemAt(i))
            mapAccepted[Utf8(pItem->m_strAccount)] = pItem->Accept() && pItem->Accept()->IsSelected();
    m_pList->RemoveAll();

    std::vector<tagTDCSUserInfo_Api> vecRequests;
    GetDcsOperReqList(vecRequests);
    // The rows are gone by now, so the close posted here finds no account to refuse.
    if (vecRequests.empty())
    {
        ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        return;
    }
    CDialogBuilder builder;
    int nPosition = 0;
    for (const tagTDCSUserInfo_Api& req : vecRequests)
    {
        ++nPosition;
        const std::string strAccount = WbFieldText(req.tUserInfo.achE164, sizeof(req.tUserInfo.achE164));
        const std::string strName = WbFieldText(req.tUserInfo.achName, sizeof(req.tUserInfo.achName));
        const auto it = mapAccepted.find(strAccount);
        // An account not seen before starts as accepted; a known one keeps its choice.
        const bool bAccepted = it == mapAccepted.end() || it->second;

        // The skin is loaded from the resource once; later rows are built from the markup the
        // builder already holds.
        CControlUI* pBuilt = builder.GetMarkup()->IsValid()
                                 ? builder.Create(this, &m_PaintManager)
                                 : builder.Create(STRINGorID(kItemSkin), L"xml", this, &m_PaintManager);
        COperatorReqContainerUI* pItem =
            pBuilt ? static_cast<COperatorReqContainerUI*>(pBuilt->GetInterface(L"OperatorReqContainer")) : nullptr;
        if (!pItem || !m_pList->Add(pItem))
        {
            delete pBuilt;
            continue;
        }
        pItem->m_strAccount = Wide(strAccount).c_str();
        if (CControlUI* pLabel = m_PaintManager.FindSubControlByName(pItem, L"OperRequester"))
            pLabel->SetText(RequesterName(strAccount, strName).c_str());
        // Each row needs a group of its own, AcceptRefuse1, AcceptRefuse2 and so on; with a shared
        // name, choosing in one row would clear the choice in another.
        const std::wstring strGroup = L"AcceptRefuse" + std::to_wstring(nPosition);
        COptionUI* pAccept = pItem->Accept();
        COptionUI* pRefuse = pItem->Refuse();
        if (pAccept)
            pAccept->SetGroup(strGroup.c_str());
        if (pRefuse)
            pRefuse->SetGroup(strGroup.c_str());
        if (bAccepted && pAccept)
            pAccept->Selected(true);
        else if (!bAccepted && pRefuse)
            pRefuse->Selected(true);
    }
}

void COperReqAnswerDlg::Complete()
{
    // The rows are read into local vectors before Close, and nothing after it touches a member, so
    // the engine calls do not depend on the dialog's lifetime. A row without an Accept option
    // counts as refused.
    std::vector<std::string> vecAccepted, vecOthers;
    for (int i = 0; i < GetItemCount(); ++i)
        if (COperatorReqContainerUI* pItem = ItemAt(i))
            (pItem->Accept() && pItem->Accept()->IsSelected() ? vecAccepted : vecOthers)
                .push_back(Utf8(pItem->m_strAccount));
    // Must be set before Close, or the WM_CLOSE handler would refuse the accounts accepted here.
    m_bCompleted = 1;
    WbOperReqHolder().hWnd = nullptr;
    Close(1);
    const std::string strConf = GetDcsConfId() ? GetDcsConfId() : "";
    for (const auto& p : WbOperatorRecords(strConf, vecAccepted))
        AcceptDcsOperator(*p);
    for (const auto& p : WbOperatorRecords(strConf, vecOthers))
        RefuseDcsOperator(*p);
}

bool COperReqAnswerDlg::OnBtnOk(TNotifyUI&)
{
    Complete();
    return true;
}

// The close button and Cancel both arrive here; the refusing itself is left to the WM_CLOSE
// handler below.
bool COperReqAnswerDlg::OnClose(TNotifyUI&)
{
    Close(2);
    return true;
}

LRESULT COperReqAnswerDlg::OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    if (WbOperReqHolder().hWnd == m_hWnd)
        WbOperReqHolder().hWnd = nullptr;
    if (!m_bCompleted)
    {
        std::vector<std::string> vecAccounts;
        for (int i = 0; i < GetItemCount(); ++i)
            if (COperatorReqContainerUI* pItem = ItemAt(i))
                vecAccounts.push_back(Utf8(pItem->m_strAccount));
        const std::string strConf = GetDcsConfId() ? GetDcsConfId() : "";
        for (const auto& p : WbOperatorRecords(strConf, vecAccounts))
            RefuseDcsOperator(*p);
        ClearDcsOperReqList();
    }
    return CAppWindow::OnClose(uMsg, wParam, lParam, bHandled);
}

LRESULT COperReqAnswerDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_OPER_REQ_REFRESH)
    {
        Refresh();
        return 0;
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}
