// Saving the whiteboards before leaving: the questions asked, what each answer leaves or ends, the proposed
// file name, and a failed save keeping the user where the drawings are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IMtcRecoder.h"
#include "conference/tests/ConfTestKit.h"
#include "popup/MessageBoxDlg.h"
#include "video/RecordLogic.h"
#include "video/tests/FakeRecoder.h"
#include "video/tests/FakeWhiteBoard.h"
#include "whiteboard/WbSaveConfirm.h"

namespace {

// One object holds both the script, which the test sets before the call, and the record, which it
// reads afterwards. It is global because the tables below take plain function pointers, whose
// lambdas cannot capture. Assigning TPlay() resets both halves at once.
struct TPlay
{
    int bNeedSave = 0;
    BOOL bSeveral = FALSE;
    int nSaved = 1;
    // Each box takes the first one left; when none is left a box gets 0, which is none of the
    // button results.
    std::vector<UINT> answers;      // the boxes' answers, in turn
    std::vector<std::wstring> asked;
    std::wstring strProposed;
    bool bFileChosen = true;
    int nFolder = 1;
    std::vector<std::string> calls;
    std::wstring strTabName = L"plan.final";
} g;

conftest::CFakeWhiteBoard g_wb;

// The entries are matched by position, so their order must follow the members of TWbLibrary. Only
// saving, autosave, end and quit are recorded; the queries leave no trace in the calls.
const TWbLibrary kLib = {
    [](const tagTDCSCreateConf_Api*) { return 1; },
    []() -> BOOL { return FALSE; },
    []() {},
    [](BOOL* pb, wchar_t* psz, int n) {
        *pb = g.bSeveral;
        wcsncpy(psz, L"tab-1", static_cast<size_t>(n) - 1);
        return g.bNeedSave;
    },
    [](const wchar_t*, wchar_t* psz, int n) { wcsncpy(psz, g.strTabName.c_str(), static_cast<size_t>(n) - 1); },
    [](const wchar_t*, const wchar_t* pszPath) {
        // Narrows the path one character at a time, which is enough for the ASCII paths used here.
        g.calls.push_back("save " + std::string(pszPath, pszPath + wcslen(pszPath)));
        return g.nSaved;
    },
    [](const wchar_t*) {
        g.calls.push_back("save all");
        return g.nSaved;
    },
    [](BOOL b) { g.calls.push_back(b ? "autosave on" : "autosave off"); },
    [](const char* psz, int) { g.calls.push_back(std::string("end ") + psz); },
    [](const char* psz, int n, int) { g.calls.push_back(std::string("quit ") + psz + " " + std::to_string(n)); },
};

const TWbSaveUi kUi = {
    []() -> IMtcWhiteBoard* { return &g_wb; },
    [](const wchar_t* pszText, int nType) -> UINT {
        // Stores the button type in front of the text, as in "2:" and the question, so one
        // comparison checks both.
        g.asked.push_back(std::to_wstring(nType) + L":" + pszText);
        if (g.answers.empty())
            return 0;
        const UINT n = g.answers.front();
        g.answers.erase(g.answers.begin());
        return n;
    },
    [](const wchar_t* pszProposed, std::wstring& strPath, bool& bError) {
        g.strProposed = pszProposed;
        bError = false;
        // The path is filled in even when the choice counts as cancelled, so the code under test
        // has to go by the return value; the folder chooser below does the same.
        strPath = L"C:\\saved.png";
        return g.bFileChosen;
    },
    [](std::wstring& strFolder) {
        strFolder = L"C:\\";
        return g.nFolder;
    },
};

class WbSave : public conftest::ConfFixture
{
protected:
    void SetUp() override
    {
        conftest::ConfFixture::SetUp();
        // The state is global and outlives a test, so it is reset here before the tables that use
        // it are installed.
        g = TPlay();
        g_wb.bInDcs = 1;
        SetWbLibraryForTest(&kLib);
        SetWbSaveUiForTest(&kUi);
        CRecordLogic::SetRecoderForTest(&rec);
        conf.bMConf = 1;
    }
    void TearDown() override
    {
        SetWbLibraryForTest(nullptr);
        SetWbSaveUiForTest(nullptr);
        CRecordLogic::SetRecoderForTest(nullptr);
        conftest::ConfFixture::TearDown();
    }
    conftest::CCountingRecoder rec;
};

}  // namespace

TEST_F(WbSave, HangingUpWithNothingUnsavedLeavesItToTheCaller)
{
    // Two separate reasons for 0: first the user is in a data conference with nothing unsaved,
    // then there is something unsaved but no data conference. Neither may ask a question or touch
    // the conference.
    EXPECT_EQ(0, ConfirmSaveWbBeforeLeaveConf(false));
    g_wb.bInDcs = 0;
    g.bNeedSave = 1;
    EXPECT_EQ(0, ConfirmSaveWbBeforeLeaveConf(false));
    EXPECT_TRUE(g.asked.empty());
    EXPECT_TRUE(conf.calls.empty());
}

TEST_F(WbSave, TheAnswersDecideWhatIsLeft)
{
    struct TCase
    {
        const char* pszName;
        BOOL bSeveral;
        std::vector<UINT> answers;
        int nFolder;
        int nSaved;
        std::vector<std::string> wbCalls;
        std::vector<std::string> confCalls;
        int nRestCloud;
    };
    const TCase cases[] = {
        {"one tab, don't save", FALSE, {MSGBOX_RESULT_WB_NOT_SAVE}, 1, 1, {"autosave off"}, {"QuitConf 4"}, 1},
        {"one tab, saved", FALSE, {MSGBOX_RESULT_WB_SAVE}, 1, 1, {"save C:\\saved.png", "autosave off"},
         {"QuitConf 4"}, 1},
        {"one tab, the save fails: told, and the call stays", FALSE, {MSGBOX_RESULT_WB_SAVE, 0}, 1, 0,
         {"save C:\\saved.png"}, {}, 0},
        {"one tab, cancelled", FALSE, {MSGBOX_RESULT_CANCEL}, 1, 1, {}, {}, 0},
        {"several, save all, folder cancelled", TRUE, {MSGBOX_RESULT_WB_SAVE_ALL}, 0, 1, {}, {}, 0},
        {"several, save all", TRUE, {MSGBOX_RESULT_WB_SAVE_ALL}, 1, 1, {"save all", "autosave off"}, {"QuitConf 4"},
         1},
    };
    // Every row returns 1, also the cancelled ones, because the caller must not hang up by itself
    // in either case. What tells them apart is whether "QuitConf 4" and the cloud recording call
    // follow: they do after "don't save" or a successful save, and not after a cancel or a failed
    // save.
    for (const TCase& c : cases)
    {
        g = TPlay();
        g.bNeedSave = 1;
        g.bSeveral = c.bSeveral;
        g.answers = c.answers;
        g.nFolder = c.nFolder;
        g.nSaved = c.nSaved;
        // These two live outside g, so the reset above does not clear what the previous row left
        // in them.
        conf.calls.clear();
        rec.nRestCloud = 0;
        EXPECT_EQ(1, ConfirmSaveWbBeforeLeaveConf(false)) << c.pszName;
        EXPECT_EQ(c.wbCalls, g.calls) << c.pszName;
        EXPECT_EQ(c.confCalls, conf.calls) << c.pszName;
        EXPECT_EQ(c.nRestCloud, rec.nRestCloud) << c.pszName;
    }
    // The failed save told the user.
    g = TPlay();
    g.bNeedSave = 1;
    // The second answer, 0, is for the box that reports the failure, which is why two entries are
    // expected in asked.
    g.answers = {MSGBOX_RESULT_WB_SAVE, 0};
    g.nSaved = 0;
    ConfirmSaveWbBeforeLeaveConf(true);
    ASSERT_EQ(2u, g.asked.size());
    EXPECT_EQ(L"0:" + conftest::English(L"STRING_WB_SAVE_FAIL"), g.asked[1]);
}

TEST_F(WbSave, TheProposedNameIsTheTabsWithoutItsEndingAndSafe)
{
    struct TCase
    {
        const wchar_t* pszTab;
        const wchar_t* pszProposed;
    };
    // The ending goes first, then what a file name may not hold: "..\..\Windows\evil.exe" loses
    // ".exe", then the dots and backslashes, leaving "Windowsevil". "..." becomes ".." and then
    // nothing, so it falls back to "whiteboard", as the device name "CON" does.
    for (const TCase& c : {TCase{L"plan.final", L"plan.png"}, TCase{L"notes", L"notes.png"},
                           TCase{L"..\\..\\Windows\\evil.exe", L"Windowsevil.png"}, TCase{L"C:\\x.txt", L"Cx.png"},
                           TCase{L"CON", L"whiteboard.png"}, TCase{L"...", L"whiteboard.png"},
                           TCase{L"a\tb/c", L"abc.png"}, TCase{L"", L"whiteboard.png"}})
    {
        g.strTabName = c.pszTab;
        // The dialog is cancelled, so nothing is saved and the result is 0, but the proposed name
        // has been recorded by then.
        g.bFileChosen = false;
        EXPECT_EQ(0, SaveWbTabWithDialog(L"tab-1")) << c.pszTab;
        EXPECT_EQ(std::wstring(c.pszProposed), g.strProposed) << c.pszTab;
    }
}

TEST_F(WbSave, QuittingAPointToPointDataConferenceAsksToEndButQuits)
{
    conf.bMConf = 0;
    conf.bP2P = 1;
    // Nothing is unsaved after the reset in SetUp, so a plain confirmation of type 2 comes instead
    // of the saving question.
    g.answers = {MSGBOX_RESULT_OK};
    ConfirmLeaveWbConf(false);
    ASSERT_EQ(1u, g.asked.size());
    EXPECT_EQ(L"2:" + conftest::English(L"STRING_WB_END_CONFIRM"), g.asked[0]);
    // Autosave is switched off before the leaving itself. Although the text asks about ending, the
    // call made is the quit, with reason 1.
    EXPECT_EQ((std::vector<std::string>{"autosave off", "quit dcs-1 1"}), g.calls);

    // A multipoint participant is asked to quit; the chairman's end ends it.
    conf.bMConf = 1;
    conf.bP2P = 0;
    g = TPlay();
    g.answers = {MSGBOX_RESULT_OK};
    ConfirmLeaveWbConf(true);
    EXPECT_EQ((std::vector<std::string>{"autosave off", "end dcs-1"}), g.calls);
    g = TPlay();
    g.answers = {MSGBOX_RESULT_CANCEL};
    ConfirmLeaveWbConf(false);
    EXPECT_EQ(L"2:" + conftest::English(L"STRING_WB_CONFIRM_QUIT_CONF"), g.asked.at(0));
    // After a cancel not even autosave is touched.
    EXPECT_TRUE(g.calls.empty());
}
