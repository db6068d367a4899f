#include "ConfManager.h"

#include "VerAdeMsg.h"

ConfManager::ConfManager() : CFeatureManager(VERADE_WND_CONF)
{
    RegisterHandlers();
}

ConfManager::~ConfManager()
{
    ClearHandlers();
}

void ConfManager::RegisterHandlers() {}
