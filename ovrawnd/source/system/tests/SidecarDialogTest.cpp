// The file dialogs against a stand-in sidecar.exe that answers as each
// test tells it through its environment.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "setting/IniFile.h"
#include "system/AppPaths.h"
#include "system/SidecarDialog.h"

namespace sidecar_dialog_test {

std::wstring W(const CUIString& s)
{
    return static_cast<const wchar_t*>(s);
}

class SidecarDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_dir = std::wstring(temp) + L"vlsidecar_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(m_dir.c_str(), nullptr);
        // The redirection must come before GetLoginIniPath, or m_ini would name the ini outside
        // the test folder.
        RedirectAppDataDir(m_dir.c_str());
        m_ini = W(GetLoginIniPath());
        // The folder name holds only the process id, so the tests of one run share it; deleting
        // the ini keeps an earlier test's keys out.
        DeleteFileW(m_ini.c_str());
        SetEnvironmentVariableW(L"VELMORA_SIDECAR_INI", m_ini.c_str());
        m_eventName = L"VelmoraSidecarGo_" + std::to_wstring(GetCurrentProcessId());
        m_go = CreateEventW(nullptr, TRUE, FALSE, m_eventName.c_str());
        SetEnvironmentVariableW(L"VELMORA_SIDECAR_EVENT", m_eventName.c_str());
        ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((W(GetProgramDir()) + L"sidecar.exe").c_str()));
    }
    void TearDown() override
    {
        SetEvent(m_go);
        CloseHandle(m_go);
        SetEnvironmentVariableW(L"VELMORA_SIDECAR_ANSWER", nullptr);
        SetEnvironmentVariableW(L"VELMORA_SIDECAR_PATH", nullptr);
        DeleteFileW(m_ini.c_str());
        RemoveDirectoryW(m_dir.c_str());
        RedirectAppDataDir(CUIString());
    }
    // Without a path the variable is set to an empty value; TearDown removes both variables by
    // passing nullptr.
    void Answer(const wchar_t* answer, const wchar_t* path = L"")
    {
        SetEnvironmentVariableW(L"VELMORA_SIDECAR_ANSWER", answer);
        SetEnvironmentVariableW(L"VELMORA_SIDECAR_PATH", path);
    }
    std::wstring Key(const wchar_t* section, const wchar_t* key)
    {
        return W(CIniFile::ReadText(m_ini.c_str(), section, key, L"<none>", 260));
    }

    // Lets a waiting stand-in answer and waits until it has ended, so that
    // its late write meets no later request.
    void ReleaseStandIn()
    {
        SetEvent(m_go);
        DWORD pid = static_cast<DWORD>(CIniFile::ReadInt(m_ini.c_str(), L"standin", L"pid", 0));
        HANDLE process = pid ? OpenProcess(SYNCHRONIZE, FALSE, pid) : nullptr;
        if (process)
        {
            EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process, 20000));
            CloseHandle(process);
        }
        CIniFile::WriteText(m_ini.c_str(), L"standin", L"pid", L"0");
    }

    std::wstring m_dir;
    std::wstring m_ini;
    std::wstring m_eventName;
    HANDLE m_go = nullptr;
};

TEST_F(SidecarDialog, OpenAndSaveCarryTheRequestAndTheChoice)
{
    // A choice gives 1 and replaces the name; a cancel gives 0 and leaves the name as the caller
    // passed it.
    struct Case
    {
        BOOL open;
        const wchar_t* answer;
        int result;
        const wchar_t* nameAfter;
    } cases[] = {
        {TRUE, L"choose", 1, L"C:\\docs\\chosen.txt"},
        {TRUE, L"cancel", 0, L"keep.txt"},
        {FALSE, L"choose", 1, L"C:\\docs\\chosen.txt"},
        {FALSE, L"cancel", 0, L"keep.txt"},
    };
    for (const Case& c : cases)
    {
        Answer(c.answer, L"C:\\docs\\chosen.txt");
        CUIString name(L"keep.txt");
        EXPECT_EQ(c.result, RunSidecarFileDialog(c.open, L"jpeg file(*.jpg)|*.jpg||", name)) << c.answer;
        EXPECT_EQ(c.nameAfter, W(name)) << c.answer;
        // The section of the ini has the same name as the verb on the command line, so one value
        // serves both checks.
        const wchar_t* section = c.open ? L"fileopen" : L"filesave";
        EXPECT_EQ(section, Key(L"standin", L"verb")) << "the verb alone follows the path";
        EXPECT_EQ(L"jpeg file(*.jpg)|*.jpg||", Key(section, L"filtername"));
        // The name passed in is checked as the proposal for saving only.
        if (!c.open)
            EXPECT_EQ(L"keep.txt", Key(L"filesave", L"initfilename"));
    }
}

TEST_F(SidecarDialog, MultiOpenAppendsThePathsInOrder)
{
    // The expected order b, a, c is not alphabetical, so sorting the answer would fail the test.
    Answer(L"three", L"C:\\faces");
    std::vector<CUIString> names;
    names.push_back(L"already.png");
    ASSERT_EQ(1, RunSidecarMultiFileOpen(70, L"pictures|*.png;*.gif||", names));
    ASSERT_EQ(4u, names.size()) << "the list is not emptied first";
    EXPECT_EQ(L"already.png", W(names[0]));
    EXPECT_EQ(L"C:\\faces\\b.png", W(names[1]));
    EXPECT_EQ(L"C:\\faces\\a.png", W(names[2]));
    EXPECT_EQ(L"C:\\faces\\c.gif", W(names[3]));
    EXPECT_EQ(L"multifileopen", Key(L"standin", L"verb"));
    // A multiple choice shares the section of the single open dialog, but its filter is under
    // "fullfilter" and not "filtername".
    EXPECT_EQ(L"pictures|*.png;*.gif||", Key(L"fileopen", L"fullfilter"));

    // One file: its whole path.
    Answer(L"choose", L"C:\\faces\\one.png");
    names.clear();
    ASSERT_EQ(1, RunSidecarMultiFileOpen(70, L"p|*.png||", names));
    ASSERT_EQ(1u, names.size());
    EXPECT_EQ(L"C:\\faces\\one.png", W(names[0]));

    // An answer claiming more files than were asked for is held to the limit.
    Answer(L"three", L"C:\\faces");
    names.clear();
    // Three files are answered and two were asked for, so the list ends at two while the call
    // still returns 1.
    ASSERT_EQ(1, RunSidecarMultiFileOpen(2, L"p|*.png||", names));
    EXPECT_EQ(2u, names.size());
}

TEST_F(SidecarDialog, TooManyFilesGiveNothingAndFlagMinusOne)
{
    Answer(L"toomany");
    std::vector<CUIString> names;
    // Too many files look like a cancel to the caller: 0 and an empty list. The difference shows
    // only in the ini, where the flag is -1; "filecount" holds the limit of 70 that was passed.
    EXPECT_EQ(0, RunSidecarMultiFileOpen(70, L"p|*.png||", names));
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(L"-1", Key(L"fileopen", L"flag"));
    EXPECT_EQ(L"70", Key(L"fileopen", L"filecount"));
}

TEST_F(SidecarDialog, AProgramEndingWithoutAnAnswerLeavesNoStaleChoice)
{
    // An earlier dialog's answer is still in the file.
    CIniFile::WriteText(m_ini.c_str(), L"fileopen", L"flag", L"1");
    // If a call left the old flag in place and the program then wrote nothing, the flag of 1 would
    // be read as a fresh choice and this path returned.
    CIniFile::WriteText(m_ini.c_str(), L"fileopen", L"name", L"C:\\old\\stale.txt");
    CIniFile::WriteText(m_ini.c_str(), L"filesave", L"flag", L"1");
    Answer(L"none");
    CUIString name(L"proposed.jpg");
    EXPECT_EQ(0, RunSidecarFileDialog(TRUE, L"a|*.*||", name));
    EXPECT_EQ(L"proposed.jpg", W(name));
    EXPECT_EQ(0, RunSidecarFileDialog(FALSE, L"a|*.*||", name));
    EXPECT_EQ(L"proposed.jpg", W(name));
    // Planted again, because multiple open uses this same section and the calls above may have
    // changed the flag.
    CIniFile::WriteText(m_ini.c_str(), L"fileopen", L"flag", L"1");
    std::vector<CUIString> names;
    EXPECT_EQ(0, RunSidecarMultiFileOpen(5, L"a|*.*||", names));
    EXPECT_TRUE(names.empty());
}

TEST_F(SidecarDialog, MissingProgramIsLikeACancel)
{
    // The dialogs look for sidecar.exe in the program folder only.
    Answer(L"choose", L"C:\\x.txt");
    std::wstring own = W(GetProgramDir()) + L"sidecar.exe";
    // A rename within the same folder, with the process id in the new name to avoid a clash.
    std::wstring moved = W(GetProgramDir()) + L"sidecar-away-" + std::to_wstring(GetCurrentProcessId()) + L".exe";
    ASSERT_TRUE(MoveFileW(own.c_str(), moved.c_str()));
    CUIString name(L"keep");
    int result = RunSidecarFileDialog(TRUE, L"a|*.*||", name);
    std::vector<CUIString> names;
    int multi = RunSidecarMultiFileOpen(3, L"a|*.*||", names);
    // The program goes back before the results are checked, since later tests need it in place.
    ASSERT_TRUE(MoveFileW(moved.c_str(), own.c_str()));
    EXPECT_EQ(0, result);
    EXPECT_EQ(L"keep", W(name));
    EXPECT_EQ(0, multi);
    // A program that could not be started must not leave the dialog marked as open, or later
    // requests would be refused.
    EXPECT_FALSE(IsSidecarDialogOpen());
}

// What the timer callbacks below did while a dialog waited.
struct TWaitProbe
{
    // A copy of the fixture's m_go; the timer callbacks are free functions and cannot reach the
    // fixture.
    HANDLE go;
    // Starts at -1, which differs from the 0 expected of a refused request, so a request that
    // never ran is not mistaken for one.
    int nestedResult;
    bool nestedRan;
    bool openDuringWait;
};
TWaitProbe g_probe;

std::wstring g_probeIni;

// True once the stand-in has started and told its id.
bool StandInStarted()
{
    return CIniFile::ReadInt(g_probeIni.c_str(), L"standin", L"pid", 0) != 0;
}

void CALLBACK QuitDuringWait(HWND, UINT, UINT_PTR id, DWORD)
{
    if (!StandInStarted())
        return;  // the timer comes again
    KillTimer(nullptr, id);
    g_probe.openDuringWait = IsSidecarDialogOpen();
    PostQuitMessage(7);
}

void CALLBACK SecondRequestDuringWait(HWND, UINT, UINT_PTR id, DWORD)
{
    if (!StandInStarted())
        return;
    // Stopped before the nested call: if that call pumped messages, the timer could enter this
    // function again.
    KillTimer(nullptr, id);
    CUIString name(L"second");
    g_probe.nestedResult = RunSidecarFileDialog(TRUE, L"b|*.*||", name);
    g_probe.nestedRan = true;
    // Set only after the nested call has returned, so the first dialog is still waiting for its
    // answer while the second request is made.
    SetEvent(g_probe.go);  // now let the first dialog answer
}

TEST_F(SidecarDialog, QuitDuringTheWaitGivesNothingAndReachesTheMessageLoop)
{
    for (int multi = 0; multi < 2; ++multi)
    {
        ResetEvent(m_go);
        Answer(L"slow", L"C:\\late.txt");
        g_probe = {m_go, -1, false, false};
        g_probeIni = m_ini;
        UINT_PTR timer = SetTimer(nullptr, 0, 50, QuitDuringWait);
        ASSERT_NE(0u, timer);
        CUIString name(L"proposed.jpg");
        std::vector<CUIString> names;
        int result = multi ? RunSidecarMultiFileOpen(3, L"a|*.*||", names)
                           : RunSidecarFileDialog(FALSE, L"a|*.*||", name);
        EXPECT_EQ(0, result) << multi;
        EXPECT_TRUE(g_probe.openDuringWait);
        EXPECT_FALSE(IsSidecarDialogOpen());
        // Each round passes only one of name and names to a dialog, so one of these two checks is
        // the real one.
        EXPECT_EQ(L"proposed.jpg", W(name));
        EXPECT_TRUE(names.empty());
        MSG msg;
        // The wait takes WM_QUIT out of the queue, so it has to post it again with the same code,
        // or the program's main loop would never end. PM_REMOVE keeps it from disturbing the next
        // round.
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is posted again";
        EXPECT_EQ(7u, msg.wParam);
        ReleaseStandIn();
    }
}

TEST_F(SidecarDialog, ASecondRequestWhileOneWaitsIsRefused)
{
    ResetEvent(m_go);
    Answer(L"slow", L"C:\\first.txt");
    g_probe = {m_go, -1, false, false};
    g_probeIni = m_ini;
    // The timer id is not kept, as the callback receives it and stops the timer itself.
    ASSERT_NE(0u, SetTimer(nullptr, 0, 50, SecondRequestDuringWait));
    CUIString name;
    EXPECT_EQ(1, RunSidecarFileDialog(TRUE, L"a|*.*||", name));
    EXPECT_EQ(L"C:\\first.txt", W(name));
    ASSERT_TRUE(g_probe.nestedRan) << "the first dialog kept dispatching messages";
    EXPECT_EQ(0, g_probe.nestedResult);
    // The refusal has to come before anything is written: had the nested request stored its
    // filter, "b|*.*||" would stand here.
    EXPECT_EQ(L"a|*.*||", Key(L"fileopen", L"filtername")) << "the first request's keys stand";
}

}  // namespace sidecar_dialog_test
