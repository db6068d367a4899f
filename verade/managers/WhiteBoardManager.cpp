#include "WhiteBoardManager.h"

#include "VerAdeMsg.h"

WhiteBoardManager::WhiteBoardManager() : CFeatureManager(VERADE_WND_WHITEBOARD)
{
    RegisterHandlers();
}

WhiteBoardManager::~WhiteBoardManager()
{
    ClearHandlers();
}

void WhiteBoardManager::RegisterHandlers() {}
