/*
 * Keeps two separate lists, one of dialog objects and one of bare window handles, and closes what
 * they hold with WM_CLOSE. SendMessage is synchronous, so a window's close handling runs inside
 * the walk. The process-wide instance exists only after CreateDialogList.
 */
#include "mainframe/DialogList.h"

#include <algorithm>

#include "WindowWnd.h"

namespace {
CDialogList* g_pDialogList = nullptr;
}

void CDialogList::AddDialog(LumoraCore::CWindowWnd* pDialog) { m_vecDialogs.push_back(pDialog); }

void CDialogList::RemoveDialog(LumoraCore::CWindowWnd* pDialog)
{
    auto it = std::find(m_vecDialogs.begin(), m_vecDialogs.end(), pDialog);
    if (it != m_vecDialogs.end())
        m_vecDialogs.erase(it);
}

void CDialogList::CloseAllDialogs()
{
    // A dialog that closes may take itself off the list while we walk it.
    for (size_t i = 0; i < m_vecDialogs.size(); ++i)
    {
        LumoraCore::CWindowWnd* pDialog = m_vecDialogs[i];
        if (pDialog && IsWindow(pDialog->GetHWND()))
            pDialog->SendMessage(WM_CLOSE, 0, 0);
    }
}

void CDialogList::AddHwnd(HWND hWnd) { m_vecHwnds.push_back(hWnd); }

void CDialogList::RemoveHwnd(HWND hWnd)
{
    auto it = std::find(m_vecHwnds.begin(), m_vecHwnds.end(), hWnd);
    if (it != m_vecHwnds.end())
        m_vecHwnds.erase(it);
}

void CDialogList::CloseAllHwnds()
{
    // The handles are moved out first, so a close handler that calls AddHwnd or RemoveHwnd cannot
    // disturb this loop.
    std::vector<HWND> vecHwnds;
    vecHwnds.swap(m_vecHwnds);
    for (HWND hWnd : vecHwnds)
        SendMessageW(hWnd, WM_CLOSE, 0, 0);
}

void CreateDialogList()
{
    if (!g_pDialogList)
        g_pDialogList = new CDialogList();
}

CDialogList* GetDialogList() { return g_pDialogList; }
