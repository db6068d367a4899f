/*
 * Runs the member handler registered for a message id and passes notifications out to a window and
 * the callback. Registering an id again replaces its handler. Notify waits for the window before
 * it tells the callback, and returns the window's result, not the callback's.
 */
#include "BaseManager.h"

#include "VeradeSettings.h"

BaseManager::BaseManager() {}

BaseManager::~BaseManager()
{
    m_mapHandlers.clear();
}

int BaseManager::SendMsg(unsigned short wId, WPARAM wParam, LPARAM lParam)
{
    PFN_MsgHandler pfn = FindHandler(wId);
    if (!pfn)
        return 0;
    (this->*pfn)(wParam, lParam);
    return 1;
}

void BaseManager::Register(unsigned short wId, PFN_MsgHandler pfnHandler)
{
    m_mapHandlers[wId] = pfnHandler;
}

void BaseManager::ClearHandlers()
{
    m_mapHandlers.clear();
}

LRESULT BaseManager::Notify(HWND hWnd, UINT uId, WPARAM wParam, LPARAM lParam)
{
    LRESULT lr = 0;
    if (hWnd)
        lr = SendMessageW(hWnd, uId, wParam, lParam);
    CVeradeSettings::CallBackIfEnabled(uId, wParam, lParam);
    return lr;
}

BaseManager::PFN_MsgHandler BaseManager::FindHandler(unsigned short wId) const
{
    auto it = m_mapHandlers.find(wId);
    return it == m_mapHandlers.end() ? nullptr : it->second;
}
