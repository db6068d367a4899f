#include "FeatureManager.h"

#include "StateMachine.h"

LRESULT CFeatureManager::NotifyUI(UINT uId, WPARAM wParam, LPARAM lParam)
{
    StateMachine* pHub = StateMachine::Get();
    return Notify(pHub ? pHub->GetNotifyWnd(m_nKind) : nullptr, uId, wParam, lParam);
}
