#include "LiveManager.h"

#include "VerAdeMsg.h"

LiveManager::LiveManager() : CFeatureManager(VERADE_WND_LIVE)
{
    RegisterHandlers();
}

LiveManager::~LiveManager()
{
    ClearHandlers();
}

void LiveManager::RegisterHandlers() {}
