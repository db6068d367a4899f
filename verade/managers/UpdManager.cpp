#include "UpdManager.h"

#include "VerAdeMsg.h"

UpdManager::UpdManager() : CFeatureManager(VERADE_WND_UPDATE)
{
    RegisterHandlers();
}

UpdManager::~UpdManager()
{
    ClearHandlers();
}

void UpdManager::RegisterHandlers() {}
