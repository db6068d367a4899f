// The chat module tests' fixture: a world of a few accounts written for each
// test, the middleware logged in as one of them on the simulated platform,
// the chat log read back, and the records the main program fills.
#pragma once

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

#include "ChatRecords.h"
#include "ChatSession.h"
#include "IMtcChat.h"
#include "SimWorldTest.h"
#include "VerAde.h"

class CChat;

class ChatWorld : public SimWorldTest
{
protected:
    ChatWorld() : SimWorldTest(L"chat") {}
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

    // The chat log's lines written since the last ForgetLog.
    std::wstring LogSince();
    void ForgetLog();

    uint32_t Handle() const { return m_dwHandle; }

private:
    size_t m_nLogBase = 0;
    uint32_t m_dwHandle = 0;
    std::wstring m_madeFolder;   // made for the log, removed with what is in it
    bool m_bLogExisted = false;
};

std::vector<unsigned char> Words(std::initializer_list<uint32_t> words);
using TestSupport::Inject;
using TestSupport::RemoveFolderTree;

// Records filled the way the main program fills them.
TImP2PMessage P2PMessage(const std::string& from, const std::string& to, const std::string& text);
TImMultiChatMessage RoomMessage(const std::string& roomId, const std::string& from, const std::string& text);
TChatGroupInfo RoomInfo(const std::string& roomId, const std::string& name, int bPersistent = 0, int nType = 1);
TChatGroupMemberReq MemberReq(const std::string& roomId, const std::string& jid);
TMultiChatMemberEvent MemberEvent(const std::string& roomId, const std::string& jid, int nType = 1, int nState = 3,
                                  int nMaxState = 3, int bSelf = 0);
