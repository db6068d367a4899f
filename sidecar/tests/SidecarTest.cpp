// sidecar.exe with the real dialog and typed input, and the multi-selection
// answer read from a buffer.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Sidecar.h"
#include "TestFolder.h"

namespace {

std::wstring Read(const std::wstring& strIni, const wchar_t* pszSection, const wchar_t* pszKey)
{
    wchar_t sz[1024] = {};
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, strIni.c_str());
    GetPrivateProfileStringW(pszSection, pszKey, L"<none>", sz, 1024, strIni.c_str());
    return sz;
}

class Sidecar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strDir = VelmoraTest::MakeScratchFolder(L"sidecar");
        // The folder is kept without its closing backslash, because File and the ini path add
        // their own and TearDown puts one back.
        m_strDir.pop_back();
        m_strIni = m_strDir + L"\\login.ini";
    }
    void TearDown() override { VelmoraTest::RemoveFolderTree(m_strDir + L"\\"); }
    std::wstring File(const std::wstring& strName)
    {
        const std::wstring str = m_strDir + L"\\" + strName;
        // Only an empty file of that name is needed, so the handle is closed as soon as the file
        // exists.
        CloseHandle(CreateFileW(str.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        return str;
    }
    std::wstring m_strDir, m_strIni;
};

TEST_F(Sidecar, MultiSelectionBufferGivesFullPathsAndLeavesOutTooLongOnes)
{
    // Joined to the seven characters of the folder and a backslash this makes 263 characters,
    // above the limit of 259, so the third case must skip it and number c.txt as name1.
    const std::wstring strLong(255, L'n');
    const struct
    {
        std::vector<std::wstring> parts;
        std::vector<std::wstring> names;
    } cases[] = {
        {{L"C:\\data\\one.txt"}, {L"C:\\data\\one.txt"}},
        {{L"C:\\data", L"a.txt", L"b.txt", L"c.txt"}, {L"C:\\data\\a.txt", L"C:\\data\\b.txt", L"C:\\data\\c.txt"}},
        {{L"C:\\data", L"a.txt", strLong, L"c.txt"}, {L"C:\\data\\a.txt", L"C:\\data\\c.txt"}},
    };
    for (const auto& c : cases)
    {
        // Each case starts without the file; otherwise name2 from the second case would still be
        // there when the third expects only name0 and name1.
        DeleteFileW(m_strIni.c_str());
        std::wstring strBuffer;
        for (const std::wstring& str : c.parts)
            strBuffer += str + L'\0';
        // The extra zero is the empty string that ends the list. After a single path it is also
        // what marks the buffer as holding one file.
        strBuffer += L'\0';
        EXPECT_EQ(static_cast<int>(c.names.size()), WriteMultiSelection(strBuffer.c_str(), m_strIni));
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(c.names[i], Read(m_strIni, L"fileopen", (L"name" + std::to_wstring(i)).c_str()));
        EXPECT_EQ(L"<none>", Read(m_strIni, L"fileopen", (L"name" + std::to_wstring(c.names.size())).c_str()));
    }
    // The 19 characters of the text turn into 19 with zeros for the bars, and one more zero is
    // appended, hence 20. The length is passed explicitly because the literal would otherwise end
    // at its first zero.
    EXPECT_EQ(std::wstring(L"Text\0*.txt\0All\0*.*\0\0", 20), FilterList(L"Text|*.txt|All|*.*|"));
}

// sidecar.exe from the program folder, answering into the data folder's login.ini.
class SidecarProgram : public Sidecar
{
protected:
    void SetUp() override
    {
        Sidecar::SetUp();
        // The program works out its ini path by itself, so the test has to use that same file and
        // not the scratch folder's. Both sections are removed before and after, by a null key, so
        // no answer passes from one test to the next.
        m_strIni = SidecarIniPath();
        for (const wchar_t* psz : {L"fileopen", L"filesave"})
            WritePrivateProfileStringW(psz, nullptr, nullptr, m_strIni.c_str());
    }
    void TearDown() override
    {
        for (const wchar_t* psz : {L"fileopen", L"filesave"})
            WritePrivateProfileStringW(psz, nullptr, nullptr, m_strIni.c_str());
        Sidecar::TearDown();
    }
    void Start(const wchar_t* pszVerb)
    {
        const std::wstring strExe = std::wstring(VELMORA_BIN_DIR) + L"\\sidecar.exe";
        std::wstring strCmd = L"\"" + strExe + L"\" " + pszVerb;
        // CreateProcessW may write into its command line, so it gets a mutable, zero-terminated
        // copy.
        std::vector<wchar_t> cmd(strCmd.begin(), strCmd.end());
        cmd.push_back(0);
        STARTUPINFOW si = {sizeof si};
        ASSERT_TRUE(CreateProcessW(strExe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &m_pi));
        CloseHandle(m_pi.hThread);
    }
    // Ends what Start began: it closes the process handle, so it is called once for each Start. A
    // process still running after a minute is ended, and STILL_ACTIVE is returned, which fails the
    // tests' check for 0.
    DWORD Wait()
    {
        WaitForSingleObject(m_pi.hProcess, 60000);
        DWORD dw = STILL_ACTIVE;
        GetExitCodeProcess(m_pi.hProcess, &dw);
        if (dw == STILL_ACTIVE)
            TerminateProcess(m_pi.hProcess, 9);
        CloseHandle(m_pi.hProcess);
        return dw;
    }
    static BOOL CALLBACK FindDialog(HWND hWnd, LPARAM lp)
    {
        auto* p = reinterpret_cast<std::pair<DWORD, HWND>*>(lp);
        DWORD dwPid = 0;
        GetWindowThreadProcessId(hWnd, &dwPid);
        wchar_t sz[16] = {};
        GetClassNameW(hWnd, sz, 16);
        // #32770 is the system's dialog class. Asking for a visible window passes over a dialog
        // that is still being built.
        if (dwPid == p->first && wcscmp(sz, L"#32770") == 0 && IsWindowVisible(hWnd))
        {
            p->second = hWnd;
            return FALSE;
        }
        return TRUE;
    }
    HWND WaitDialog()
    {
        // The unsigned subtraction stays right when the tick count wraps round to zero.
        for (DWORD t = GetTickCount(); GetTickCount() - t < 60000; Sleep(50))
        {
            std::pair<DWORD, HWND> find(m_pi.dwProcessId, nullptr);
            EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&find));
            if (find.second)
                return find.second;
        }
        return nullptr;
    }
    // Types into the file name box and presses the button.
    static void Type(HWND hDlg, const std::wstring& strText, int nButton = IDOK)
    {
        HWND hName = GetDlgItem(hDlg, 0x47C);  // the name combo box
        HWND hEdit = hName ? FindWindowExW(hName, nullptr, L"Edit", nullptr) : nullptr;
        if (!hEdit)
            hEdit = GetDlgItem(hDlg, 0x480);  // the older name edit
        if (!strText.empty() || nButton == IDOK)
            SendMessageW(hEdit ? hEdit : hName, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(strText.c_str()));
        // Posted, not sent, so the test does not wait inside the dialog's own closing. The text
        // above is sent, so it is in place before the button is handled.
        PostMessageW(hDlg, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hDlg, nButton)));
    }
    PROCESS_INFORMATION m_pi = {};
};

TEST_F(SidecarProgram, EachVerbAnswersWhatWasTypedAndACancelLeavesNoOldName)
{
    const std::wstring strOpen = File(L"chosen.txt");
    WritePrivateProfileStringW(L"fileopen", L"filtername", L"Text|*.txt|All|*.*|", m_strIni.c_str());
    WritePrivateProfileStringW(L"fileopen", L"initpath", m_strDir.c_str(), m_strIni.c_str());
    Start(L"fileopen");
    HWND hDlg = WaitDialog();
    ASSERT_NE(nullptr, hDlg) << "no open dialog";
    Type(hDlg, strOpen);
    EXPECT_EQ(0u, Wait());
    EXPECT_EQ(L"1", Read(m_strIni, L"fileopen", L"flag"));
    EXPECT_EQ(strOpen, Read(m_strIni, L"fileopen", L"name"));

    const std::wstring strSave = m_strDir + L"\\saved.txt";
    WritePrivateProfileStringW(L"filesave", L"initfilename", L"proposed.txt", m_strIni.c_str());
    Start(L"filesave");
    hDlg = WaitDialog();
    ASSERT_NE(nullptr, hDlg) << "no save dialog";
    Type(hDlg, strSave);
    EXPECT_EQ(0u, Wait());
    EXPECT_EQ(L"1", Read(m_strIni, L"filesave", L"flag"));
    EXPECT_EQ(strSave, Read(m_strIni, L"filesave", L"name"));

    // Cancelled: the earlier answer's name is not read as this one's.
    Start(L"fileopen");
    // The section still holds flag 1 and the name chosen.txt from the first run, which is what
    // makes this cancel a real check of the wiping.
    hDlg = WaitDialog();
    ASSERT_NE(nullptr, hDlg);
    Type(hDlg, L"", IDCANCEL);
    EXPECT_EQ(0u, Wait());
    EXPECT_EQ(L"0", Read(m_strIni, L"fileopen", L"flag"));
    EXPECT_EQ(L"<none>", Read(m_strIni, L"fileopen", L"name"));

    // Another letter case is no verb: nothing is read or written.
    Start(L"FileOpen");
    // The program exits with 0 for an unknown verb too, so the exit code alone does not show that
    // a dialog ran.
    EXPECT_EQ(0u, Wait());
    EXPECT_EQ(L"0", Read(m_strIni, L"fileopen", L"flag"));
}

TEST_F(SidecarProgram, MultiSelectionOfOneFileNamesItsFullPath)
{
    const std::wstring strFile = File(L"a.txt");
    // A count of 0 is raised to 1, which still leaves room for one full path. The same key later
    // carries the answer, so the 1 read below is the number of names written.
    WritePrivateProfileStringW(L"fileopen", L"filecount", L"0", m_strIni.c_str());
    WritePrivateProfileStringW(L"fileopen", L"name5", L"stale", m_strIni.c_str());
    WritePrivateProfileStringW(L"fileopen", L"name0", L"stale", m_strIni.c_str());
    Start(L"multifileopen");
    HWND hDlg = WaitDialog();
    ASSERT_NE(nullptr, hDlg) << "no open dialog";
    Type(hDlg, strFile);
    EXPECT_EQ(0u, Wait());
    EXPECT_EQ(L"1", Read(m_strIni, L"fileopen", L"flag"));
    EXPECT_EQ(L"1", Read(m_strIni, L"fileopen", L"filecount"));
    EXPECT_EQ(strFile, Read(m_strIni, L"fileopen", L"name0"));
}

}  // namespace
