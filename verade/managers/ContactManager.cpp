/*
 * Hands contact events on to the UI; account information first refreshes the own account's label
 * and the user's portrait address.
 */
#include "ContactManager.h"

#include "VerAdeContactMsg.h"
#include "VerAdeMsg.h"
#include "contact/Contact.h"
#include "contact/ContactText.h"
#include "core/MainManager.h"
#include "core/StateMachine.h"
#include "loginmgr/LoginManager.h"
#include "modules/PicManager.h"

ContactManager::ContactManager() : CFeatureManager(VERADE_WND_CONTACT)
{
    RegisterHandlers();
}

ContactManager::~ContactManager()
{
    ClearHandlers();
}

void ContactManager::RegisterHandlers()
{
    RegisterContactIds();
}

void ContactManager::PostAccountInfo(WPARAM wParam, LPARAM lParam)
{
    if (const TAccountInfo* pInfo = reinterpret_cast<const TAccountInfo*>(wParam))
    {
        std::string jid = FieldText(pInfo->achJid);
        StateMachine* pHub = StateMachine::Get();
        CContact* pContact = pHub ? pHub->GetContactModule() : nullptr;
        // Only the signed-in account's own jid touches the label; an empty jid never matches, and
        // another user's information goes straight on to the portrait step.
        if (pContact && !jid.empty() && FieldEquals(pContact->GetSelfDetailInfo()->achJid, jid))
        {
            if (LoginManager* pLogin = dynamic_cast<LoginManager*>(CMainManager::GetLoginManager()))
                pLogin->UpdateSelfLabel(FieldText(pInfo->achName).c_str(), FieldText(pInfo->achE164).c_str());
        }
        if (CPicManager* pPictures = pHub ? pHub->GetPicManagerModule() : nullptr)
            pPictures->UpdateUserPortrait(Utf8ToUi(jid), Utf8ToUi(FieldText(pInfo->achPortraitUrl)));
    }
    // Stays outside the null check and comes last: the UI is told even when wParam is null, and
    // otherwise hears only after the label and portrait calls have been made.
    NotifyUI(MTC_UI_GET_ACCOUNT_INFO_ACK_IND, wParam, lParam);
}
