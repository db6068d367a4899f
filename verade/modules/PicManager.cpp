#include "PicManager.h"

CPicManager::CPicManager() {}

CPicManager::~CPicManager() {}
