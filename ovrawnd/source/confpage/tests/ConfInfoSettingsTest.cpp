// The chairman's conference settings dialog driven as a user drives it, with the product's layout, over the
// member model and a conference module of the test's own that records what reaches it.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "ButtonUI.h"
#include "CheckBoxUI.h"
#include "ComboUI.h"
#include "EditUI.h"
#include "MainFrameTestSupport.h"
#include "PaintManagerUI.h"
#include "ZqvMtDcsTypes.h"
#include "conference/ConfTime.h"
#include "conference/tests/ConfTestKit.h"
#include "confdlg/tests/FakeMonitor.h"
#include "confdlg/tests/WindowShot.h"
#include "confpage/ConfInfoSetDlg.h"
#include "video/tests/FakeWhiteBoard.h"

using namespace LumoraCore;

namespace {

using conftest::CentreOf;
using conftest::ClickAt;

// The conference module's settings calls, the password by its length only.
class CSettingsConf : public conftest::CFakeConf
{
public:
    // Empty means a conference without a password; IsConfNeedPwd derives its answer from this, so
    // a test sets only the text.
    std::string strPassword;
    int IsConfNeedPwd() override { return strPassword.empty() ? 0 : 1; }
    uint32_t ProlongConfTime(uint16_t w) override { return Add("Prolong " + std::to_string(w)); }
    uint32_t UpdateConfPWD(int bUse, const char* psz) override
    {
        // A null pointer is recorded as "?", which keeps it apart from an empty password.
        return Add("Pwd " + std::to_string(bUse) + " " + std::string(psz ? psz : "?"));
    }
    uint32_t UpdateConfName(const char* psz) override { return Add("Name " + std::string(psz ? psz : "?")); }
    uint32_t UpdateConfDualType(uint32_t dw) override { return Add("Dual " + std::to_string(dw)); }

private:
    // Records the calls in the order they come, so one comparison of CallList checks the values,
    // the order and that nothing else was sent. Returning 0 lets the dialog go on as after a
    // success.
    uint32_t Add(const std::string& s)
    {
        calls.push_back(s);
        return 0;
    }
};

class CSettingsWhiteBoard : public conftest::CFakeWhiteBoard
{
public:
    tagTDCSConfInfo_Api tInfo = {};
    std::vector<tagTDCSConfInfo_Api> sent;
    tagTDCSConfInfo_Api* GetDcsConfInfo() override { return &tInfo; }
    uint32_t SetDcsConfInfoReq(const void* p) override
    {
        // Copied because the request belongs to the caller, and the tests read it after the dialog
        // has closed.
        sent.push_back(*static_cast<const tagTDCSConfInfo_Api*>(p));
        return 0;
    }
};

// The environment takes plain function pointers, which cannot carry a fixture with them, so the
// whiteboard and the clock are reached through these globals.
CSettingsWhiteBoard* g_pWb = nullptr;
time_t g_tNow = 0;
IMtcWhiteBoard* TestWhiteBoard() { return g_pWb; }
time_t TestServerTime() { return g_tNow; }
const TConfInfoSetEnv kTestEnv = {&TestWhiteBoard, &TestServerTime};

class ConfInfoSettings : public conftest::ConfFixture
{
protected:
    void SetUp() override
    {
        conftest::ConfFixture::SetUp();
        // The settings module in place of the fixture's own.
        SetConfModules(&settings, &contact, &config, &chat);
        UseProductResources();
        // The conference texts in the server's zone, UTC+8, whatever this machine's.
        m_tZone = {};
        // Bias is in minutes with UTC = local time + Bias, so 10:00 in the conference is 02:00
        // UTC.
        m_tZone.Bias = -480;
        // The address of a fixture member is handed over, so TearDown has to take it back before
        // the fixture is destroyed.
        SetConfTimeZone(&m_tZone);
        g_pWb = &wb;
        CConfInfoSetDlg::SetEnvForTest(&kTestEnv);
        settings.bMConf = 1;
        settings.bChair = 1;
        settings.tSelf = conftest::Mt(1, 1, L"demo1", L"8001");
        settings.tChair = settings.tSelf;
        tagTMtConfInfo_Api& t = settings.tInfo;
        t.wYear = 2026;
        t.byMonth = 3;
        t.byDay = 10;
        t.byHour = 10;
        t.wDuration = 90;
        strcpy(t.achConfName, "Weekly review");
        // Ten minutes after the start: the conference ends at 11:30, 80 minutes from now.
        g_tNow = ConfTimeUtc(t, 10);
        // A known starting value: the first test switches it off and expects 0 after OK.
        config.bRecallDial = 1;
        pCtrl = CConfCtrlLogic::Instance();
    }
    void TearDown() override
    {
        // Several message boxes may be open after a failed test; each one destroyed lets the next
        // search find another.
        while (HWND hTip = FindOwnWindow(L"CMessageBoxDlg", false))
            DestroyWindow(hTip);
        // Reached with a live window when a test stopped early or left the dialog open. Left alone
        // it would be found by the next test.
        if (HWND h = pCtrl ? pCtrl->GetConfInfoSetWnd() : nullptr)
            if (IsWindow(h))
                DestroyWindow(h);
        // The messages of the closing windows are handled while the test's clock, zone and
        // whiteboard are still in place; only then are these withdrawn.
        PumpFor(30);
        CConfInfoSetDlg::SetEnvForTest(nullptr);
        SetConfTimeZone(nullptr);
        g_pWb = nullptr;
        conftest::ConfFixture::TearDown();
    }
    void Open()
    {
        pDlg = CConfInfoSetDlg::Open(nullptr);
        ASSERT_NE(nullptr, pDlg);
        h = pDlg->GetHWND();
        // Visibility alone is not enough. Clicks are aimed at a control's position, and the right
        // edge of BtnOK is above 0 only once the layout has been done.
        ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(h) && Find(L"BtnOK")->GetPos().right > 0; }, 5000));
        PumpFor(50);
    }
    CControlUI* Find(const wchar_t* psz) { return pDlg->GetPaintManagerPtr()->FindControl(psz); }
    std::wstring Text(const wchar_t* psz) { return Find(psz)->GetText().GetData(); }
    void Click(const wchar_t* psz)
    {
        ClickAt(h, CentreOf(Find(psz)));
        PumpFor(80);
    }
    // The notice is sent by hand so that the dialog's check of typed text runs without real key
    // strokes. The text replaces the whole entry, it is not added to it.
    void Type(const wchar_t* pszEdit, const wchar_t* pszText)
    {
        Find(pszEdit)->SetText(pszText);
        pDlg->GetPaintManagerPtr()->SendNotify(Find(pszEdit), L"textchanged");
    }
    // Both are needed: the window is gone and the control logic has dropped its handle, without
    // which a second Open in the same test could meet the old one.
    bool Closed() { return !IsWindow(h) && pCtrl->GetConfInfoSetWnd() == nullptr; }

    CSettingsConf settings;
    CSettingsWhiteBoard wb;
    TIME_ZONE_INFORMATION m_tZone;
    CConfCtrlLogic* pCtrl = nullptr;
    CConfInfoSetDlg* pDlg = nullptr;
    HWND h = nullptr;
};

TEST_F(ConfInfoSettings, OpensWithTheConferenceAndAppliesRenameAndExtensionOnOk)
{
    settings.strPassword = "2468";
    Open();
    KeepWindowShot(h, L"conf-info-set");
    EXPECT_EQ(h, pCtrl->GetConfInfoSetWnd());
    EXPECT_EQ(L"Weekly review", Text(L"EditConfName"));
    EXPECT_EQ(L"11:30", Text(L"TxConfEndTime"));
    EXPECT_EQ(L"1 hours 20 minutes", Text(L"TxConfRemindTime"));
    auto* pExtend = dynamic_cast<CComboUI*>(Find(L"ComboExtendTime"));
    ASSERT_NE(nullptr, pExtend);
    ASSERT_EQ(6, pExtend->GetCount());
    EXPECT_EQ(EnglishText(L"STRING_DONOT_EXTEND"), Text(L"ComboExtendTime"));
    EXPECT_TRUE(pExtend->IsEnabled());
    // The kept password stands in the edit; the dialog never learns it.
    EXPECT_TRUE(Find(L"EditPwd")->IsVisible());
    EXPECT_EQ(L"******", Text(L"EditPwd"));
    EXPECT_TRUE(dynamic_cast<CCheckBoxUI*>(Find(L"ckEveryone"))->GetCheck());
    EXPECT_FALSE(Find(L"dataopersettings")->IsVisible()) << "outside a data conference";
    EXPECT_EQ(1u, Find(L"BtnRecallTel")->GetTag());

    // A second opening raises this one.
    EXPECT_EQ(pDlg, CConfInfoSetDlg::Open(nullptr));

    // The outer blanks are expected to be trimmed. The hyphen may stay because it is inside the
    // name; at either end it would be refused, as the next test shows.
    Find(L"EditConfName")->SetText(L"  Weekly-review 2 ");
    // Item 2 extends by 60 minutes. Item 5 gives 180 in the next test, so the minutes are not
    // simply 30 times the index.
    pExtend->SelectItem(2);
    Click(L"ckOnlySpeaker");
    Click(L"BtnRecallTel");
    Click(L"BtnOK");
    ASSERT_TRUE(PumpUntil([&] { return Closed(); }, 3000));
    // There is no "Pwd" entry although the edit showed six asterisks: that text must never be sent
    // as a password.
    EXPECT_EQ("Name Weekly-review 2; Prolong 60; Dual 0; ", settings.CallList());
    EXPECT_EQ(0, config.bRecallDial);
    EXPECT_TRUE(wb.sent.empty());
}

TEST_F(ConfInfoSettings, OkRefusesWhatTheConferenceCannotTake)
{
    settings.strPassword = "2468";
    Open();
    // The first six rows each break one rule and leave the rest valid, so the refusal can come
    // from that rule alone. The last two pass, one with a new password of digits and one with the
    // asterisks of the kept one.
    struct
    {
        const wchar_t* pszName;
        int nExtend;
        const wchar_t* pszPwd;
        const wchar_t* pszRefusal;
    } const cases[] = {
        {L"   ", 0, L"******", L"STRING_ENTER_CONF_NAME"},
        {L"-weekly", 0, L"******", L"STRING_CONFNAME_HEAD_TAIL_FILTER"},
        {L"weekly@", 0, L"******", L"STRING_CONFNAME_HEAD_TAIL_FILTER"},
        {L"week.", 0, L"******", L"STRING_CONFNAME_HEAD_TAIL_FILTER"},
        {L"week-ly", 0, L"12a4", L"STRING_CONF_PSW_ONLY_NUM"},
        {L"week-ly", 1, L"", L"STRING_ENTER_PSW_CLICK_OK"},
        {L"week-ly", 5, L"1234", nullptr},
        {L"week-ly", 0, L"******", nullptr},
    };
    auto* pExtend = dynamic_cast<CComboUI*>(Find(L"ComboExtendTime"));
    for (const auto& c : cases)
    {
        // Copying the characters one by one is enough here, as the names in the table are plain
        // ASCII.
        SCOPED_TRACE(testing::Message() << "name '" << std::string(c.pszName, c.pszName + wcslen(c.pszName)) << "'");
        Find(L"EditConfName")->SetText(c.pszName);
        Find(L"EditPwd")->SetText(c.pszPwd);
        pExtend->SelectItem(c.nExtend);
        // Starts at -1 so that an accepted case must really write the value, even when the
        // expected result is 0.
        int nMinutes = -1;
        const std::wstring strGot = pDlg->CheckEntries(&nMinutes, nullptr);
        EXPECT_EQ(c.pszRefusal ? EnglishText(c.pszRefusal) : std::wstring(), strGot);
        // Minutes are compared for accepted entries only: item 5 must give 180 and item 0 none.
        if (!c.pszRefusal)
            EXPECT_EQ(c.nExtend == 5 ? 180 : 0, nMinutes);
    }
    // Refused on OK: the tip shows, the dialog stays with what was typed and nothing is applied.
    Find(L"EditConfName")->SetText(L"_weekly");
    Click(L"BtnOK");
    EXPECT_TRUE(PumpUntil([&] { return FindOwnWindow(L"CMessageBoxDlg") != nullptr; }, 3000));
    EXPECT_TRUE(IsWindow(h));
    EXPECT_EQ(L"_weekly", Text(L"EditConfName"));
    EXPECT_EQ("", settings.CallList());
}

TEST_F(ConfInfoSettings, TheKeptPasswordIsNotSentAndSwitchingItOffRemovesIt)
{
    settings.strPassword = "2468";
    Open();
    // Entering the edit empties the stand-in; leaving it empty puts it back.
    pDlg->GetPaintManagerPtr()->SendNotify(Find(L"EditPwd"), L"setfocus");
    EXPECT_EQ(L"", Text(L"EditPwd"));
    pDlg->GetPaintManagerPtr()->SendNotify(Find(L"EditPwd"), L"killfocus");
    EXPECT_EQ(L"******", Text(L"EditPwd"));
    Click(L"BtnOK");
    ASSERT_TRUE(PumpUntil([&] { return Closed(); }, 3000));
    // OK with nothing changed still closes the dialog, but no setting may reach the conference
    // module.
    EXPECT_EQ("", settings.CallList()) << "the name is the same and the password kept";

    Open();
    // The conference has a password, so the switch starts on and this click turns it off.
    Click(L"BtnPwdOn");
    EXPECT_FALSE(Find(L"EditPwd")->IsVisible());
    EXPECT_FALSE(Find(L"EditPwd")->IsEnabled());
    Click(L"BtnOK");
    ASSERT_TRUE(PumpUntil([&] { return Closed(); }, 3000));
    // The 0 stands for switching off, and the password after it is empty, hence the blank before
    // the semicolon.
    EXPECT_EQ("Pwd 0 ; ", settings.CallList());
}

TEST_F(ConfInfoSettings, ANewPasswordMustBeDigitsAndATypedLetterWarnsForFiveSeconds)
{
    Open();
    EXPECT_FALSE(Find(L"EditPwd")->IsVisible()) << "no password yet";
    Click(L"BtnPwdOn");
    ASSERT_TRUE(Find(L"EditPwd")->IsVisible());
    EXPECT_EQ(L"", Text(L"EditPwd"));
    Type(L"EditPwd", L"12x");
    EXPECT_TRUE(Find(L"LabPswTip")->IsVisible());
    Type(L"EditPwd", L"123");
    EXPECT_FALSE(Find(L"LabPswTip")->IsVisible());
    // A second wrong entry starts the warning afresh. It must still be there after 4 seconds and
    // be gone within the next 3, which brackets the five seconds without depending on exact
    // timing.
    Type(L"EditPwd", L"1234y");
    PumpFor(4000);
    EXPECT_TRUE(Find(L"LabPswTip")->IsVisible());
    EXPECT_TRUE(PumpUntil([&] { return !Find(L"LabPswTip")->IsVisible(); }, 3000));
    Type(L"EditPwd", L"1234");
    Click(L"BtnOK");
    ASSERT_TRUE(PumpUntil([&] { return Closed(); }, 3000));
    // Only the entry present at OK is sent; the earlier entries with letters leave no trace.
    EXPECT_EQ("Pwd 1 1234; ", settings.CallList());
}

TEST_F(ConfInfoSettings, AConferenceWithoutEndEndsManuallyAndCannotBeExtended)
{
    // A duration of 0 is how the conference information says that no end is set.
    settings.tInfo.wDuration = 0;
    Open();
    EXPECT_EQ(EnglishText(L"STRING_MANUAL_END"), Text(L"TxConfEndTime"));
    EXPECT_EQ(EnglishText(L"STRING_MANUAL_END"), Text(L"TxConfRemindTime"));
    EXPECT_FALSE(Find(L"ComboExtendTime")->IsEnabled());
}

TEST_F(ConfInfoSettings, TheTimesFollowTheClockAndAnotherDayShowsItsDate)
{
    // The clock now reads 10:10 on 9 March while the end is on the 10th, so the text must carry
    // the date.
    g_tNow -= 24 * 3600;
    Open();
    EXPECT_EQ(L"03-10 11:30", Text(L"TxConfEndTime"));
    // The timer refreshes both texts every second; a prolongation reaches the end time.
    g_tNow += 24 * 3600 + 50 * 60;
    settings.tInfo.wDuration = 150;
    EXPECT_TRUE(PumpUntil([&] { return Text(L"TxConfRemindTime") == L"1 hours 30 minutes"; }, 3000));
    EXPECT_EQ(L"12:30", Text(L"TxConfEndTime"));
    // At 11:30 exactly 60 minutes remain, and the text drops its minutes part.
    g_tNow += 30 * 60;
    EXPECT_TRUE(PumpUntil([&] { return Text(L"TxConfRemindTime") == L"1 hours"; }, 3000));
    // At 12:00 half an hour remains, and now the hours part is dropped.
    g_tNow += 30 * 60;
    EXPECT_TRUE(PumpUntil([&] { return Text(L"TxConfRemindTime") == L"30 minutes"; }, 3000));
}

TEST_F(ConfInfoSettings, InADataConferenceTheOperationModeGoesToTheWhiteboard)
{
    wb.bInDcs = 1;
    // The id is set only here and not in tInfo, so the id found in the request must have been
    // filled in by the dialog.
    wb.pszConfId = "dcs-8001";
    wb.tInfo.emConfMode = 1;
    wb.tInfo.emConfType = 3;
    Open();
    KeepWindowShot(h, L"conf-info-set-dcs");
    EXPECT_TRUE(Find(L"dataopersettings")->IsVisible());
    EXPECT_TRUE(dynamic_cast<CCheckBoxUI*>(Find(L"ckMgrCtrlOper"))->GetCheck());
    EXPECT_FALSE(dynamic_cast<CCheckBoxUI*>(Find(L"ckFreeOper"))->GetCheck());
    Click(L"ckFreeOper");
    Find(L"EditConfName")->SetText(L"Board day");
    Click(L"BtnOK");
    ASSERT_TRUE(PumpUntil([&] { return Closed(); }, 3000));
    ASSERT_EQ(1u, wb.sent.size());
    EXPECT_STREQ("dcs-8001", wb.sent[0].achConfE164);
    EXPECT_STREQ("Board day", wb.sent[0].achConfName);
    // The mode went from 1 to 2 with the click on ckFreeOper, while the type 3 must come back as
    // it was received.
    EXPECT_EQ(2, wb.sent[0].emConfMode);
    EXPECT_EQ(3, wb.sent[0].emConfType);
}

TEST_F(ConfInfoSettings, AMemberWhoIsNotTheChairGetsTheTipAndNoDialog)
{
    settings.bChair = 0;
    CConfInfoSetDlg* p = CConfInfoSetDlg::Open(nullptr);
    // The handle is taken before any messages are pumped, because the dialog may close itself
    // during the wait and p could then no longer be used. Open may also return null, which the
    // checks below accept.
    HWND hDlg = p ? p->GetHWND() : nullptr;
    EXPECT_TRUE(PumpUntil([&] { return FindOwnWindow(L"CMessageBoxDlg") != nullptr; }, 3000));
    EXPECT_TRUE(PumpUntil([&] { return !hDlg || !IsWindow(hDlg); }, 3000));
    EXPECT_EQ(nullptr, pCtrl->GetConfInfoSetWnd());
    EXPECT_EQ("", settings.CallList());
}

TEST_F(ConfInfoSettings, TheConferenceControlClosesItAndRefreshesTheEndTime)
{
    Open();
    settings.tInfo.wDuration = 120;
    // SendMessageW returns only after the dialog has handled the notice, so the text can be read
    // at once: 10:00 plus 120 minutes is 12:00.
    SendMessageW(h, WM_CONFCTRL_NOTIFY, CONFCTRL_FULL_UPDATE, 0);
    EXPECT_EQ(L"12:00", Text(L"TxConfEndTime"));
    EXPECT_TRUE(IsWindow(h));
    SendMessageW(h, WM_CONFCTRL_NOTIFY, CONFCTRL_CLOSE, 0);
    EXPECT_TRUE(PumpUntil([&] { return Closed(); }, 3000));
    // Closing from outside must not apply anything, unlike closing with OK.
    EXPECT_EQ("", settings.CallList());
}

}  // namespace
