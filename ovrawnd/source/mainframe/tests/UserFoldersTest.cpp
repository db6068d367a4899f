// The per-user folder tree in a scratch data folder.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "IMtcContact.h"
#include "MainFrameTestSupport.h"
#include "app/OvrawndApp.h"
#include "mainframe/MainLogic.h"
#include "system/AppPaths.h"

namespace {

// What the callbacks below report to the program. They are globals because the sources are plain
// function pointers with no context argument; SetUp resets them before each test.
int g_nFolderPlatform = 3;
std::wstring g_strFolderAccount;
std::string g_strE164, g_strMail;

int FolderPlatform() { return g_nFolderPlatform; }
// Gives the same name as FolderSelfAccount, so a test sets one variable whichever of the two the
// platform makes the program ask.
bool FolderV4Account(CUIString* p)
{
    *p = g_strFolderAccount.c_str();
    return true;
}
bool FolderSelfAccount(CUIString* p)
{
    *p = g_strFolderAccount.c_str();
    return true;
}
bool FolderSelfRecord(TAccountInfo* p)
{
    // Zeroing first leaves a terminator behind each strncpy, which copies at most size - 1
    // characters, and keeps the fields not set here at zero.
    memset(p, 0, sizeof(*p));
    strncpy(p->achE164, g_strE164.c_str(), sizeof(p->achE164) - 1);
    strncpy(p->achentMail, g_strMail.c_str(), sizeof(p->achentMail) - 1);
    return true;
}

bool IsDir(const std::wstring& path)
{
    const DWORD dw = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit too, so without the first check
    // a missing path would pass as a folder.
    return dw != INVALID_FILE_ATTRIBUTES && (dw & FILE_ATTRIBUTE_DIRECTORY);
}

void WriteText(const std::wstring& path, const char* pszText)
{
    // CREATE_ALWAYS empties an existing file, so a second write to the same path replaces the
    // text.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD dw = 0;
    ::WriteFile(h, pszText, static_cast<DWORD>(strlen(pszText)), &dw, nullptr);
    CloseHandle(h);
}

// Returns a marker for a file that cannot be opened, which tells it apart from an empty one. At
// most 255 bytes are read, so the zeroed buffer stays terminated.
std::string ReadText(const std::wstring& path)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return "<missing>";
    char sz[256] = {};
    DWORD dw = 0;
    ::ReadFile(h, sz, sizeof sz - 1, &dw, nullptr);
    CloseHandle(h);
    return sz;
}

// Counts by destroying: each box found is closed so that the next search finds another. A later
// call therefore counts only the boxes shown since.
int CountTipBoxes()
{
    int n = 0;
    while (HWND h = FindOwnWindow(L"CMessageBoxDlg", false))
    {
        ++n;
        DestroyWindow(h);
    }
    PumpFor(10);
    return n;
}

class UserFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseProductResources();
        RedirectAppDataDir(m_data.Path().c_str());
        TAppAccountSource source = {&FolderPlatform, &FolderV4Account, &FolderSelfAccount};
        SetAppAccountSource(source);
        CMainLogic::SetSelfRecordSource(&FolderSelfRecord);
        g_nFolderPlatform = 3;
        g_strFolderAccount = L"alice";
        g_strE164.clear();
        g_strMail.clear();
    }
    // Boxes left by a failed test are closed first, or the next test would count them. The sources
    // and the folder redirect are process-wide and must not outlast the fixture.
    void TearDown() override
    {
        CountTipBoxes();
        CMainLogic::SetSelfRecordSource(nullptr);
        SetAppAccountSource(TAppAccountSource{});
        RedirectAppDataDir(L"");
    }
    std::wstring Users() const { return m_data.Path() + L"Users\\"; }

    CScratchFolder m_data{L"folders"};
    CMainLogic m_logic;
};

}  // namespace

TEST_F(UserFoldersTest, FreshLoginMakesTheTreeAndThePictureFolder)
{
    m_logic.CreateUserFolders();
    EXPECT_EQ(0, CountTipBoxes());
    for (const wchar_t* pszSub : {L"ZQCRecv", L"ZQCVideo", L"ZQCCap", L"ZQCPic", L"DefineFace", L"chat"})
        EXPECT_TRUE(IsDir(Users() + L"alice\\" + pszSub)) << pszSub;
    EXPECT_EQ(Users() + L"alice\\ZQCPic\\", std::wstring(m_logic.GetUserPicDir()));
}

// First row: Users\1001 holds a config.ini with "old" and the account is alice. After the login
// Users\1001 is gone and Users\alice\config.ini reads "old". In the second row Users\alice exists
// already, so Users\1001 stays as it was.
TEST_F(UserFoldersTest, OlderFolderByNumberOrMailIsTakenOverOnce)
{
    struct
    {
        std::string strE164, strMail;
        std::wstring strOld;    // folder made before the login
        bool bUserExists;       // the account's own folder is there too
        bool bRenamed;
    } cases[] = {
        {"1001", "", L"1001", false, true},
        {"1001", "", L"1001", true, false},
        {"alice", "", L"alice", false, false},  // the number is the account: nothing to move
        {"", "张三@例子.com", L"张三@例子.com", false, true},
        {"", "..\\victim", L"victim", false, false},  // a name that leaves Users is never used
        {"C:\\victim", "", L"victim", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.strE164 << c.strMail << " exists " << c.bUserExists);
        // A new data folder for each row, or the alice folder made by one row would count as
        // existing in the next.
        CScratchFolder data(L"takeover");
        RedirectAppDataDir(data.Path().c_str());
        const std::wstring strUsers = data.Path() + L"Users\\";
        CreateDirectoryW(strUsers.c_str(), nullptr);
        // For the mail "..\victim" the folder is made beside Users, just where Users\..\victim
        // leads, so a takeover that followed the name would find it and fail the checks below.
        const std::wstring strOld = (c.strMail.find("..") == 0 ? data.Path() : strUsers) + c.strOld + L"\\";
        CreateDirectoryW(strOld.c_str(), nullptr);
        WriteText(strOld + L"config.ini", "old");
        if (c.bUserExists)
            CreateDirectoryW((strUsers + L"alice").c_str(), nullptr);
        g_strE164 = c.strE164;
        g_strMail = c.strMail;
        m_logic.CreateUserFolders();
        EXPECT_EQ(0, CountTipBoxes());
        EXPECT_TRUE(IsDir(strUsers + L"alice\\ZQCPic"));
        if (c.bRenamed)
        {
            EXPECT_FALSE(IsDir(strOld));
            EXPECT_EQ("old", ReadText(strUsers + L"alice\\config.ini")) << "the contents moved along";
        }
        else if (c.strOld != L"alice")
        {
            // The alice row is left out of this branch: its old folder is the account's own,
            // already checked above.
            EXPECT_TRUE(IsDir(strOld));
            EXPECT_EQ("old", ReadText(strOld + L"config.ini"));
        }
    }
    // The last row's scratch object ended with the loop, so the program is pointed back at the
    // fixture's folder.
    RedirectAppDataDir(m_data.Path().c_str());
}

TEST_F(UserFoldersTest, BlockedUsersFolderShowsOneTipAndMakesNothing)
{
    // A file where the Users folder should be: nothing can be made below it.
    WriteText(m_data.Path() + L"Users", "in the way");
    m_logic.CreateUserFolders();
    EXPECT_EQ(1, CountTipBoxes());
    m_logic.CreateV4UserFolders();
    EXPECT_EQ(1, CountTipBoxes());
}

// Joined to Users, the name would lead to a folder "other" beside it, which is the path checked at
// the end.
TEST_F(UserFoldersTest, UnsafeAccountNameMakesNoFolder)
{
    g_strFolderAccount = L"..\\other";
    m_logic.CreateUserFolders();
    EXPECT_EQ(1, CountTipBoxes());
    EXPECT_FALSE(IsDir(m_data.Path() + L"other"));
}

TEST_F(UserFoldersTest, OlderPlatformCopiesItsFilesOnTheFirstLoginOnly)
{
    g_nFolderPlatform = 1;
    g_strFolderAccount = L"v4acc";
    const std::wstring strOld = Users() + L"v4acc\\";
    CreateDirectoryW(Users().c_str(), nullptr);
    CreateDirectoryW(strOld.c_str(), nullptr);
    WriteText(strOld + L"config.ini", "cfg1");
    WriteText(strOld + L"V4Contact.htr", "contacts1");
    m_logic.CreateV4UserFolders();
    EXPECT_EQ(0, CountTipBoxes());
    // The older platform's account gets a prefixed folder of its own: the files of v4acc are
    // copied to Jyvev4acc.
    const std::wstring strNew = Users() + L"Jyvev4acc\\";
    EXPECT_EQ("cfg1", ReadText(strNew + L"config.ini"));
    EXPECT_EQ("contacts1", ReadText(strNew + L"V4Contact.htr"));
    EXPECT_EQ("<missing>", ReadText(strNew + L"V4MeetingHistory.htr")) << "a missing file is skipped";
    EXPECT_FALSE(IsDir(strNew + L"ZQCPic")) << "no sub-folders on the older platform";
    EXPECT_TRUE(std::wstring(m_logic.GetUserPicDir()).empty());

    // The source now differs from the copy, so "cfg1" in the new folder proves that the second
    // login did not overwrite it.
    WriteText(strOld + L"config.ini", "cfg2");
    m_logic.CreateV4UserFolders();
    EXPECT_EQ("cfg1", ReadText(strNew + L"config.ini")) << "a second login copies nothing";
}
