#pragma once
#include <windows.h>

#include <vector>

#include "UICriticalSection.h"
#include "UIString.h"

// Posted to the main window when the chat-record loader counted chats.
enum : UINT
{
    WM_CHAT_RECORD_LOADED = 5166,
};

class CMainFrameWnd;

// The application-wide logic object: created by start-up, deleted first by the
// shut-down. It keeps the main window for everyone who must reach it.
class CMainLogic
{
public:
    CMainLogic() = default;

    void SetMainWnd(HWND hWnd) { m_hMainWnd = hWnd; }
    HWND GetMainWnd() const { return m_hMainWnd; }
    void SetMainFrame(CMainFrameWnd* pFrame) { m_pMainFrame = pFrame; }
    CMainFrameWnd* GetMainFrame() const { return m_pMainFrame; }

    // The chat-record loader counted a chat's records (on its own thread):
    // the chat is queued and the main window told.
    void QueueLoadedChat(const CUIString& strChatId);
    // The chats queued since the last call.
    std::vector<CUIString> TakeLoadedChats();
    // The exit sequence's log-out: the chat-record loaders end first.
    void LogOut();

private:
    CMainLogic(const CMainLogic&) = delete;
    CMainLogic& operator=(const CMainLogic&) = delete;

    HWND m_hMainWnd = nullptr;
    CMainFrameWnd* m_pMainFrame = nullptr;
    CUICriticalSection m_loadedLock;
    std::vector<CUIString> m_vecLoadedChats;
};
