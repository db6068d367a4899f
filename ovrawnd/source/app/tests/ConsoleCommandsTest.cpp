// The program's console commands: the message-print switches, the routing of
// received notifications into the category logs, and the refusal of the
// camera switch while console control is off.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <set>
#include <string>

#include "TarskCommand.h"
#include "VerAdeLog.h"
#include "app/ConsoleCommands.h"
#include "log/AppLog.h"

namespace {

// The UTF-16 text of a log file after its mark. Other programs of the prefix
// write to the same file: it is left in place, and the names looked for are
// this run's own.
std::wstring ReadCategoryLog(const CUIString& strPath)
{
    const std::wstring path = static_cast<const wchar_t*>(strPath);
    // Shares reading, writing and deleting, so the open succeeds while another program has the log
    // open for writing.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::wstring();
    std::string bytes(GetFileSize(h, nullptr), '\0');
    DWORD got = 0;
    ReadFile(h, &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(h);
    // A missing file and one too short for the 2-byte mark both read as empty text.
    if (bytes.size() < 2)
        return std::wstring();
    // Skips the mark and halves the rest into characters; an odd last byte is dropped, so 9 bytes
    // give 3 characters.
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
}

class ConsoleCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The switches and the log buffer last for the whole process, so each test starts and ends
        // with the buffer written out and the print switches and [ui] log off, whatever ran
        // before.
        WriteLogBufferToDisk();
        ovramsgoff(0);
        uilogoff();
        // The log folders may not exist yet on a fresh machine. Each path is cut at its last
        // backslash and the folder made with its parents; a folder that is already there makes the
        // call fail, which is ignored.
        for (CUIString (*get)() : {GetConfLogPath, GetContactLogPath, GetChatLogPath, GetWbLogPath})
        {
            const std::wstring path = static_cast<const wchar_t*>(get());
            SHCreateDirectoryExW(nullptr, path.substr(0, path.rfind(L'\\')).c_str(), nullptr);
        }
    }
    void TearDown() override
    {
        ovramsgoff(0);
        uilogoff();
        WriteLogBufferToDisk();
    }
};

TEST_F(ConsoleCommandsTest, SwitchCommandsSetOneOrAllCategories)
{
    struct Case
    {
        int n;
        bool on[7];  // index 0 unused
    };
    // The first number is the argument: 0 turns on all six categories, 1 to 6 a single one, 7
    // none. 259 is 256 + 3 and must act as 3, as if only the low byte counted.
    const Case cases[] = {
        {0, {false, true, true, true, true, true, true}},
        {3, {false, false, false, true, false, false, false}},
        {7, {false, false, false, false, false, false, false}},
        {259, {false, false, false, true, false, false, false}},
        {6, {false, false, false, false, false, false, true}},
    };
    for (const Case& c : cases)
    {
        // Starts from all off, so a switch left on by the previous case cannot distort this one.
        ovramsgoff(0);
        EXPECT_EQ(0, ovramsgon(c.n));
        for (unsigned int i = 0; i < 7; ++i)
            EXPECT_EQ(c.on[i], IsRecvMsgPrintOn(i)) << "ovramsgon " << c.n << ", switch " << i;
    }
    // With all six on, 259 must turn off category 3 alone. Numbers 7 and 0 name no category and
    // answer false even now.
    ovramsgon(0);
    ovramsgoff(259);
    EXPECT_FALSE(IsRecvMsgPrintOn(3));
    EXPECT_TRUE(IsRecvMsgPrintOn(4));
    EXPECT_FALSE(IsRecvMsgPrintOn(7));
    EXPECT_FALSE(IsRecvMsgPrintOn(0));
}

TEST_F(ConsoleCommandsTest, StatusAndCatalogShowOnlyWhileTheUiLogIsOn)
{
    // The buffer size is compared with its value at the start, so the test does not depend on the
    // buffer being empty.
    const int nBefore = GetCurrentLogSize();
    ovramsgon(3);
    ovrahelp();
    EXPECT_EQ(nBefore, GetCurrentLogSize()) << "with the [ui] log off nothing is printed";
    uilogon();
    ovramsgon(3);
    // Seven is one heading and six switch lines. It also requires that uilogon itself adds nothing
    // to the buffer.
    EXPECT_EQ(nBefore + 7, GetCurrentLogSize()) << "the heading and six switches";
    PrintMsgCatalog();
    // 13 is the 7 from before and six names: the catalog prints no heading.
    EXPECT_EQ(nBefore + 13, GetCurrentLogSize()) << "six category names";
}

TEST_F(ConsoleCommandsTest, ReceivedMessagesGoToTheirCategoryLog)
{
    struct Case
    {
        unsigned int nCategory;
        CUIString (*pfnLog)();
    };
    // Categories 2, 5 and 6 share one log; 1, 3 and 4 each have their own.
    const Case cases[] = {
        {1, GetConfLogPath}, {3, GetContactLogPath}, {4, GetChatLogPath},
        {2, GetWbLogPath},   {5, GetWbLogPath},      {6, GetWbLogPath},
    };
    // The logs are not emptied between runs, so process id and tick count make the names differ
    // from those of earlier runs.
    const std::string strRun = std::to_string(GetCurrentProcessId()) + "_" + std::to_string(GetTickCount());
    ovramsgon(0);
    for (const Case& c : cases)
    {
        const std::string strName = "MTC_UI_TEST_" + std::to_string(c.nCategory) + "_" + strRun;
        PrintRecvMsg(strName.c_str(), c.nCategory);
        // The message may still be in the buffer, so it must be written out before the file is
        // read.
        WriteLogBufferToDisk();
        const std::wstring text = ReadCategoryLog(c.pfnLog());
        // The leading line feed requires the entry to begin a line. The name is plain ASCII, so
        // widening it character by character is enough.
        const std::wstring expected = L"\n[OVRA] Received Message : " + std::wstring(strName.begin(), strName.end());
        EXPECT_NE(std::wstring::npos, text.find(expected)) << "category " << c.nCategory;
    }

    // A category switched off, category 0 and 7 and above record nothing.
    ovramsgoff(0);
    // Only category 3 is on now, so 6 stands for a category switched off, while 0 and 7 lie
    // outside the range.
    ovramsgon(3);
    const std::string strNone = "MTC_UI_NONE_" + strRun;
    PrintRecvMsg(strNone.c_str(), 6);
    PrintRecvMsg(strNone.c_str(), 0);
    PrintRecvMsg(strNone.c_str(), 7);
    WriteLogBufferToDisk();
    // Looks through all four logs, so an entry routed to the wrong file would be found too.
    for (CUIString (*get)() : {GetConfLogPath, GetContactLogPath, GetChatLogPath, GetWbLogPath})
        EXPECT_EQ(std::wstring::npos, ReadCategoryLog(get()).find(std::wstring(strNone.begin(), strNone.end())))
            << static_cast<const wchar_t*>(get());
}

TEST_F(ConsoleCommandsTest, CameraSwitchIsRefusedWhileConsoleControlIsOff)
{
    // The test works on the user's real setting, so the old value is read first and put back at
    // the end.
    HKEY hKey = nullptr;
    DWORD dwOld = 0;
    DWORD cb = sizeof dwOld;
    const bool bHadValue = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Velmora\\Console", L"Control",
                                        RRF_RT_REG_DWORD, nullptr, &dwOld, &cb) == ERROR_SUCCESS;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Velmora\\Console", 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &hKey, nullptr));
    // A missing value must count as off.
    RegDeleteValueW(hKey, L"Control");
    EXPECT_FALSE(IsConsoleControlAllowed());
    EXPECT_EQ(-1, videoencode(1));
    const DWORD dwOn = 1;
    RegSetValueExW(hKey, L"Control", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwOn), sizeof dwOn);
    EXPECT_TRUE(IsConsoleControlAllowed());
    // The checks after the key is opened are EXPECT, not ASSERT: an early return would skip the
    // restoring below and leave console control switched on.
    EXPECT_NE(-1, videoencode(1)) << "allowed once switched on";
    if (bHadValue)
        RegSetValueExW(hKey, L"Control", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwOld), sizeof dwOld);
    else
        RegDeleteValueW(hKey, L"Control");
    RegCloseKey(hKey);
}

// The program's table holds its console commands, wherever they are defined, and nothing else.
TEST(ConsoleCommandTableTest, DeclaresExactlyTheProgramsCommands)
{
    DWORD n = 0;
    // Reads the table of the running test executable itself, so the check covers the commands
    // linked into it.
    const TTarskCommand* p = TarskDeclaredCommands(GetModuleHandleW(nullptr), &n);
    ASSERT_NE(nullptr, p);
    std::set<std::string> declared;
    for (DWORD i = 0; i < n; ++i)
    {
        declared.insert(p[i].pszName);
        EXPECT_LE(p[i].dwIntArgs, 1u) << p[i].pszName << ": the program's commands take at most one number";
        EXPECT_EQ(0u, p[i].dwTextArg) << p[i].pszName;
    }
    // A new or removed console command needs the same change in this list.
    const std::set<std::string> expected = {
        "ovramsgon", "ovramsgoff", "ovrahelp", "ovraver", "getlocaldepver", "getserverdepver", "verinfo",
        "showconfmchatinfo", "showchatroominfo", "confhelp", "videoencode", "showver", "showdiscussmode",
        "confmemberlist", "callhistory", "confhistory", "showdiagresult", "switchlumoralogfile", "statisticon",
        "statisticoff", "checkmd5", "checkSm3", "uilogon", "uilogoff", "uicpuinfo", "uishowhtr", "uishowerr",
        "enablemeeting", "enablecalltel", "getdepartmentfileversion", "getdepartmentserverversion"};
    EXPECT_EQ(expected, declared);
    // The set folds equal names into one, so a command declared twice shows only in the count.
    EXPECT_EQ(expected.size(), n) << "a command declared twice";
}

}  // namespace
