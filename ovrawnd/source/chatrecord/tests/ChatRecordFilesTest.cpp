/*
 * Fills chat files past a small size limit and checks where the rows end up. A full one-to-one
 * file keeps its name: the stores move on to the next free chat_N.db, and the old file is handed
 * to a watchdog that registers it per chat in the backup list. A full group file is split instead,
 * so its current name stays. The ini section BKF links the steps, with CurrentChatFile naming the
 * file in use and Argv the hand-off still open. The remaining tests start from a damaged current
 * file or an interrupted hand-off.
 */
#include <gtest/gtest.h>

#include <memory>

#include "DBBackUpFileManager.h"
#include "DBTChatRcdIndexMgr.h"
#include "DBTChatRecordManager.h"
#include "chatrecord/ChatRecordFiles.h"
#include "chatrecord/DbLoadQueue.h"
#include "chatrecord/MultiChatRecord.h"
#include "chatrecord/P2PChatRecord.h"
#include "chatrecord/tests/ChatRecordTestKit.h"

using namespace chatrecordtest;

class ChatRecordFiles : public ::testing::Test
{
protected:
    ChatRecordFiles() : m_host(L"files") { CDbLoadQueue::DetachCurrent(); }
    ~ChatRecordFiles() override
    {
        // The registering may still be running when a test ends. It is waited for here, because
        // m_host is destroyed right after this body.
        WaitBackupIdle(30000);
        CDbLoadQueue::DetachCurrent();
    }
    // Type 3 names the database of the backup list and type 4 that of the recent chats.
    std::string Path(int type)
    {
        char name[260] = {};
        GetBussinessPtr()->GetDBFileName(name, type);
        return m_host.ChatDir() + name;
    }
    bool Exists(const std::string& file) { return GetFileAttributesW(W(m_host.ChatDir() + file).c_str()) != INVALID_FILE_ATTRIBUTES; }
    std::vector<_BACKUP_FILE> Backups(const char* target)
    {
        std::vector<_BACKUP_FILE> rows;
        CDBBackUpFileManager(Path(3).c_str(), "backup_file").Lookup(rows, target);
        return rows;
    }
    CUIString Ini(const wchar_t* key) { wchar_t buf[260] = {}; WritePrivateProfileStringW(nullptr, nullptr, nullptr, m_host.Ini().c_str()); GetPrivateProfileStringW(L"BKF", key, L"<none>", buf, 260, m_host.Ini().c_str()); return buf; }

    CTestHost m_host;
};

TEST_F(ChatRecordFiles, AFullOneToOneFileMovesOnAndTheWatchdogRegistersItPerChat)
{
    // This row makes chat.db hold a second chat, so the one full file has to be registered for two
    // targets.
    ASSERT_EQ(0, CDBTChatRecordManager((m_host.ChatDir() + "chat.db").c_str(), "chat_record")
                     .Insert(Row("other@x", "2024-03-01 09:00:00", "earlier, with someone else")));
    CP2PChatRecord store(L"peer@x", 1, 1);
    // The chat index names the chats the watchdog registers.
    _CHATS_INFO_LIST chat = {};
    chat.uType = 1;
    Put(chat.achId, 128, "peer@x");
    std::vector<_CHATS_INFO_LIST> chats(1, chat);
    Put(chats[0].achId, 128, "peer@x");
    chats.push_back(chat);
    Put(chats[1].achId, 128, "other@x");
    ASSERT_EQ(0, CDBTChatRcdIndexMgr(Path(4).c_str(), "recent_chats").Insert(chats));
    // An empty chat_1.db takes the next name, so the move has to go on to chat_2.db.
    CloseHandle(CreateFileW(W(m_host.ChatDir() + "chat_1.db").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));

    GetBussinessPtr()->SetMaximumSize(64 * 1024);
    int written = 0;
    // Rows of 400 and more characters soon pass the 64 KB limit. The bound of 2000 ends the loop
    // if the store never moves on.
    for (int i = 0; i < 2000 && store.GetCurrentPath() == m_host.ChatDir() + "chat.db"; ++i)
    {
        _CHAT_RECORD r = Row("peer@x", "2024-03-01 10:00:00", "m" + std::to_string(i) + std::string(400, 'z'));
        ASSERT_EQ(1, store.InsertRecordToDB(&r)) << i;
        ++written;
    }
    ASSERT_EQ(m_host.ChatDir() + "chat_2.db", store.GetCurrentPath());
    EXPECT_STREQ(L"chat_2.db", static_cast<const wchar_t*>(Ini(L"CurrentChatFile")));
    ASSERT_EQ(1u, m_host.m_orders.size());
    EXPECT_NE(std::wstring::npos, m_host.m_orders[0].find(L"-n \"chat.db\"")) << m_host.m_orders[0];
    EXPECT_EQ(0u, m_host.m_orders[0].find(L"-backupfile#"));

    ASSERT_TRUE(WaitBackupIdle(30000));
    EXPECT_STREQ(L"", static_cast<const wchar_t*>(Ini(L"Argv")));   // registered: nothing left to resume
    const std::vector<_BACKUP_FILE> peer = Backups("peer@x");
    ASSERT_EQ(1u, peer.size());
    EXPECT_STREQ("chat.db", peer[0].achFileName);
    EXPECT_EQ(0, peer[0].nFirstIndex);
    EXPECT_STREQ("2.6", peer[0].achVersion);
    ASSERT_EQ(1u, Backups("other@x").size());

    // The last insert went into the new file; a new store pages across both.
    GetBussinessPtr()->SetMaximumSize(0);
    CP2PChatRecord reader(L"peer@x", 1, 1);
    EXPECT_EQ(m_host.ChatDir() + "chat_2.db", reader.GetCurrentPath());
    const int inNew = reader.GetCurrentCount();
    // The last index is inclusive, so adding 1 gives the number of records in the registered file.
    EXPECT_EQ(peer[0].nLastIndex + 1, reader.GetBackupCount());
    EXPECT_EQ(reader.GetBackupCount() + inNew, reader.GetRecordCount());
    // The insert that found chat.db full put its row into chat_2.db, and the loop stopped there.
    // The other written - 1 rows are in the old file.
    EXPECT_EQ(1, inNew);
    EXPECT_EQ(written, reader.GetRecordCount());
    EXPECT_EQ(written - 1, peer[0].nLastIndex + 1);
}

// Several chats open at once write the same one-to-one file. The first store to find it full moves
// them all on and hands it over once; no row of any chat is lost, after a restart neither.
TEST_F(ChatRecordFiles, StoresSharingAFullFileMoveOnTogetherAndHandItOverOnce)
{
    const char* const apszPeers[] = {"peer@x", "other@x", "third@x"};
    std::vector<_CHATS_INFO_LIST> chats;
    for (const char* pszPeer : apszPeers)
    {
        _CHATS_INFO_LIST chat = {};
        chat.uType = 1;
        Put(chat.achId, 128, pszPeer);
        chats.push_back(chat);
    }
    ASSERT_EQ(0, CDBTChatRcdIndexMgr(Path(4).c_str(), "recent_chats").Insert(chats));
    std::vector<std::unique_ptr<CP2PChatRecord>> stores;
    for (const char* pszPeer : apszPeers)
        stores.emplace_back(new CP2PChatRecord(W(pszPeer).c_str(), 1, 1));

    GetBussinessPtr()->SetMaximumSize(64 * 1024);
    int written[3] = {};
    // True once no store is on chat.db any more. A single insert is enough to move all of them,
    // whichever store makes it.
    auto allMoved = [&] {
        for (auto& p : stores)
            if (p->GetCurrentPath() == m_host.ChatDir() + "chat.db")
                return false;
        return true;
    };
    for (int i = 0; i < 3000 && !allMoved(); ++i)
    {
        // The chats take turns, so chat.db holds rows of all three when it fills up.
        const int n = i % 3;
        _CHAT_RECORD r = Row(apszPeers[n], "2024-03-01 10:00:00", "m" + std::to_string(i) + std::string(400, 'z'));
        ASSERT_EQ(1, stores[n]->InsertRecordToDB(&r)) << i;
        ++written[n];
    }
    ASSERT_TRUE(allMoved());
    for (auto& p : stores)
        EXPECT_EQ(m_host.ChatDir() + "chat_1.db", p->GetCurrentPath());
    EXPECT_STREQ(L"chat_1.db", static_cast<const wchar_t*>(Ini(L"CurrentChatFile")));
    // Three stores shared the full file, yet a single order went out for it.
    ASSERT_EQ(1u, m_host.m_orders.size());
    EXPECT_NE(std::wstring::npos, m_host.m_orders[0].find(L"-n \"chat.db\"")) << m_host.m_orders[0];

    // Written on after the switch, then read back as after a restart.
    for (int n = 0; n < 3; ++n)
    {
        _CHAT_RECORD r = Row(apszPeers[n], "2024-03-01 11:00:00", "after");
        ASSERT_EQ(1, stores[n]->InsertRecordToDB(&r));
        ++written[n];
    }
    // The stores are destroyed first, so the readers below learn their counts from the files and
    // the backup list.
    stores.clear();
    ASSERT_TRUE(WaitBackupIdle(30000));
    GetBussinessPtr()->SetMaximumSize(0);
    for (int n = 0; n < 3; ++n)
    {
        SCOPED_TRACE(apszPeers[n]);
        ASSERT_EQ(1u, Backups(apszPeers[n]).size());
        CP2PChatRecord reader(W(apszPeers[n]).c_str(), 1, 1);
        EXPECT_EQ(m_host.ChatDir() + "chat_1.db", reader.GetCurrentPath());
        EXPECT_EQ(written[n], reader.GetRecordCount());
    }
}

TEST_F(ChatRecordFiles, AFullGroupFileIsSplitInPlaceAndRegistered)
{
    // The first split name is already taken, so the full rows must go to r1_chat_2.db.
    CloseHandle(CreateFileW(W(m_host.ChatDir() + "r1_chat_1.db").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    CMultiChatRecord store(L"r1", 1, 1);
    GetBussinessPtr()->SetMaximumSize(64 * 1024);
    int written = 0;
    while (!Exists("r1_chat_2.db") && written < 2000)
    {
        _CHAT_RECORD r = Row("r1", "2024-03-01 10:00:00", "g" + std::to_string(written) + std::string(400, 'z'));
        ASSERT_EQ(1, store.InsertRecordToDB(&r));
        ++written;
    }
    ASSERT_TRUE(Exists("r1_chat_2.db"));
    EXPECT_EQ(m_host.ChatDir() + "r1_chat.db", store.GetCurrentPath());
    const std::vector<_BACKUP_FILE> rows = Backups("r1");
    ASSERT_EQ(1u, rows.size());
    EXPECT_STREQ("r1_chat_2.db", rows[0].achFileName);
    EXPECT_EQ(0, rows[0].nFirstIndex);
    EXPECT_STREQ("2.6", rows[0].achVersion);
    // No row is lost in the split: the registered records and those in the fresh file add up to
    // the rows written.
    EXPECT_EQ(written, rows[0].nLastIndex + 1 + store.GetCurrentCount());
    EXPECT_EQ(1, store.GetCurrentCount());   // the row that did not fit starts the fresh file
}

TEST_F(ChatRecordFiles, ADamagedFileIsSetAsideAndAFreshOneStarts)
{
    // The ini names chat_3.db as the current file, so the store meets the damaged bytes there.
    WritePrivateProfileStringW(L"BKF", L"CurrentChatFile", L"chat_3.db", m_host.Ini().c_str());
    const std::string junk = "not a database at all, just bytes";
    HANDLE h = CreateFileW(W(m_host.ChatDir() + "chat_3.db").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD put = 0;
    WriteFile(h, junk.data(), static_cast<DWORD>(junk.size()), &put, nullptr);
    CloseHandle(h);
    // The first name for a file set aside is taken, so the damaged one has to become
    // chat_3.db_2.corrupted.
    CloseHandle(CreateFileW(W(m_host.ChatDir() + "chat_3.db_1.corrupted").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));

    CP2PChatRecord store(L"peer@x", 0, 1);
    _CHAT_RECORD r = Row("peer@x", "2024-03-01 10:00:00", "after the damage");
    ASSERT_EQ(1, store.InsertRecordToDB(&r));
    EXPECT_TRUE(Exists("chat_3.db_2.corrupted"));
    // The fresh file has the damaged one's old name and holds the row whose insert met the damage.
    EXPECT_EQ(1, CDBTChatRecordManager(store.GetCurrentPath().c_str(), "chat_record").GetRstCount(store.GetQuery()));
    EXPECT_EQ(m_host.ChatDir() + "chat_3.db", store.GetCurrentPath());
}

TEST_F(ChatRecordFiles, AnInterruptedHandOffOfAMissingFileIsForgotten)
{
    WritePrivateProfileStringW(L"BKF", L"Argv", L"chat_9.db", m_host.Ini().c_str());
    ResumeChatRecordBackup();
    EXPECT_STREQ(L"<none>", static_cast<const wchar_t*>(Ini(L"Argv")));
    EXPECT_TRUE(m_host.m_orders.empty());
}

TEST_F(ChatRecordFiles, AnInterruptedHandOffOfAnExistingFileIsResumed)
{
    ASSERT_EQ(0, CDBTChatRecordManager((m_host.ChatDir() + "chat.db").c_str(), "chat_record")
                     .Insert(Row("peer@x", "2024-03-01 10:00:00", "old")));
    // The chat has to be in the index, since the watchdog registers the chats it finds there.
    _CHATS_INFO_LIST chat = {};
    Put(chat.achId, 128, "peer@x");
    ASSERT_EQ(0, CDBTChatRcdIndexMgr(Path(4).c_str(), "recent_chats").Insert(chat));
    GetBussinessPtr()->ReleaseHandle();
    // Argv is set as if the program had ended between the hand-off and the registration.
    WritePrivateProfileStringW(L"BKF", L"Argv", L"chat.db", m_host.Ini().c_str());
    ResumeChatRecordBackup();
    ASSERT_EQ(1u, m_host.m_orders.size());
    ASSERT_TRUE(WaitBackupIdle(30000));
    EXPECT_EQ(1u, Backups("peer@x").size());
}
