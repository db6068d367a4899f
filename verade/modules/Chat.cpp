/*
 * Builds the chat module with its flag and handle zero.
 */
#include "Chat.h"

CChat::CChat() : m_bSwitchtoMainUISuccess(0), m_dwXmppHandle(0) {}

CChat::~CChat() {}
