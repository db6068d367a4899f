#include "RecordManager.h"

#include "VerAdeMsg.h"

RecordManager::RecordManager() : CFeatureManager(VERADE_WND_SESSION)
{
    RegisterHandlers();
}

RecordManager::~RecordManager()
{
    ClearHandlers();
}

void RecordManager::RegisterHandlers()
{
    Register(12156, &RecordManager::Post<12156>);   // the recording disk runs low
    Register(12157, &RecordManager::Post<12157>);   // the recording disk is full
    Register(12158, &RecordManager::Post<12158>);   // cloud recording started
    Register(12159, &RecordManager::Post<12159>);   // stopped or found not running
    Register(12160, &RecordManager::Post<12160>);   // pause or resume accepted
    Register(12161, &RecordManager::Post<12161>);   // found running
}
