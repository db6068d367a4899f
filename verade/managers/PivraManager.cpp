/*
 * Forwards platform answers through one shared handler instead of one function per id. SendMsg
 * notes the id before the base class dispatches, and OnPlatformMsg reads it back to choose the
 * extra password step and to number the notification.
 */
#include "PivraManager.h"

#include "VerAdeMsg.h"
#include "core/LoginManagerBase.h"
#include "core/MainManager.h"
#include "modules/ModuleHost.h"
#include "modules/MtcPivra.h"

namespace
{
const unsigned short kPlatformIds[] = {
    12309,  // MTC_UI_MODIFY_PWD_ACK
    12310,  // MTC_UI_MODIFY_PWD_NACK
    12311,  // MTC_UI_FIND_PWD_ACK
    12312,  // MTC_UI_FIND_PWD_NACK
    12320,  // MTC_UI_GET_REGULAR_CONF_INFO_ACK
    12321,  // MTC_UI_GET_NOTIFY_BY_ID_ACK
    12322,  // MTc_UI_GET_MEETING_INFO_ACK
    12323,  // MTC_UI_GET_ROOM_INFO_ACK
    12324,  // MTC_UI_GET_PARTICIPANTS_ACK
    12325,  // MTC_UI_DEFAULT_MEETING_SHOW
    12080,  // MTC_UI_CREATE_MEETING_NOTIFY
    12081,  // MTC_UI_LIST_NOTIFYS_BY_MAX_ACK
};
const unsigned short MTC_UI_MODIFY_PWD_ACK = 12309;
}

PivraManager::PivraManager() : CFeatureManager(VERADE_WND_PLATFORM)
{
    RegisterHandlers();
}

PivraManager::~PivraManager()
{
    ClearHandlers();
}

void PivraManager::RegisterHandlers()
{
    for (unsigned short wId : kPlatformIds)
        Register(wId, &PivraManager::OnPlatformMsg);
}

int PivraManager::SendMsg(unsigned short wId, WPARAM wParam, LPARAM lParam)
{
    // Must precede the base call: the handler gets no id of its own and would otherwise forward
    // the message under the previous number.
    m_wCurrentId = wId;
    return BaseManager::SendMsg(wId, wParam, lParam);
}

void PivraManager::OnPlatformMsg(WPARAM wParam, LPARAM lParam)
{
    if (m_wCurrentId == MTC_UI_MODIFY_PWD_ACK)
    {
        // The next re-login must use the password the platform now holds.
        CMtcPivra* pPivra = ModuleHost()->GetPivra();
        LoginManagerBase* pLogin = CMainManager::GetLoginManager();
        // Runs before NotifyUI, so the login manager already holds the password when the UI hears
        // of the change; if either object is missing, only the notification goes out.
        if (pPivra && pLogin)
            pLogin->TakeNewPassword(pPivra->GetNewPassword());
    }
    NotifyUI(m_wCurrentId, wParam, lParam);
}
