/*
 * Sets up a manager for the chat window that registers no handlers.
 */
#include "ChatManager.h"

#include "VerAdeMsg.h"

ChatManager::ChatManager() : CFeatureManager(VERADE_WND_CHAT)
{
    RegisterHandlers();
}

ChatManager::~ChatManager()
{
    ClearHandlers();
}

void ChatManager::RegisterHandlers() {}
