// The settings window after login: its pages by number, what it saves on OK
// and what it leaves to the main program through the callback; and the
// clearing of the user's folders.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "ClearFolderDlg.h"
#include "ComboUI.h"
#include "ConfigWnd.h"
#include "FolderCleaner.h"
#include "MirvoTestSupport.h"
#include "OptionUI.h"
#include "TestFolder.h"

using namespace LumoraCore;
using namespace MirvoTest;

namespace {

class CRecordingHost : public IConfigHost
{
public:
    void RaiseCallBack(int nType, int nValue) override { vecCalls.push_back({nType, nValue}); }
    void ShowClearFolders() override { ++nClearFolders; }
    std::vector<std::pair<int, int>> vecCalls;
    int nClearFolders = 0;
};

class ConfigWindow : public CWindowTest<CConfigWnd>
{
protected:
    void SetUp() override
    {
        WriteIni(L"Server", L"AutoLogin", L"0");
        WriteIni(L"Start", L"FrontShow", L"0");
        WriteIni(L"LangType", L"lang", L"english");
        m_pWnd = new CConfigWnd(&m_host);
        m_hWnd = m_pWnd->Open(CFG_PAGE_GENERAL);
        ASSERT_TRUE(IsWindow(m_hWnd));
        PumpFor(20);
    }

    CLoginIniScope m_ini;
    CRecordingHost m_host;
};

TEST_F(ConfigWindow, OpensOnThePageAskedAndAnswersForItOnly)
{
    struct
    {
        int nOpen;
        std::vector<int> vecShown;  // the numbers answered true
    } cases[] = {
        {CFG_PAGE_ACCOUNT, {1}},
        {CFG_PAGE_PASSWORD, {2}},
        {CFG_PAGE_FOLDERS, {5}},
        {CFG_PAGE_AUDIO, {12, 13, 16}},
        {CFG_PAGE_DEVICES, {12, 13, 16}},
        {7, {12, 13, 16}},  // a number of no page leaves the page shown
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(m_hWnd, m_pWnd->Open(c.nOpen)) << "one settings window";
        for (int n : {0, 1, 2, 3, 4, 5, 7, 9, 12, 13, 16})
        {
            const bool bExpect = std::find(c.vecShown.begin(), c.vecShown.end(), n) != c.vecShown.end();
            EXPECT_EQ(bExpect, m_pWnd->IsPageShown(n)) << "opened " << c.nOpen << ", asked " << n;
        }
    }
    Click(L"BtnCancel");
    EXPECT_TRUE(IsWindow(m_hWnd)) << "Cancel hides the window";
    EXPECT_FALSE(IsWindowVisible(m_hWnd));
    EXPECT_FALSE(m_pWnd->IsPageShown(CFG_PAGE_DEVICES)) << "a hidden window shows no page";
    // The user's own choice of page goes the same way.
    m_pWnd->Open(CFG_PAGE_GENERAL);
    COptionUI* pOpt = dynamic_cast<COptionUI*>(Find(L"PageOptPassword"));
    ASSERT_NE(nullptr, pOpt);
    pOpt->Selected(true);
    PumpFor(10);
    EXPECT_TRUE(m_pWnd->IsPageShown(CFG_PAGE_PASSWORD));
}

TEST_F(ConfigWindow, OkSavesTheGeneralPageAndTellsTheMainProgramWhatIsItsToDo)
{
    EXPECT_FALSE(dynamic_cast<COptionUI*>(Find(L"CheckAutoLogin"))->IsSelected());
    CComboUI* pLang = dynamic_cast<CComboUI*>(Find(L"ComboLanguage"));
    ASSERT_NE(nullptr, pLang);
    EXPECT_EQ(1, pLang->GetCurSel()) << "English, as login.ini says";
    EXPECT_EQ(English(L"STRING_CFG_PAGE_GENERAL"), Text(Find(L"PageOptGeneral")));
    Tick(L"CheckAutoLogin", true);
    Tick(L"CheckFrontShow", true);
    pLang->SelectItem(2);
    Click(L"BtnOk");
    EXPECT_EQ(L"", m_pWnd->ShownError());
    EXPECT_FALSE(IsWindowVisible(m_hWnd)) << "OK hides the window";
    EXPECT_EQ(L"1", ReadIni(L"Server", L"AutoLogin"));
    EXPECT_EQ(L"1", ReadIni(L"Start", L"FrontShow"));
    EXPECT_EQ(L"japanese", ReadIni(L"LangType", L"lang"));
    ASSERT_EQ(1u, m_host.vecCalls.size()) << "the place in front is the main program's";
    EXPECT_EQ(std::make_pair(static_cast<int>(CFG_CB_FRONT_SHOW), 1), m_host.vecCalls[0]);

    m_pWnd->Open(CFG_PAGE_GENERAL);
    Click(L"BtnOk");
    EXPECT_EQ(1u, m_host.vecCalls.size()) << "nothing changed, nothing told";
    Click(L"BtnCheckUpdate");
    ASSERT_EQ(2u, m_host.vecCalls.size());
    EXPECT_EQ(static_cast<int>(CFG_CB_ONLINE_UPDATE), m_host.vecCalls[1].first);
    m_pWnd->Open(CFG_PAGE_FOLDERS);
    Click(L"BtnClearFolders");
    EXPECT_EQ(1, m_host.nClearFolders);
}

TEST_F(ConfigWindow, RefusesAFolderThatIsNoFullPathWithItsText)
{
    m_pWnd->Open(CFG_PAGE_GENERAL);
    Tick(L"CheckAutoLogin", true);
    struct
    {
        const wchar_t* pszPath;
        const wchar_t* pszError;
    } cases[] = {
        {L"", L"STRING_CFG_ERR_FOLDER_EMPTY"},
        {L"relative\\files", L"STRING_CFG_ERR_FOLDER_PATH"},
        {L"C:\\files\\..\\..\\Windows", L"STRING_CFG_ERR_FOLDER_PATH"},
        {L"C:\\fi|les", L"STRING_CFG_ERR_FOLDER_PATH"},
        {L"C:\\a:b", L"STRING_CFG_ERR_FOLDER_PATH"},
    };
    for (const auto& c : cases)
    {
        Find(L"EditRecvPath")->SetText(c.pszPath);
        Click(L"BtnOk");
        EXPECT_EQ(c.pszError, m_pWnd->ShownError());
        EXPECT_EQ(English(c.pszError), Text(Find(L"TextError")));
        EXPECT_TRUE(m_pWnd->IsPageShown(CFG_PAGE_FOLDERS)) << "the page with the wrong folder is shown";
        EXPECT_EQ(L"0", ReadIni(L"Server", L"AutoLogin")) << "nothing saved while a folder is wrong";
    }
    EXPECT_EQ(nullptr, CheckFolder(L"D:\\Velmora\\Files"));
    EXPECT_EQ(nullptr, CheckFolder(L"\\\\share\\files"));
    EXPECT_STREQ(L"STRING_CFG_ERR_FOLDER_LONG", CheckFolder(L"C:\\" + std::wstring(200, L'a')));
}

TEST_F(ConfigWindow, ThePasswordPageChecksBeforeItAsksThePlatform)
{
    m_pWnd->Open(CFG_PAGE_PASSWORD);
    struct
    {
        const wchar_t *pszOld, *pszNew, *pszConfirm, *pszState;
    } cases[] = {
        {L"", L"new-1", L"new-1", L"STRING_CFG_ERR_PWD_EMPTY"},
        {L"old-1", L"new-1", L"new-2", L"STRING_CFG_ERR_PWD_CONFIRM"},
        {L"old-1", L"old-1", L"old-1", L"STRING_CFG_ERR_PWD_SAME"},
        // Before a login there is nobody's password to change.
        {L"old-1", L"new-1", L"new-1", L"STRING_CFG_ERR_PWD_UNAVAILABLE"},
    };
    for (const auto& c : cases)
    {
        Find(L"EditOldPwd")->SetText(c.pszOld);
        Find(L"EditNewPwd")->SetText(c.pszNew);
        Find(L"EditConfirmPwd")->SetText(c.pszConfirm);
        Click(L"BtnChangePwd");
        EXPECT_EQ(English(c.pszState), Text(Find(L"TextPwdState")));
    }
    m_pWnd->ReloadPage(CFG_PAGE_PASSWORD);
    EXPECT_EQ(L"", Text(Find(L"EditNewPwd"))) << "a reload after the change clears the boxes";
    EXPECT_EQ(English(L"STRING_CFG_PWD_CHANGED"), Text(Find(L"TextPwdState")));
}

// The folders of the clear-folders dialog, in a scratch folder.
class ClearFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strRoot = VelmoraTest::MakeScratchFolder(L"mirvo");
        for (const wchar_t* psz : {L"recv\\", L"recv\\sub\\", L"rec\\"})
            CreateDirectoryW((m_strRoot + psz).c_str(), nullptr);
        Write(L"recv\\a.bin", 1000);
        Write(L"recv\\sub\\b.bin", 2000);
        Write(L"recv\\chat.db", 10);
        Write(L"rec\\c.bin", 500);
    }
    void TearDown() override { VelmoraTest::RemoveFolderTree(m_strRoot); }
    void Write(const wchar_t* pszName, size_t n)
    {
        std::ofstream out((m_strRoot + pszName).c_str(), std::ios::binary);
        out << std::string(n, 'x');
    }
    bool Exists(const wchar_t* pszName) { return GetFileAttributesW((m_strRoot + pszName).c_str()) != INVALID_FILE_ATTRIBUTES; }
    std::wstring m_strRoot;
};

TEST_F(ClearFolders, SizesThenClearsWhatIsTickedAfterTheConfirmation)
{
    EXPECT_EQ(3010u, FolderSize(m_strRoot + L"recv"));
    EXPECT_EQ(L"2.9 KB", SizeText(3010));
    CClearFolderDlg* pDlg = new CClearFolderDlg({m_strRoot + L"recv\\", m_strRoot + L"rec\\", L"", L""});
    HWND hWnd = pDlg->Open();
    ASSERT_TRUE(IsWindow(hWnd));
    CPaintManagerUI* pm = pDlg->GetPaintManagerPtr();
    EXPECT_EQ(English(L"STRING_CFG_RECV_PATH") + L"  (2.9 KB)", Text(pm->FindControl(L"CheckFolder0")));
    EXPECT_FALSE(pm->FindControl(L"CheckFolder2")->IsVisible()) << "a folder not set is not offered";
    auto Click = [&](const wchar_t* psz) {
        pm->SendNotify(pm->FindControl(psz), L"click");
        PumpFor(10);
    };
    Click(L"BtnClear");
    EXPECT_EQ(English(L"STRING_CLRDIR_NONE"), Text(pm->FindControl(L"TextState")));
    EXPECT_FALSE(pDlg->IsAsking());
    dynamic_cast<COptionUI*>(pm->FindControl(L"CheckFolder0"))->Selected(true);
    Click(L"BtnClear");
    EXPECT_TRUE(pDlg->IsAsking());
    Click(L"BtnNo");
    EXPECT_TRUE(Exists(L"recv\\a.bin")) << "kept when the user said no";
    Click(L"BtnClear");
    Click(L"BtnYes");
    EXPECT_FALSE(Exists(L"recv\\a.bin"));
    EXPECT_FALSE(Exists(L"recv\\sub\\"));
    EXPECT_TRUE(Exists(L"recv\\")) << "the folder itself stays";
    EXPECT_TRUE(Exists(L"recv\\chat.db")) << "a chat database is never removed";
    EXPECT_TRUE(Exists(L"rec\\c.bin")) << "an unticked folder is left";
    EXPECT_EQ(English(L"STRING_CLRDIR_DONE_KEPT"), Text(pm->FindControl(L"TextState")));
    DestroyWindow(hWnd);
    PumpFor(10);
}

}  // namespace
