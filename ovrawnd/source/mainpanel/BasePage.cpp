/*
 * Moves the notify bar into a page's container and out again; m_bActive refuses a second take, and
 * a give with no take before it.
 */
#include "mainpanel/BasePage.h"

#include "ContainerUI.h"
#include "ControlUI.h"

using namespace LumoraCore;

bool CBasePage::TakeNotifyBar(CContainerUI* pConfNotify, CControlUI* pConfNotifyLayout, CControlUI* pBar)
{
    if (m_bActive || !pConfNotify || !pConfNotifyLayout || !pBar)
        return false;
    pConfNotify->Add(pBar);
    pConfNotifyLayout->SetVisible(true);
    m_bActive = true;
    return true;
}

bool CBasePage::GiveNotifyBar(CContainerUI* pConfNotify, CControlUI* pConfNotifyLayout, CControlUI* pBar)
{
    if (!m_bActive || !pConfNotify || !pConfNotifyLayout)
        return false;
    // With automatic destruction on, Remove would delete the bar, which the next page still needs.
    pConfNotify->SetAutoDestroy(false);
    if (pBar)
        pConfNotify->Remove(pBar);
    pConfNotify->SetAutoDestroy(true);
    pConfNotifyLayout->SetVisible(false);
    m_bActive = false;
    return true;
}
