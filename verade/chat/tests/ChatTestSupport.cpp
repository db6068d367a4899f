#include "ChatTestSupport.h"

#include "VerAdeLog.h"
#include "chat/Chat.h"
#include "core/StateMachine.h"
#include "log/LogWriter.h"

namespace
{
std::wstring ChatLogFolder()
{
    std::wstring path = static_cast<const wchar_t*>(GetChatLogPath());
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

std::wstring ChatLogText()
{
    WriteLogBufferToDisk();
    std::string bytes = ChatSession::ReadText(static_cast<const wchar_t*>(GetChatLogPath()));
    if (bytes.size() < 2)
        return std::wstring();
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
}
}

std::vector<unsigned char> Words(std::initializer_list<uint32_t> words)
{
    std::vector<unsigned char> b(words.size() * 4);
    size_t i = 0;
    for (uint32_t w : words)
        memcpy(b.data() + 4 * i++, &w, 4);
    return b;
}

TImP2PMessage P2PMessage(const std::string& from, const std::string& to, const std::string& text)
{
    TImP2PMessage t;
    memset(&t, 0, sizeof(t));
    strncpy(t.achSenderJid, from.c_str(), sizeof(t.achSenderJid) - 1);
    strncpy(t.achReceiverJid, to.c_str(), sizeof(t.achReceiverJid) - 1);
    t.nKind = 1;
    std::vector<unsigned char> msg = ChatSession::ChatMessage(text, "Sender");
    t.wContentLen = static_cast<uint16_t>(msg.size());
    memcpy(t.abyContent, msg.data(), msg.size());
    return t;
}

TImMultiChatMessage RoomMessage(const std::string& roomId, const std::string& from, const std::string& text)
{
    TImMultiChatMessage t;
    memset(&t, 0, sizeof(t));
    strncpy(t.achRoomId, roomId.c_str(), sizeof(t.achRoomId) - 1);
    strncpy(t.achSenderJid, from.c_str(), sizeof(t.achSenderJid) - 1);
    t.nKind = 1;
    std::vector<unsigned char> msg = ChatSession::ChatMessage(text, "Sender");
    t.wContentLen = static_cast<uint16_t>(msg.size());
    memcpy(t.abyContent, msg.data(), msg.size());
    return t;
}

TChatGroupInfo RoomInfo(const std::string& roomId, const std::string& name, int bPersistent, int nType)
{
    TChatGroupInfo t;
    memset(&t, 0, sizeof(t));
    strncpy(t.achRoomId, roomId.c_str(), sizeof(t.achRoomId) - 1);
    strncpy(t.achName, name.c_str(), sizeof(t.achName) - 1);
    t.bPersistent = bPersistent;
    t.nRoomType = nType;
    return t;
}

TChatGroupMemberReq MemberReq(const std::string& roomId, const std::string& jid)
{
    TChatGroupMemberReq t;
    memset(&t, 0, sizeof(t));
    t.dwCount = 1;
    strncpy(t.aachJid[0], jid.c_str(), sizeof(t.aachJid[0]) - 1);
    strncpy(t.achRoomId, roomId.c_str(), sizeof(t.achRoomId) - 1);
    return t;
}

TMultiChatMemberEvent MemberEvent(const std::string& roomId, const std::string& jid, int nType, int nState,
                                  int nMaxState, int bSelf)
{
    TMultiChatMemberEvent t;
    memset(&t, 0, sizeof(t));
    strncpy(t.achRoomId, roomId.c_str(), sizeof(t.achRoomId) - 1);
    strncpy(t.achJid, jid.c_str(), sizeof(t.achJid) - 1);
    t.nTerminalType = nType;
    t.nState = nState;
    t.nMaxState = nMaxState;
    t.bSelf = bSelf;
    return t;
}

void ChatWorld::SetUp()
{
    SimWorldTest::SetUp();
    // The log writer does not make its folder; the tests read the chat log.
    std::wstring logFolder = ChatLogFolder();
    std::wstring dataFolder = logFolder.substr(0, logFolder.find_last_of(L'\\', logFolder.size() - 2) + 1);
    m_madeFolder.clear();
    if (CreateDirectoryW(dataFolder.c_str(), nullptr))
        m_madeFolder = dataFolder;
    if (CreateDirectoryW(logFolder.c_str(), nullptr) && m_madeFolder.empty())
        m_madeFolder = logFolder;
    m_bLogExisted = GetFileAttributesW(static_cast<const wchar_t*>(GetChatLogPath())) != INVALID_FILE_ATTRIBUTES;
}

void ChatWorld::TearDown()
{
    SimWorldTest::TearDown();
    WriteLogBufferToDisk();
    if (!m_bLogExisted)
        DeleteFileW(static_cast<const wchar_t*>(GetChatLogPath()));
    if (!m_madeFolder.empty())
        RemoveFolderTree(m_madeFolder);
}

void ChatWorld::LoadWorld(const std::vector<TChatAccountSpec>& accounts, const std::string& chatJson)
{
    LoadWorldJson(ChatSession::WorldJson(accounts, chatJson));
}

bool ChatWorld::LogIn(const TChatAccountSpec& account)
{
    if (!ChatSession::LogIn(account.account, account.password))
        return false;
    m_dwHandle = Module()->GetXmppHandle();
    return m_dwHandle != 0;
}

uint32_t ChatWorld::StartLoggedIn(const std::string& chatJson)
{
    LoadWorld({Alice(), Bob()}, chatJson);
    EXPECT_TRUE(LogIn(Alice()));
    ClearSeen();
    ForgetCalls();
    ForgetLog();
    return m_dwHandle;
}

CChat* ChatWorld::Module()
{
    StateMachine* pHub = StateMachine::Get();
    return pHub ? pHub->GetChatModule() : nullptr;
}

std::wstring ChatWorld::LogSince()
{
    std::wstring text = ChatLogText();
    return m_nLogBase < text.size() ? text.substr(m_nLogBase) : std::wstring();
}

void ChatWorld::ForgetLog() { m_nLogBase = ChatLogText().size(); }
