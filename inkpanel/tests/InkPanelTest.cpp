/*
 * Exercises the library through its exported calls: starting and stopping it, and choosing its
 * language. The first test follows a single sequence of InitWb and QuitWb calls and counts the
 * thread's sink windows to see what each call did. Its first check needs a process in which
 * nothing has called InitWb before, because the initialised state outlives QuitWb. The language
 * tests need real files on disk, so their fixture sets up the folder once for the suite, and
 * static members tell the teardown whether the folder was its own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ITranslator.h"
#include "InkPanel.h"

namespace {

BOOL CALLBACK CollectSink(HWND h, LPARAM lp)
{
    wchar_t title[64] = {};
    GetWindowTextW(h, title, 64);
    if (wcscmp(title, L"CSdkMsgHandleWnd") == 0)
        reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
    // TRUE keeps the enumeration going after a match, so a second sink would be counted too and
    // fail the size check.
    return TRUE;
}

// The sink is a top-level window of this thread named after its class.
std::vector<HWND> Sinks()
{
    std::vector<HWND> found;
    EnumThreadWindows(GetCurrentThreadId(), CollectSink, reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

// One process-wide life: initialise twice, quit, initialise again.
TEST(InkPanel, InitialisesOnceAndStaysInitialisedAfterQuit)
{
    EXPECT_EQ(0, IsWbInited());
    InitWb();
    InitWb();
    EXPECT_EQ(1, IsWbInited());
    std::vector<HWND> sinks = Sinks();
    ASSERT_EQ(1u, sinks.size());
    EXPECT_FALSE(IsWindowVisible(sinks[0]));

    QuitWb();
    // Quitting destroys the sink window but leaves the flag at 1, and that flag makes the next
    // InitWb do nothing.
    EXPECT_FALSE(IsWindow(sinks[0]));
    EXPECT_EQ(1, IsWbInited());
    InitWb();
    EXPECT_TRUE(Sinks().empty()) << "a later InitWb must not start the whiteboard again";
    QuitWb();
}

namespace {

std::wstring ProgramFolder()
{
    wchar_t sz[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring path = sz;
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

}  // namespace

// The host program's "i18n" folder: the product's language files beside this
// test program for the run, unless a folder is there already.
class InkPanelLanguage : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = ProgramFolder() + L"i18n\\";
        // s_bMade stays false here, so the teardown leaves a folder that was there before the run
        // untouched.
        if (GetFileAttributesW(s_folder.c_str()) != INVALID_FILE_ATTRIBUTES)
            return;
        s_bMade = CreateDirectoryW(s_folder.c_str(), nullptr) != 0;
        for (const wchar_t* name : kFiles)
            CopyFileW((std::wstring(VELMORA_TEST_DATA) + L"\\" + name).c_str(), (s_folder + name).c_str(), FALSE);
    }
    static void TearDownTestSuite()
    {
        if (!s_bMade)
            return;
        for (const wchar_t* name : kFiles)
            DeleteFileW((s_folder + name).c_str());
        // RemoveDirectoryW removes only an empty folder, so the copied files have to go first.
        RemoveDirectoryW(s_folder.c_str());
    }

    static constexpr const wchar_t* kFiles[] = {L"chinese.xml", L"english.xml", L"japanese.xml", L"langinfo.xml"};
    static std::wstring s_folder;
    static bool s_bMade;
};
std::wstring InkPanelLanguage::s_folder;
bool InkPanelLanguage::s_bMade = false;

TEST_F(InkPanelLanguage, SetLanTypeChoosesByNumberAndAnyOtherIsChinese)
{
    // 7 and 0 each follow English, so the Chinese they expect can't be left over from the case
    // before. The indexes below follow this order: texts[1] is English, texts[2] is Chinese by 7
    // and texts[4] is Chinese by 0.
    const struct
    {
        int nType;
        const wchar_t* pszLanguage;
    } kCases[] = {{2, L"japanese"}, {1, L"english"}, {7, L"chinese"}, {1, L"english"}, {0, L"chinese"}, {-1, L"chinese"}};
    ITranslator* p = GetLanPtr();
    ASSERT_NE(nullptr, p);
    std::vector<std::wstring> texts;
    for (const auto& c : kCases)
    {
        SetLanType(c.nType);
        EXPECT_STREQ(c.pszLanguage, p->GetLanguage()) << c.nType;
        texts.push_back(p->GetText(L"STRING_WB_SYSN_FAIL"));
    }
    EXPECT_NE(texts[1], texts[2]) << "English and Chinese texts differ";
    EXPECT_EQ(texts[2], texts[4]);
    EXPECT_NE(std::wstring(L"STRING_WB_SYSN_FAIL"), texts[1]) << "the key has a text of its own";
}
