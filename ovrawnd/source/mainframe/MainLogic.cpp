#include "mainframe/MainLogic.h"

#include "chatrecord/ChatRecordFiles.h"

void CMainLogic::QueueLoadedChat(const CUIString& strChatId)
{
    m_loadedLock.Lock();
    m_vecLoadedChats.push_back(strChatId);
    m_loadedLock.Unlock();
    if (m_hMainWnd)
        ::PostMessageW(m_hMainWnd, WM_CHAT_RECORD_LOADED, 0, 0);
}

std::vector<CUIString> CMainLogic::TakeLoadedChats()
{
    std::vector<CUIString> chats;
    m_loadedLock.Lock();
    chats.swap(m_vecLoadedChats);
    m_loadedLock.Unlock();
    return chats;
}

void CMainLogic::LogOut()
{
    StopChatRecordLoaders();
}
