#pragma once
#include <windows.h>

#include <vector>

namespace LumoraCore {
class CWindowWnd;
}

// The open dialogs of the program, closed all at once at log-out and quit. A
// modal dialog adds itself before ShowModal and removes itself after it. UI
// thread only; nothing listed is owned.
class CDialogList
{
public:
    void AddDialog(LumoraCore::CWindowWnd* pDialog);
    void RemoveDialog(LumoraCore::CWindowWnd* pDialog);
    // WM_CLOSE to each listed dialog that has a window; each leaves the list
    // itself when its modal display returns.
    void CloseAllDialogs();

    void AddHwnd(HWND hWnd);
    void RemoveHwnd(HWND hWnd);
    // WM_CLOSE to each listed handle, then the handle list is emptied.
    void CloseAllHwnds();

    size_t GetDialogCount() const { return m_vecDialogs.size(); }
    size_t GetHwndCount() const { return m_vecHwnds.size(); }

private:
    std::vector<LumoraCore::CWindowWnd*> m_vecDialogs;
    std::vector<HWND> m_vecHwnds;
};

// Creates the process-wide list once; later calls do nothing.
void CreateDialogList();
// The list, null before CreateDialogList.
CDialogList* GetDialogList();

// Keeps a modal dialog in the process-wide list while it runs, so that closing all dialogs reaches it.
class CDialogListGuard
{
public:
    explicit CDialogListGuard(LumoraCore::CWindowWnd* pDialog) : m_pDialog(pDialog), m_pList(GetDialogList())
    {
        if (m_pList && m_pDialog)
            m_pList->AddDialog(m_pDialog);
    }
    ~CDialogListGuard()
    {
        if (m_pList && m_pDialog)
            m_pList->RemoveDialog(m_pDialog);
    }
    CDialogListGuard(const CDialogListGuard&) = delete;
    CDialogListGuard& operator=(const CDialogListGuard&) = delete;

private:
    LumoraCore::CWindowWnd* m_pDialog;
    CDialogList* m_pList;
};
