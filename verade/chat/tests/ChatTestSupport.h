// The chat module tests' fixture: a world of a few accounts written for each
// test into a folder of its own (the configuration's data and user folders
// point into it), the middleware logged in as one of them on the simulated
// platform, the SDK call log and injected events.
#pragma once

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

#include "ChatRecords.h"
#include "ChatSession.h"
#include "IMtcChat.h"
#include "VerAde.h"

class CChat;

class ChatWorld : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    static TChatAccountSpec Alice() { return {"alice", "Alice-pw1", "1001", "alice@mail.test"}; }
    static TChatAccountSpec Bob() { return {"bob", "Bob-pw1", "1002", "bob@mail.test"}; }
    static std::string Jid(const std::string& account) { return account + "@im.test"; }

    void LoadWorld(const std::vector<TChatAccountSpec>& accounts, const std::string& chatJson = "");
    // Logged in as the first account of the world (alice and bob unless
    // given), nothing seen or called yet; the session's handle.
    uint32_t StartLoggedIn(const std::string& chatJson = "");
    bool LogIn(const TChatAccountSpec& account);

    IMtcChat* Chat() { return GetChatPtr(); }
    CChat* Module();

    std::vector<TChatSeen> SeenOf(UINT uId) { return ChatSession::SeenOf(uId); }
    int CountSeen(UINT uId) { return ChatSession::CountSeen(uId); }
    void ClearSeen() { ChatSession::ClearSeen(); }
    void Settle() { ChatSession::Settle(); }
    // A tick of a module timer, as the dispatch window delivers it.
    void Tick(unsigned uTimerId);

    std::vector<std::string> Calls(const char* pszPrefix);
    int CountCalls(const char* pszPrefix) { return static_cast<int>(Calls(pszPrefix).size()); }
    void ForgetCalls();

    // The chat log's lines written since the last ForgetLog.
    std::wstring LogSince();
    void ForgetLog();

    std::wstring Folder() const { return m_folder; }
    std::wstring UserFolder() const { return m_folder + L"user\\"; }
    uint32_t Handle() const { return m_dwHandle; }

private:
    std::wstring m_folder;
    size_t m_nCallBase = 0;
    size_t m_nLogBase = 0;
    uint32_t m_dwHandle = 0;
    std::wstring m_madeFolder;   // made for the log, removed with what is in it
    bool m_bLogExisted = false;
};

template <class T>
std::vector<unsigned char> Bytes(const T& t)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&t);
    return std::vector<unsigned char>(p, p + sizeof(T));
}
std::vector<unsigned char> Words(std::initializer_list<uint32_t> words);
void Inject(uint32_t dwEvent, const std::vector<unsigned char>& b1, const std::vector<unsigned char>& b2 = {});
void RemoveFolderTree(const std::wstring& dir);

// Records filled the way the main program fills them.
TImP2PMessage P2PMessage(const std::string& from, const std::string& to, const std::string& text);
TImMultiChatMessage RoomMessage(const std::string& roomId, const std::string& from, const std::string& text);
TChatGroupInfo RoomInfo(const std::string& roomId, const std::string& name, int bPersistent = 0, int nType = 1);
TMultiChatMemberEvent MemberEvent(const std::string& roomId, const std::string& jid, int nType = 1, int nState = 3,
                                  int nMaxState = 3, int bSelf = 0);
