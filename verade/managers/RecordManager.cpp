#include "RecordManager.h"

#include "VerAdeMsg.h"

RecordManager::RecordManager() : CFeatureManager(VERADE_WND_CONF)
{
    RegisterHandlers();
}

RecordManager::~RecordManager()
{
    ClearHandlers();
}

void RecordManager::RegisterHandlers() {}
