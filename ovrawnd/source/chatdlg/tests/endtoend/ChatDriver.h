// What the chat drivers share: a user's double clicks and keys, and
// an account's chat-record files (demo1's unless named) as Velmora.exe keeps them
// in this prefix.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "DataDir.h"
#include "chatrecord/ChatRecordHost.h"
#include "chatrecord/ChatRecordTypes.h"
#include "chatrecord/MultiChatRecord.h"
#include "chatrecord/P2PChatRecord.h"
#include "../../../login/tests/LoginDriver.h"

namespace ChatDriver {

// Posts the whole sequence of a double click at a point in client coordinates. WM_LBUTTONDBLCLK
// has to be posted itself, since Windows makes it from real mouse input and not from posted button
// messages. Posting returns at once, so the pause gives the other program time to act.
inline void DoubleClickAt(HWND hWnd, POINT pt)
{
    const LPARAM lp = MAKELPARAM(pt.x, pt.y);
    PostMessageW(hWnd, WM_MOUSEMOVE, 0, lp);
    PostMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, lp);
    PostMessageW(hWnd, WM_LBUTTONUP, 0, lp);
    PostMessageW(hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, lp);
    PostMessageW(hWnd, WM_LBUTTONUP, 0, lp);
    Sleep(300);
}

inline void PressKey(HWND hWnd, WPARAM vk)
{
    PostMessageW(hWnd, WM_KEYDOWN, vk, 1);
    // The two top bits say that the key was down before and is now being released; the low 1 is
    // the repeat count.
    PostMessageW(hWnd, WM_KEYUP, vk, 0xC0000001);
}

// Sends characters without key messages, one per UTF-16 unit, so a surrogate pair goes out as two.
inline void TypeText(HWND hWnd, const wchar_t* pszText)
{
    for (const wchar_t* p = pszText; *p; ++p)
        PostMessageW(hWnd, WM_CHAR, *p, 1);
}

// Points the record classes at one account's folder for as long as it lives. The destructor sets
// the host to null rather than to an earlier one, so two readers must not overlap.
class CUserFolderReader : public IChatRecordHost
{
public:
    explicit CUserFolderReader(const std::string& account = "demo1") : m_account(account)
    {
        wchar_t szData[MAX_PATH] = {};
        GetDataDir(szData, MAX_PATH);
        m_strDir = CUIString(szData) + L"Users\\" + CUIString(std::wstring(account.begin(), account.end()).c_str()) +
                   L"\\";
        SetChatRecordHost(this);
    }
    ~CUserFolderReader() override { SetChatRecordHost(nullptr); }
    std::string GetOwnAccount() override { return m_account; }
    std::string GetOwnJid() override { return m_account + "@im.demo.velmora.com"; }
    std::string GetOwnMailOrE164() override { return std::string(); }
    bool GetContactIds(const std::string&, std::string*, std::string*) override { return false; }
    std::vector<TChatRosterKey> GetRosterKeys() override { return {}; }
    CUIString GetUserDir() override { return m_strDir; }
    int GetChatRecordMaxSizeMb() override { return 200; }
    void WriteChatLog(const wchar_t*) override {}
    HANDLE StartWatcherProcess(const CUIString&, DWORD* pError) override
    {
        *pError = ERROR_NOT_SUPPORTED;
        return nullptr;
    }
    void QueueLoadedChat(const CUIString&) override {}
    void SetDbLoadThreadRunning(bool) override {}
    bool IsDbLoadThreadRunning() override { return false; }

private:
    std::string m_account;
    CUIString m_strDir;
};

// A group's records the program has stored so far.
inline std::vector<TChatRecordItem> StoredGroupRecords(const std::string& strRoom)
{
    // Declared before the records, so it is registered when they are built and still there when
    // they are destroyed. Both are made anew on each call, which lets a caller poll for records
    // stored meanwhile.
    CUserFolderReader host;
    const std::wstring wroom(strRoom.begin(), strRoom.end());
    CMultiChatRecord records(wroom.c_str(), 1, 0);
    std::vector<TChatRecordItem> items;
    records.GetPageRecords(items);
    return items;
}

// A one-to-one chat's records the program has stored so far, and the file
// that holds them.
inline std::vector<TChatRecordItem> StoredChatRecords(const wchar_t* pszPeerJid, std::string* pPath = nullptr,
                                                     const std::string& account = "demo1")
{
    CUserFolderReader host(account);
    CP2PChatRecord records(pszPeerJid, 1, 0);
    std::vector<TChatRecordItem> items;
    records.GetPageRecords(items);
    if (pPath)
        *pPath = records.GetCurrentPath();
    return items;
}

}  // namespace ChatDriver
