#include "Chat.h"

CChat::CChat() : m_bSwitchtoMainUISuccess(0) {}

CChat::~CChat() {}
