#include "PivraManager.h"

#include "VerAdeMsg.h"

PivraManager::PivraManager() : CFeatureManager(VERADE_WND_PLATFORM)
{
    RegisterHandlers();
}

PivraManager::~PivraManager()
{
    ClearHandlers();
}

void PivraManager::RegisterHandlers() {}
