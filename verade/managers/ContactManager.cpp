#include "ContactManager.h"

#include "VerAdeMsg.h"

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
