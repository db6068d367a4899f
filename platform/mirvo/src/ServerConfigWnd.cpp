/*
 * Lets the user edit an ordered list of servers plus optional DNS and proxy settings, and stores
 * them on OK. The list rows themselves are the working copy: each change reads them out, alters
 * the copy and rebuilds the list with a new selection. Choosing a row copies it to the edit box,
 * whose text goes back through one checking routine for adding, changing and OK. Nothing is stored
 * until OK has passed the checks; closing in another way drops the edits.
 */
#include "ServerConfigWnd.h"

#include "EditUI.h"
#include "ListLabelElementUI.h"
#include "ListUI.h"
#include "ToolTexts.h"
#include "OptionUI.h"
#include "VerAde.h"

using namespace LumoraCore;

namespace {
const UINT kServerConfigSkin = 2601;
// There is no sizing border or maximize box, so the window keeps its size.
const DWORD kServerConfigStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
}  // namespace

// Notices are matched by event and control name, so these names must agree with the layout's.
// Close and Cancel share one handler.
LUMORA_BEGIN_MESSAGE_MAP(CServerConfigWnd, CAppWindow)
LUMORA_ON_NOTIFY(CServerConfigWnd, L"click", L"BtnClose", OnClose)
LUMORA_ON_NOTIFY(CServerConfigWnd, L"click", L"BtnCancel", OnClose)
LUMORA_ON_NOTIFY(CServerConfigWnd, L"click", L"BtnOk", OnOk)
LUMORA_ON_NOTIFY(CServerConfigWnd, L"click", L"BtnAdd", OnAdd)
LUMORA_ON_NOTIFY(CServerConfigWnd, L"click", L"BtnChange", OnChange)
LUMORA_ON_NOTIFY(CServerConfigWnd, L"click", L"BtnRemove", OnRemove)
LUMORA_ON_NOTIFY(CServerConfigWnd, L"click", L"BtnUp", OnUp)
LUMORA_ON_NOTIFY(CServerConfigWnd, L"click", L"BtnDown", OnDown)
LUMORA_ON_NOTIFY(CServerConfigWnd, L"itemselect", L"ServerList", OnServerSelect)
LUMORA_ON_NOTIFY(CServerConfigWnd, L"selectchanged", L"CheckDns", OnSwitch)
LUMORA_ON_NOTIFY(CServerConfigWnd, L"selectchanged", L"CheckProxy", OnSwitch)
LUMORA_END_MESSAGE_MAP()

CServerConfigWnd::CServerConfigWnd()
    : CAppWindow(kServerConfigSkin, 255, true), m_pServerList(nullptr), m_pEditServer(nullptr), m_pCheckDns(nullptr),
      m_pEditDns(nullptr), m_pCheckProxy(nullptr), m_pEditProxyAddr(nullptr), m_pEditProxyPort(nullptr),
      m_pTextError(nullptr)
{
}

LPCWSTR CServerConfigWnd::GetWindowClassName() const { return L"MirvoServerConfig"; }

// On null no window exists and the object still belongs to the caller, which deletes it.
HWND CServerConfigWnd::Open()
{
    const std::wstring strTitle = Tr(L"STRING_SRVCFG_TITLE");
    if (!Create(nullptr, strTitle.c_str(), kServerConfigStyle, WS_EX_WINDOWEDGE))
        return nullptr;
    CenterWindow();
    ShowWindow(SW_SHOW);
    return GetHWND();
}

void CServerConfigWnd::Init()
{
    // A control that is absent or of another type gives null, which is why the other methods test
    // these pointers before use.
    m_pServerList = dynamic_cast<CListUI*>(m_PaintManager.FindControl(L"ServerList"));
    m_pEditServer = dynamic_cast<CEditUI*>(m_PaintManager.FindControl(L"EditServer"));
    m_pCheckDns = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"CheckDns"));
    m_pEditDns = dynamic_cast<CEditUI*>(m_PaintManager.FindControl(L"EditDns"));
    m_pCheckProxy = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"CheckProxy"));
    m_pEditProxyAddr = dynamic_cast<CEditUI*>(m_PaintManager.FindControl(L"EditProxyAddr"));
    m_pEditProxyPort = dynamic_cast<CEditUI*>(m_PaintManager.FindControl(L"EditProxyPort"));
    m_pTextError = m_PaintManager.FindControl(L"TextError");
    // Comes last, as filling needs the pointers set above.
    Fill(LoadServerSettings(GetConfigPtr()));
}

LRESULT CServerConfigWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Escape leaves without saving, as Cancel does.
    if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE)
    {
        ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        return 0;
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}

// Puts loaded settings into the controls and selects the first server, or none (-1) when the list
// is empty.
void CServerConfigWnd::Fill(const TServerSettings& t)
{
    SetServers(t.vecServers, t.vecServers.empty() ? -1 : 0);
    if (m_pCheckDns)
        m_pCheckDns->Selected(t.bUseDns);
    if (m_pEditDns)
        m_pEditDns->SetText(t.strDns.c_str());
    if (m_pCheckProxy)
        m_pCheckProxy->Selected(t.bUseProxy);
    if (m_pEditProxyAddr)
        m_pEditProxyAddr->SetText(t.strProxyAddr.c_str());
    if (m_pEditProxyPort)
        m_pEditProxyPort->SetText(t.strProxyPort.c_str());
    // Called directly, so that the boxes match their switches without relying on a change notice.
    UpdateSwitches();
    ShowError(nullptr);
}

// Rebuilds all rows. An nSelect outside the list, such as -1, selects nothing and empties the edit
// box, so no text of a removed server lingers there.
void CServerConfigWnd::SetServers(const std::vector<std::wstring>& vecServers, int nSelect)
{
    if (!m_pServerList)
        return;
    m_pServerList->RemoveAll();
    for (const std::wstring& s : vecServers)
    {
        CListLabelElementUI* pItem = new CListLabelElementUI;
        pItem->SetText(s.c_str());
        pItem->SetFixedHeight(26);
        m_pServerList->Add(pItem);
    }
    if (nSelect >= 0 && nSelect < static_cast<int>(vecServers.size()))
        m_pServerList->SelectItem(nSelect);
    else if (m_pEditServer)
        m_pEditServer->SetText(L"");
}

// Row order is the order of the servers, so moving a row is enough to change what gets saved.
std::vector<std::wstring> CServerConfigWnd::Servers() const
{
    std::vector<std::wstring> vec;
    if (!m_pServerList)
        return vec;
    for (int i = 0; i < m_pServerList->GetCount(); ++i)
        if (CControlUI* p = m_pServerList->GetItemAt(i))
            vec.push_back(static_cast<const wchar_t*>(p->GetText()));
    return vec;
}

// Blanks at the ends are trimmed here, so checks, comparisons and saved values all see the same
// text.
std::wstring CServerConfigWnd::EditText(CEditUI* pEdit) const
{
    return pEdit ? TrimBlanks(static_cast<const wchar_t*>(pEdit->GetText())) : std::wstring();
}

// The DNS and proxy texts are collected even when their switches are off; the flags tell whether
// they apply.
TServerSettings CServerConfigWnd::Collect() const
{
    TServerSettings t;
    t.vecServers = Servers();
    t.bUseDns = m_pCheckDns && m_pCheckDns->IsSelected();
    t.strDns = EditText(m_pEditDns);
    t.bUseProxy = m_pCheckProxy && m_pCheckProxy->IsSelected();
    t.strProxyAddr = EditText(m_pEditProxyAddr);
    t.strProxyPort = EditText(m_pEditProxyPort);
    return t;
}

void CServerConfigWnd::ShowError(const wchar_t* pszKey)
{
    // The key is kept beside the translated text, so the current error can be identified in any
    // language. Null clears both.
    m_strErrorKey = pszKey ? pszKey : L"";
    if (m_pTextError)
        m_pTextError->SetText(pszKey ? Tr(pszKey).c_str() : L"");
}

void CServerConfigWnd::UpdateSwitches()
{
    // Disabling a box leaves its text in place, ready for when the switch is turned on again.
    if (m_pEditDns)
        m_pEditDns->SetEnabled(m_pCheckDns && m_pCheckDns->IsSelected());
    const bool bProxy = m_pCheckProxy && m_pCheckProxy->IsSelected();
    if (m_pEditProxyAddr)
        m_pEditProxyAddr->SetEnabled(bProxy);
    if (m_pEditProxyPort)
        m_pEditProxyPort->SetEnabled(bProxy);
}

// Adds the edit box's text as a new row or puts it in place of the selected one. On false the list
// is unchanged and the reason is on display.
bool CServerConfigWnd::ApplyEdit(bool bReplace)
{
    const std::wstring strText = EditText(m_pEditServer);
    std::vector<std::wstring> vec = Servers();
    const int nSel = m_pServerList ? m_pServerList->GetCurSel() : -1;
    if (bReplace && (nSel < 0 || nSel >= static_cast<int>(vec.size())))
    {
        ShowError(L"STRING_SRVCFG_ERR_NO_SELECTION");
        return false;
    }
    if (const wchar_t* pszError = CheckServerAddress(strText))
    {
        ShowError(pszError);
        return false;
    }
    for (size_t i = 0; i < vec.size(); ++i)
    {
        // The row being replaced is not compared with itself, so a server can be changed in letter
        // case alone.
        if (bReplace && static_cast<int>(i) == nSel)
            continue;
        if (_wcsicmp(vec[i].c_str(), strText.c_str()) == 0)
        {
            ShowError(L"STRING_SRVCFG_ERR_DUPLICATE");
            return false;
        }
    }
    // Replacing does not lengthen the list, so the limit concerns adding only.
    if (!bReplace && vec.size() >= SERVER_LIST_MAX)
    {
        ShowError(L"STRING_SRVCFG_ERR_FULL");
        return false;
    }
    int nNewSel = nSel;
    if (bReplace)
        vec[static_cast<size_t>(nSel)] = strText;
    else
    {
        vec.push_back(strText);
        // The new row becomes the selected one: added to three servers, it has index 3.
        nNewSel = static_cast<int>(vec.size()) - 1;
    }
    SetServers(vec, nNewSel);
    ShowError(nullptr);
    return true;
}

// Swaps the selected server with its neighbour, nStep being -1 for up and 1 for down.
void CServerConfigWnd::Move(int nStep)
{
    std::vector<std::wstring> vec = Servers();
    const int nSel = m_pServerList ? m_pServerList->GetCurSel() : -1;
    if (nSel < 0 || nSel >= static_cast<int>(vec.size()))
    {
        ShowError(L"STRING_SRVCFG_ERR_NO_SELECTION");
        return;
    }
    const int nTo = nSel + nStep;
    // At either end the request is quietly ignored: row 0 moved up would go to -1.
    if (nTo < 0 || nTo >= static_cast<int>(vec.size()))
        return;
    std::swap(vec[static_cast<size_t>(nSel)], vec[static_cast<size_t>(nTo)]);
    // The selection follows the moved server, so repeated clicks carry it further.
    SetServers(vec, nTo);
    ShowError(nullptr);
}

bool CServerConfigWnd::OnAdd(TNotifyUI&)
{
    ApplyEdit(false);
    return true;
}

bool CServerConfigWnd::OnChange(TNotifyUI&)
{
    ApplyEdit(true);
    return true;
}

bool CServerConfigWnd::OnRemove(TNotifyUI&)
{
    std::vector<std::wstring> vec = Servers();
    const int nSel = m_pServerList ? m_pServerList->GetCurSel() : -1;
    if (nSel < 0 || nSel >= static_cast<int>(vec.size()))
    {
        ShowError(L"STRING_SRVCFG_ERR_NO_SELECTION");
        return true;
    }
    vec.erase(vec.begin() + nSel);
    // The row that moves into the gap is selected, or the new last one. Removing index 2 of three
    // selects 1; removing the sole row gives -1, which empties the edit box.
    SetServers(vec, nSel < static_cast<int>(vec.size()) ? nSel : static_cast<int>(vec.size()) - 1);
    ShowError(nullptr);
    return true;
}

bool CServerConfigWnd::OnUp(TNotifyUI&)
{
    Move(-1);
    return true;
}

bool CServerConfigWnd::OnDown(TNotifyUI&)
{
    Move(1);
    return true;
}

bool CServerConfigWnd::OnServerSelect(TNotifyUI&)
{
    const int nSel = m_pServerList ? m_pServerList->GetCurSel() : -1;
    CControlUI* pItem = nSel >= 0 && m_pServerList ? m_pServerList->GetItemAt(nSel) : nullptr;
    // Replaces whatever was typed and not yet applied. Without a selected row the box is left
    // alone.
    if (pItem && m_pEditServer)
        m_pEditServer->SetText(pItem->GetText());
    return true;
}

bool CServerConfigWnd::OnSwitch(TNotifyUI&)
{
    UpdateSwitches();
    return true;
}

bool CServerConfigWnd::OnOk(TNotifyUI&)
{
    // The edit box shows the chosen server: a text typed over it and not yet
    // applied is what the user means to save.
    const std::wstring strEdit = EditText(m_pEditServer);
    const int nSel = m_pServerList ? m_pServerList->GetCurSel() : -1;
    CControlUI* pItem = nSel >= 0 && m_pServerList ? m_pServerList->GetItemAt(nSel) : nullptr;
    // The comparison is exact, so a change of case counts as pending. An empty box does not, so
    // clearing it and pressing OK keeps the selected server.
    const bool bPending =
        !strEdit.empty() && (!pItem || strEdit != static_cast<const wchar_t*>(pItem->GetText()));
    // With a row selected the text replaces it, otherwise it is added. A refusal leaves the window
    // open with the error shown.
    if (bPending && !ApplyEdit(pItem != nullptr))
        return true;
    // Collected after the pending text is applied, so that the rows already contain it.
    const TServerSettings t = Collect();
    if (const wchar_t* pszError = CheckServerSettings(t))
    {
        ShowError(pszError);
        return true;
    }
    // The window closes only after a successful save; until then the entries stay for another try.
    if (!SaveServerSettings(GetConfigPtr(), t))
    {
        ShowError(L"STRING_SRVCFG_ERR_SAVE");
        return true;
    }
    ShowError(nullptr);
    ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
    return true;
}

// Posting the message lets this click finish before the window, and with it this object, is
// destroyed.
bool CServerConfigWnd::OnClose(TNotifyUI&)
{
    ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
    return true;
}
