#pragma once
// What the chat-record stores, their files and the loaders need from the rest
// of the program: the own account, contacts, the user folder, the logs, the
// watchdog and the main window. The program's own host reaches the
// middleware and the main logic; a test puts a host of its own in place.
#include <windows.h>

#include <stdint.h>
#include <time.h>

#include <string>
#include <vector>

#include "UIString.h"

// A roster member's keys, UTF-8.
struct TChatRosterKey
{
    std::string strJid;
    std::string strE164;
    std::string strMail;
};

class IChatRecordHost
{
public:
    virtual ~IChatRecordHost() {}
    // achAccount of the own account record, UTF-8.
    virtual std::string GetOwnAccount() = 0;
    virtual std::string GetOwnJid() = 0;
    // The own e-mail, or the own E.164 number when the e-mail is empty.
    virtual std::string GetOwnMailOrE164() = 0;
    // A contact's e-mail and E.164 number; false when the contact module does
    // not know the jid.
    virtual bool GetContactIds(const std::string& strJid, std::string* pMail, std::string* pE164) = 0;
    virtual std::vector<TChatRosterKey> GetRosterKeys() = 0;
    // The user folder, ending with a backslash; empty before login.
    virtual CUIString GetUserDir() = 0;
    // [ChatRecordLimit] MaxSize, in megabytes.
    virtual int GetChatRecordMaxSizeMb() = 0;
    virtual void WriteChatLog(const wchar_t* pszText) = 0;
    // Starts the watchdog with the order; its process handle (the caller
    // closes it), or null with *pError.
    virtual HANDLE StartWatcherProcess(const CUIString& strOrder, DWORD* pError) = 0;
    // The loader counted the records of a chat (callable from its thread).
    virtual void QueueLoadedChat(const CUIString& strChatId) = 0;
    virtual void SetDbLoadThreadRunning(bool bRunning) = 0;
    virtual bool IsDbLoadThreadRunning() = 0;
    // Seconds since 1970 on the clock kept in step with the server.
    virtual int64_t GetServerNow() { return static_cast<int64_t>(time(nullptr)); }
};

IChatRecordHost* GetChatRecordHost();
// Null puts the program's own host back.
void SetChatRecordHost(IChatRecordHost* pHost);

// The chat log with a printf-style line.
void ChatRecordLog(const wchar_t* pszFormat, ...);
