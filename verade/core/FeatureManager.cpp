/*
 * Looks up the window at each call; with no hub or window, NotifyUI still goes through Notify to
 * the callback, while PostUI returns FALSE.
 */
#include "FeatureManager.h"

#include "StateMachine.h"

LRESULT CFeatureManager::NotifyUI(UINT uId, WPARAM wParam, LPARAM lParam)
{
    StateMachine* pHub = StateMachine::Get();
    return Notify(pHub ? pHub->GetNotifyWnd(m_nKind) : nullptr, uId, wParam, lParam);
}

BOOL CFeatureManager::PostUI(UINT uId, WPARAM wParam, LPARAM lParam)
{
    StateMachine* pHub = StateMachine::Get();
    HWND hWnd = pHub ? pHub->GetNotifyWnd(m_nKind) : nullptr;
    return hWnd ? PostMessageW(hWnd, uId, wParam, lParam) : FALSE;
}
