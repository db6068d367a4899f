/*
 * Runs whole conversions over a small older installation built on disk and checks the reports, the
 * databases and what became of the source files. SetUp writes the chat files from the record
 * constants, Run collects the reports of a CDBConvFormat pass, and RowsOf with ExpectRow reads the
 * databases back and compares them with the same constants. One test checks file names alone,
 * without writing files. The last fixture starts msgvault.exe itself and receives its reports in a
 * window of the test process, which must pump messages until the program ends.
 */
#include "DBConvFormat.h"

#include <gtest/gtest.h>

#include <utility>

#include "Bussiness.h"
#include "DBTChatRecordManager.h"
#include "LegacyFixture.h"
#include "TestFolder.h"

using namespace LegacyFixture;

namespace {

std::string Utf8(const std::wstring& w)
{
    // One UTF-16 unit takes at most three bytes, and one more is for the terminator. The length -1
    // makes the call count that terminator, hence the - 1 on the result: "ab" gets a buffer of 7,
    // returns 3 and is cut to 2.
    std::string s(w.size() * 3 + 1, '\0');
    s.resize(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], static_cast<int>(s.size()),
                                                     nullptr, nullptr) - 1));
    return s;
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<_CHAT_RECORD> RowsOf(const std::wstring& db)
{
    std::vector<_CHAT_RECORD> rows;
    char table[132];
    GetBussinessPtr()->GetTblName(nullptr, table, emChatRecord);
    CDBTChatRecordManager records(Utf8(db).c_str(), table);
    _QUERY_RECORD q = {};
    q.nSearchKind = 2;
    q.nCount = 100000;
    records.LookUp(rows, q);
    GetBussinessPtr()->ReleaseHandle();
    return rows;
}

// kAlice1 and kAlice2 are written in form A, which carries no extra text, so theirs is empty;
// otherwise ExpectRow would look for a target that the file never held. kGroup and kHex have one
// and are checked from form B files.
const TRecordSpec kAlice1 = {"alice", "first of chat.data", 1700000000, {"C:\\doc.txt"}, "", 0};
const TRecordSpec kAlice2 = {"carol", "second of chat.data", 1700000100, {}, "", 0};
const TRecordSpec kGroup = {"alice", "in the group", 1700000200, {}, "room-7", 3};
const TRecordSpec kHex = {"dave", "from a hexadecimal copy", 1700000300, {}, "room-9", 4};
const TRecordSpec kBob = {"bob", "bob's own", 1700000400, {}, "", 0};

// An older installation with two users, and a destination.
class ConverterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = VelmoraTest::MakeScratchFolder(L"msgvault");
        m_src = m_root + L"old";
        m_dst = m_root + L"new";
        m_tmp = m_root + L"tmp\\";
        for (const wchar_t* d : {L"old", L"old\\Users", L"old\\Users\\alice", L"old\\Users\\alice\\chat",
                                 L"old\\Users\\bob", L"old\\Users\\bob\\chat", L"new", L"tmp"})
            CreateDirectoryW((m_root + d).c_str(), nullptr);
        const std::wstring alice = m_src + L"\\Users\\alice\\chat\\";
        // The part before the first "_" names the database: room_7_x.data leads to room_chat.db,
        // while chat.data leads to chat.db. The files mix form A, form B and hexadecimal text, so
        // one pass meets them all.
        VelmoraTest::WriteFileBytes(alice + L"chat.data", FileA({kAlice1, kAlice2}));
        VelmoraTest::WriteFileBytes(alice + L"room_7_x.data", FileB({kGroup}));
        VelmoraTest::WriteFileBytes(alice + L"room9_x.data", FileA({kGroup}));  // one "_": dropped
        VelmoraTest::WriteFileBytes(alice + L"hex_9_y.data", Hex(FileB({kHex})));
        VelmoraTest::WriteFileBytes(alice + L"notes.txt", "not a chat file");
        VelmoraTest::WriteFileBytes(m_src + L"\\Users\\bob\\chat\\chat.data", FileB({kBob}));
    }
    void TearDown() override
    {
        GetBussinessPtr()->ReleaseHandle();
        VelmoraTest::RemoveFolderTree(m_root);
    }

    // Run must return 0 even when records could not be stored; the tests tell success from failure
    // by the order and values of the reports.
    std::vector<std::pair<WPARAM, LPARAM>> Run(CDBConvFormat& conv)
    {
        std::vector<std::pair<WPARAM, LPARAM>> got;
        EXPECT_EQ(0, conv.Run([&](WPARAM w, LPARAM l) { got.emplace_back(w, l); }));
        return got;
    }

    std::wstring AliceDb(const wchar_t* name) const { return m_dst + L"\\Users\\alice\\chat\\" + name; }

    std::wstring m_root, m_src, m_dst, m_tmp;
};

using Reports = std::vector<std::pair<WPARAM, LPARAM>>;

// The raw copy starts at byte 1476 of the row with 64 bytes of extra text and a 4-byte number, so
// the record itself starts at 1476 + 68 = 1544. Only the length of the time is checked, 19
// characters as in "2020-01-01 00:00:00", because its value depends on the local time zone.
void ExpectRow(const TRecordSpec& spec, const char* owner, const _CHAT_RECORD& row)
{
    EXPECT_STREQ(owner, row.achAccount);
    EXPECT_STREQ(spec.pszName, row.achSender);
    EXPECT_STREQ(spec.pszText, row.achText);
    EXPECT_STREQ(spec.pszExtra, row.achTarget);
    EXPECT_EQ(19u, strlen(row.achTime));
    TLegacyChatRecord rec;
    memcpy(&rec, reinterpret_cast<const unsigned char*>(&row) + 1476 + 68, sizeof rec);
    EXPECT_EQ(spec.nTime, rec.nSendTime);
    EXPECT_STREQ(spec.pszText, rec.achText);
}

TEST_F(ConverterTest, EachUsersChatFilesGoIntoTheirDatabasesAndAreKeptAsBackups)
{
    // The destination already holds a record of alice's.
    {
        _CHAT_RECORD row = {};
        strcpy(row.achAccount, "alice");
        strcpy(row.achText, "already there");
        strcpy(row.achTime, "2020-01-01 00:00:00");
        CreateDirectoryW((m_dst + L"\\Users").c_str(), nullptr);
        CreateDirectoryW((m_dst + L"\\Users\\alice").c_str(), nullptr);
        CreateDirectoryW((m_dst + L"\\Users\\alice\\chat").c_str(), nullptr);
        char table[132];
        GetBussinessPtr()->GetTblName(nullptr, table, emChatRecord);
        ASSERT_EQ(0, CDBTChatRecordManager(Utf8(AliceDb(L"chat.db")).c_str(), table).Insert(row));
        GetBussinessPtr()->ReleaseHandle();
    }
    CDBConvFormat conv(m_src, m_dst, m_tmp);
    EXPECT_EQ((Reports{{2, 0}}), Run(conv));
    EXPECT_TRUE(conv.Succeeded());
    // Six are alice's five files and bob's one. room9_x.data counts as converted because its
    // records were read, though they then find no database.
    EXPECT_EQ(6u, conv.Collected().size());
    EXPECT_EQ(5u, conv.Converted().size());  // notes.txt is skipped

    const auto chat = RowsOf(AliceDb(L"chat.db"));
    // The row put in beforehand comes first and the two from chat.data follow in file order: the
    // conversion adds to a database and does not replace it.
    ASSERT_EQ(3u, chat.size());
    EXPECT_STREQ("already there", chat[0].achText);
    ExpectRow(kAlice1, "alice", chat[1]);
    ExpectRow(kAlice2, "alice", chat[2]);
    const auto room = RowsOf(AliceDb(L"room_chat.db"));
    ASSERT_EQ(1u, room.size());
    ExpectRow(kGroup, "alice", room[0]);
    const auto hex = RowsOf(AliceDb(L"hex_chat.db"));
    ASSERT_EQ(1u, hex.size());
    ExpectRow(kHex, "alice", hex[0]);
    EXPECT_FALSE(Exists(AliceDb(L"room9_chat.db")));
    const auto bob = RowsOf(m_dst + L"\\Users\\bob\\chat\\chat.db");
    ASSERT_EQ(1u, bob.size());
    ExpectRow(kBob, "bob", bob[0]);

    const std::wstring alice = m_src + L"\\Users\\alice\\chat\\";
    for (const wchar_t* name : {L"chat.data", L"room_7_x.data", L"hex_9_y.data"})
    {
        EXPECT_FALSE(Exists(alice + name)) << Utf8(name);
        EXPECT_TRUE(Exists(alice + name + L".backup")) << Utf8(name);
    }
    // Records that had no database are not kept as converted.
    EXPECT_TRUE(Exists(alice + L"room9_x.data"));
    EXPECT_FALSE(Exists(alice + L"hex_9_y.data.temp"));
    EXPECT_TRUE(Exists(alice + L"notes.txt"));
    // The work folder stays until the next run.
    EXPECT_TRUE(Exists(m_tmp + L"Users\\alice\\chat\\chat.db"));

    // A second run finds nothing to convert and adds nothing.
    CDBConvFormat again(m_src, m_dst, m_tmp);
    EXPECT_EQ((Reports{{2, 0}}), Run(again));
    EXPECT_TRUE(again.Stored().empty());
    EXPECT_EQ(3u, RowsOf(AliceDb(L"chat.db")).size());
}

TEST_F(ConverterTest, WithoutAUsersFolderThePassEndsWithNothingConverted)
{
    CDBConvFormat conv(m_root + L"nowhere", m_dst, m_tmp);
    EXPECT_EQ((Reports{{2, 0}}), Run(conv));
    EXPECT_TRUE(conv.NoUsersFolder());
    EXPECT_TRUE(conv.Collected().empty());
    EXPECT_FALSE(Exists(m_dst + L"\\Users"));
}

TEST_F(ConverterTest, AFailedStoreReportsTheFailureAfterThePassAndClearsTheWorkFolder)
{
    // A destination chat.db that is no database takes no records.
    CreateDirectoryW((m_dst + L"\\Users").c_str(), nullptr);
    CreateDirectoryW((m_dst + L"\\Users\\alice").c_str(), nullptr);
    CreateDirectoryW((m_dst + L"\\Users\\alice\\chat").c_str(), nullptr);
    VelmoraTest::WriteFileBytes(AliceDb(L"chat.db"), std::string(8192, 'z'));
    CDBConvFormat conv(m_src, m_dst, m_tmp);
    // The end of the pass is reported first and the failure after it, so a host that stops
    // listening at 2 would miss the 3.
    EXPECT_EQ((Reports{{2, 0}, {3, 0}}), Run(conv));
    EXPECT_FALSE(conv.Succeeded());
    EXPECT_FALSE(Exists(m_tmp + L"Users"));
    // The other user's records still arrived, and no source file is lost.
    EXPECT_EQ(1u, RowsOf(m_dst + L"\\Users\\bob\\chat\\chat.db").size());
    // The file whose records did not arrive stays for another run; the others
    // are kept as converted.
    EXPECT_TRUE(Exists(m_src + L"\\Users\\alice\\chat\\chat.data"));
    EXPECT_TRUE(Exists(m_src + L"\\Users\\alice\\chat\\room_7_x.data.backup"));
    EXPECT_TRUE(Exists(m_src + L"\\Users\\bob\\chat\\chat.data.backup"));
}

// An empty work folder would turn its paths into relative ones that begin with Users. The current
// folder is therefore set to one with a Users folder of its own, whose file must survive.
TEST_F(ConverterTest, WithoutATemporaryFolderNothingIsTouched)
{
    CreateDirectoryW((m_root + L"Users").c_str(), nullptr);
    VelmoraTest::WriteFileBytes(m_root + L"Users\\keep.txt", "x");
    wchar_t cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);
    SetCurrentDirectoryW(m_root.c_str());
    CDBConvFormat conv(m_src, m_dst, L"");
    const Reports got = Run(conv);
    // Set back before TearDown, as Windows does not remove a folder that is a process's current
    // one.
    SetCurrentDirectoryW(cwd);
    EXPECT_EQ((Reports{{2, 0}, {3, 0}}), got);
    EXPECT_TRUE(Exists(m_root + L"Users\\keep.txt"));
    EXPECT_TRUE(Exists(m_src + L"\\Users\\alice\\chat\\chat.data"));
}

// No files are needed here, as the names alone decide. A target needs chat.data or at least two
// "_" in the name: a_b_c and a_b_c_d both give a_chat.db, while a_b gives none. The bare name
// "chat", without an extension, gives none either.
TEST(ConverterNames, TargetsAndUserNamesFollowTheFileNames)
{
    CDBConvFormat conv(L"C:\\old", L"C:\\new", L"C:\\t\\");
    const std::wstring chat = L"C:\\old\\Users\\u1\\chat\\";
    const struct
    {
        const wchar_t* name;
        const wchar_t* target;
    } cases[] = {
        {L"chat.data", L"C:\\t\\Users\\u1\\chat\\chat.db"},
        {L"a_b_c.data", L"C:\\t\\Users\\u1\\chat\\a_chat.db"},
        {L"a_b_c_d.data", L"C:\\t\\Users\\u1\\chat\\a_chat.db"},
        {L"a_b.data", L""},
        {L"other.data", L""},
        {L"chat", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(c.target), conv.TargetDbOf(chat + c.name)) << Utf8(c.name);
    EXPECT_EQ(L"u1", CDBConvFormat::UserNameOf(chat + L"x.data"));
    EXPECT_EQ(L"", CDBConvFormat::UserNameOf(L"chat\\x.data"));
    EXPECT_EQ(L"", conv.TargetDbOf(L"chat\\chat.data"));
    bool bHas = false;
    EXPECT_EQ(L"data", CDBConvFormat::ExtensionOf(L"a.b.data", &bHas));
    EXPECT_TRUE(bHas);
    CDBConvFormat::ExtensionOf(L".hidden", &bHas);
    EXPECT_FALSE(bHas);
}

// The program as a host starts it: the report reaches the host's window.
class ConverterEndToEnd : public ConverterTest
{
protected:
    // A window procedure has no this pointer, so the reports go to the static s_got. Windows calls
    // it on the thread that made the window, so no lock is needed.
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        if (m == kConvertedMessage)
            s_got.emplace_back(w, l);
        return DefWindowProcW(h, m, w, l);
    }

    static HWND MakeHostWindow()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"MsgVaultHost";
        RegisterClassW(&wc);
        return CreateWindowW(L"MsgVaultHost", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    }

    // The program's exit code once it ended.
    DWORD Start(const std::wstring& args)
    {
        std::wstring cmd = L"\"" + std::wstring(VELMORA_BIN_DIR) + L"\\msgvault.exe\" " + args;
        // The program's work folder goes below the test's own temporary folder.
        SetEnvironmentVariableW(L"TMP", m_tmp.c_str());
        SetEnvironmentVariableW(L"TEMP", m_tmp.c_str());
        STARTUPINFOW si = {sizeof si};
        PROCESS_INFORMATION pi = {};
        if (!CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi))
            return 0xFFFFFFFF;
        CloseHandle(pi.hThread);
        // The host keeps pumping while it waits, as a sent message needs.
        for (;;)
        {
            // Only the result for waiting input goes round again. The end of the process, two
            // minutes without either, or an error leaves the loop; after a timeout the exit code
            // reads 259 (STILL_ACTIVE), which no test expects.
            const DWORD r = MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 120000, QS_ALLINPUT);
            if (r != WAIT_OBJECT_0 + 1)
                break;
            MSG msg;
            // The report is sent from another process, so PeekMessageW itself calls Proc with it
            // and does not return it; DispatchMessageW serves the posted messages.
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
        }
        DWORD code = 0xFFFFFFFE;
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hProcess);
        return code;
    }

    static Reports s_got;
};
Reports ConverterEndToEnd::s_got;

TEST_F(ConverterEndToEnd, ReportsToItsHostAndRefusesAWindowOfAnotherProcess)
{
    const HWND hWnd = MakeHostWindow();
    ASSERT_TRUE(hWnd);
    const std::wstring h = std::to_wstring(reinterpret_cast<uintptr_t>(hWnd));
    const std::wstring pid = std::to_wstring(GetCurrentProcessId());

    s_got.clear();
    EXPECT_EQ(0u, Start(L"-s \"" + m_src + L"\" -d \"" + m_dst + L"\" -h " + h + L" -p " + pid));
    EXPECT_EQ((Reports{{2, 0}}), s_got);
    EXPECT_EQ(2u, RowsOf(AliceDb(L"chat.db")).size());

    // A window named with another process's id gets nothing.
    s_got.clear();
    // The test is not process 4, so CheckedHost gives no window. The program still runs through
    // and exits with 0.
    EXPECT_EQ(0u, Start(L"-s \"" + m_src + L"\" -d \"" + m_dst + L"\" -h " + h + L" -p 4"));
    EXPECT_TRUE(s_got.empty());

    // An empty folder cannot start.
    s_got.clear();
    // Without -p the window's process is not compared, so the failure report still arrives.
    EXPECT_EQ(1u, Start(L"-s \"\" -d \"" + m_dst + L"\" -h " + h));
    EXPECT_EQ((Reports{{3, 0}}), s_got);
    DestroyWindow(hWnd);
}

}  // namespace
