// The conference parameters dialog as a real window: the custom capacity,
// H.265, the switches, the record it stores on OK, the name checks, the
// encryption a record keeps, and the older platform's layout.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CheckBoxUI.h"
#include "ComboUI.h"
#include "callmeeting/CallMeetingParametersDlg.h"
#include "callmeeting/tests/CallMeetingTestHost.h"
#include "chatgroup/tests/ChatGroupTestKit.h"

using namespace LumoraCore;
using namespace CallMeetingTest;

namespace
{
// Answers the dialog's questions about platform and rights from plain fields, so a test changes a
// field before Open to get another layout. The defaults are the newer platform with both rights.
// Tips are collected instead of shown, which lets a test compare the whole list.
class CParamsHost : public IParametersHost
{
public:
    bool IsLoginV4() override { return bV4; }
    bool HasPortConfRight() override { return bPort; }
    bool HasCloudRecordRight() override { return bCloud; }
    HWND GetMainWnd() override { return hMain; }
    void ShowTip(const std::wstring& strText, HWND) override { tips.push_back(strText); }
    bool bV4 = false, bPort = true, bCloud = true;
    HWND hMain = nullptr;
    std::vector<std::wstring> tips;
};

// CallMeetingFixture's constructor has already reset the logic and given it a host when SetUp
// runs, and its destructor takes that host away after TearDown. The host set in SetUp is a second
// one, for the dialog.
class CallMeetingParametersTest : public ::testing::Test, public CallMeetingFixture
{
protected:
    void SetUp() override
    {
        cgkit::UseEnglishTexts();
        // A failed ASSERT here skips the test body but not TearDown, which must therefore cope
        // with a dialog that was not created.
        ASSERT_NE(nullptr, m_main.Create(300, 300));
        m_host.hMain = m_main.m_hWnd;
        CCallMeetingParametersDlg::SetHost(&m_host);
        CCallMeetingLogic::Instance().ForgetRoomTypes();
    }
    void TearDown() override
    {
        // A test may have destroyed the dialog itself, as the encryption test does after each
        // round, so the handle is checked before use.
        if (m_hWnd && IsWindow(m_hWnd))
            DestroyWindow(m_hWnd);
        // Messages still queued by the destroyed window are handled while the dialog's host is
        // set. The host pointer is cleared only afterwards, since m_host goes away with the
        // fixture.
        cgkit::Pump(20);
        CCallMeetingParametersDlg::SetHost(nullptr);
        m_main.Destroy();
    }
    // The current record as a test sets it, then the dialog loaded from it and shown.
    CCallMeetingParametersDlg* Open(void (*edit)(TConfTemplateInfo&) = nullptr,
                                    const TV4ConfSettings* pV4 = nullptr)
    {
        std::unique_ptr<TConfTemplateInfo> t(new TConfTemplateInfo);
        // Starting from the current record means an edit callback names only the fields its test
        // cares about. A second Open in one test begins with what the previous dialog stored,
        // apart from the name, rate and resolution set here.
        CCallMeetingLogic::Instance().GetCurTemplate(*t);
        strcpy(t->achName, "Weekly");
        t->nBitRate = 1024;
        t->nResolution = 17;
        // The callback runs after the basic values, so it can override them too.
        if (edit)
            edit(*t);
        CCallMeetingLogic::Instance().SetCurTemplate(*t, 0);
        auto* p = new CCallMeetingParametersDlg();
        // The older platform's settings go in before the window is created, while a record is
        // loaded after it. With settings given, the record is not loaded into the dialog at all.
        if (pV4)
            p->SetV4Settings(*pV4);
        m_hWnd = p->Create(m_main.m_hWnd, L"CCallMeetingParametersDlg", 0x80CC0000, WS_EX_WINDOWEDGE);
        // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
        // function that returns a pointer.
        EXPECT_NE(nullptr, m_hWnd);
        if (!pV4)
            p->LoadCurTemplate();
        p->ShowParameters();
        cgkit::Pump(50);
        return p;
    }
    // The name must be one in the dialog's layout, since callers use the result without a null
    // check. Box and Check also cast without checking, so the control must be of that kind.
    static CControlUI* C(CCallMeetingParametersDlg* p, const wchar_t* n)
    {
        return p->GetPaintManagerPtr()->FindControl(n);
    }
    static CComboUI* Box(CCallMeetingParametersDlg* p, const wchar_t* n) { return static_cast<CComboUI*>(C(p, n)); }
    static CCheckBoxUI* Check(CCallMeetingParametersDlg* p, const wchar_t* n)
    {
        return static_cast<CCheckBoxUI*>(C(p, n));
    }
    static std::wstring Text(CCallMeetingParametersDlg* p, const wchar_t* n) { return C(p, n)->GetText().GetData(); }
    // A reference to the logic's own record, not a copy: read it after OnOk to see what was
    // stored.
    static const TConfTemplateInfo& Stored() { return CCallMeetingLogic::Instance().CurTemplate(); }
    cgkit::CHostWindow m_main;
    CParamsHost m_host;
    HWND m_hWnd = nullptr;
};
}  // namespace

TEST(CustomCapacityRate, ReadsTheLeadingNumberWithinItsBoundsInStepsOf64)
{
    // Rates round up to the next multiple of 64, not to the nearest: 65 gives 128, and 300 is 4.7
    // steps, so 5 x 64 = 320. The result stays within 64 to 8192. Text without a leading number
    // gives the lower bound, and a number too long for 64 bits must give the upper one instead of
    // wrapping.
    const struct
    {
        const wchar_t* text;
        int rate;
    } cases[] = {{L"1000", 1024}, {L"9000Kbps", 8192}, {L"fast", 64}, {L"0", 64},   {L"64Kbps", 64},
                 {L"65", 128},    {L"300kbps", 320}, {L"8192", 8192}, {L"99999999999999999999", 8192}};
    for (const auto& c : cases)
        EXPECT_EQ(c.rate, CustomCapacityRate(c.text)) << c.text;
}

TEST_F(CallMeetingParametersTest, ATypedCapacityIsNormalisedAndAnItemClearsTheCustomFlag)
{
    CCallMeetingParametersDlg* p = Open();
    EXPECT_TRUE(IsWindowVisible(m_hWnd));
    EXPECT_FALSE(IsWindowEnabled(m_main.m_hWnd)) << "the owner waits while the dialog shows";
    const struct
    {
        const wchar_t* typed;
        const wchar_t* shown;
    } cases[] = {{L"1000", L"1024Kbps"}, {L"9000Kbps", L"8192Kbps"}, {L"no digits", L"64Kbps"}};
    for (const auto& c : cases)
    {
        // SetText only changes the field. The rounding happens in OnCapacityLeft, called here by
        // hand in place of the field losing the focus.
        C(p, L"MediaCapacity")->SetText(c.typed);
        p->OnCapacityLeft();
        EXPECT_EQ(c.shown, Text(p, L"MediaCapacity")) << c.typed;
        // Even text without digits counts as a custom rate, although it is replaced by the lowest
        // one.
        EXPECT_EQ(1, p->Record().bCustomRate);
    }
    // An item's own text typed back is no custom rate.
    Box(p, L"MediaCapacity")->SelectItem(1);
    // The flag is still 1 from the loop, so this shows that choosing an item clears it.
    p->OnCapacitySelected();
    EXPECT_EQ(0, p->Record().bCustomRate);
    C(p, L"MediaCapacity")->SetText(cgkit::English(L"STRING_MEDIA_CAPACITY_2M_1080P").c_str());
    p->OnCapacityLeft();
    EXPECT_EQ(0, p->Record().bCustomRate);

    C(p, L"MediaCapacity")->SetText(L"1000");
    p->OnCapacityLeft();
    ASSERT_TRUE(p->OnOk());
    EXPECT_EQ(1024, Stored().nBitRate);
    // An index of -1 goes with a custom rate, which belongs to no item of the list; the rate
    // itself is stored in nBitRate.
    EXPECT_EQ(-1, Stored().nMediaCapacityIndex);
    EXPECT_FALSE(IsWindowVisible(m_hWnd)) << "OK hides";
    EXPECT_TRUE(IsWindowEnabled(m_main.m_hWnd));
}

TEST_F(CallMeetingParametersTest, H265ItemsStoreTheirRateResolutionAndFormat)
{
    // Open takes a plain function pointer, so the lambda must not capture anything.
    CCallMeetingParametersDlg* p = Open([](TConfTemplateInfo& t) {
        t.bPortConf = 1;
        t.nVideoFormat = 4;
    });
    // The list has four items without H.265 and five with it, so an index means something
    // different in each table.
    EXPECT_EQ(4, Box(p, L"MediaCapacity")->GetCount());
    EXPECT_EQ(cgkit::English(L"STRING_MEDIA_CAPACITY_1M_720P"), Text(p, L"MediaCapacity")) << "the default record";
    // The switches keep their state in the tag: 1 is on, 0 is off.
    EXPECT_EQ(1u, C(p, L"BtnPortConfOn")->GetTag());
    Check(p, L"CkH265")->SetCheck(true);
    p->OnH265Click();
    EXPECT_EQ(5, Box(p, L"MediaCapacity")->GetCount());
    // Changing the table selects a fixed item of the new one: index 1 here, and index 2 when H.265
    // is unchecked further down.
    EXPECT_EQ(1, Box(p, L"MediaCapacity")->GetCurSel());
    EXPECT_EQ(0u, C(p, L"BtnPortConfOn")->GetTag()) << "H.265 switches port conference off";
    // The link works one way only: H.265 turns port conference off, but turning that on again
    // leaves the H.265 box checked.
    p->FlipSwitch(C(p, L"BtnPortConfOn"));
    EXPECT_TRUE(Check(p, L"CkH265")->GetCheck()) << "port conference on again leaves H.265";
    Box(p, L"MediaCapacity")->SelectItem(4);
    ASSERT_TRUE(p->OnOk());
    // Index 4 is the last item of the H.265 table. One choice sets rate, resolution and format
    // together: 4096, 51 and 6.
    EXPECT_EQ(4096, Stored().nBitRate);
    EXPECT_EQ(51, Stored().nResolution);
    EXPECT_EQ(6, Stored().nVideoFormat);

    // Loaded again, the H.265 item shows; unchecked before OK, the other table and format 4.
    p->LoadCurTemplate();
    // The dialog was hidden by OK and is not shown again; loading and storing work on the hidden
    // window just the same.
    EXPECT_TRUE(Check(p, L"CkH265")->GetCheck());
    EXPECT_EQ(4, Box(p, L"MediaCapacity")->GetCurSel());
    Check(p, L"CkH265")->SetCheck(false);
    p->OnH265Click();
    EXPECT_EQ(2, Box(p, L"MediaCapacity")->GetCurSel());
    ASSERT_TRUE(p->OnOk());
    // These values come from item 2 of the other table, so nothing of the 4096 and 51 stored
    // before is left.
    EXPECT_EQ(1024, Stored().nBitRate);
    EXPECT_EQ(17, Stored().nResolution);
    EXPECT_EQ(4, Stored().nVideoFormat);
}

TEST_F(CallMeetingParametersTest, TheSwitchesAndBoxesGoIntoTheStoredRecord)
{
    CCallMeetingParametersDlg* p = Open([](TConfTemplateInfo& t) {
        t.bCloudRecord = 1;
        t.bPublishVod = 1;
        t.bStrongAuth = 1;
        t.nDataConf = 2;
        t.nVisibility = 2;
    });
    cgkit::SaveShot(m_hWnd, L"callmeetingparams");
    EXPECT_TRUE(C(p, L"CkReleaseVOD")->IsVisible());
    EXPECT_TRUE(Check(p, L"CkReleaseVOD")->GetCheck());
    // The strong authentication box is loaded from the record although it is hidden. Its checked
    // state does not reach the stored record, as the check for 0 below shows.
    EXPECT_TRUE(Check(p, L"CkForceCertification")->GetCheck());
    EXPECT_FALSE(C(p, L"CkForceCertification")->IsVisible());
    // The box index is one less than the record's value: 2 loads as index 1, and index 0 chosen
    // below is stored as 1.
    EXPECT_EQ(1, Box(p, L"CombDataOper")->GetCurSel());
    // Each call toggles cloud recording. Two calls bring it back on, but the publishing box
    // cleared by the first stays cleared, so the record ends with bCloudRecord 1 and bPublishVod
    // 0.
    p->OnCloudClick();
    EXPECT_FALSE(C(p, L"CkReleaseVOD")->IsVisible()) << "cloud off hides publishing";
    EXPECT_FALSE(Check(p, L"CkReleaseVOD")->GetCheck());
    p->OnCloudClick();
    EXPECT_TRUE(C(p, L"CkReleaseVOD")->IsVisible());
    EXPECT_FALSE(Check(p, L"CkReleaseVOD")->GetCheck()) << "shown again unchecked";
    // One flip each: nVisibility goes from 2 to 1, and bDiscuss and bNoDisturb end as 1.
    // BtnPublicRoomOn is the switch behind bNoDisturb.
    for (const wchar_t* n : {L"BtnDiscussOn", L"BtnMeetVisibleOn", L"BtnPublicRoomOn"})
        p->FlipSwitch(C(p, n));
    Box(p, L"CombShare")->SelectItem(1);
    Box(p, L"CombDataOper")->SelectItem(0);
    C(p, L"EditInputEncry")->SetText(L"5517");
    ASSERT_TRUE(p->OnOk());
    const TConfTemplateInfo& t = Stored();
    EXPECT_EQ(1, t.bDiscuss);
    EXPECT_EQ(1, t.nVisibility) << "visible switched off";
    EXPECT_EQ(1, t.bNoDisturb);
    EXPECT_EQ(1, t.bCloudRecord);
    EXPECT_EQ(0, t.bPublishVod);
    // CombShare is stored as its index, without the offset of one that CombDataOper has.
    EXPECT_EQ(1, t.nShareMode);
    EXPECT_EQ(1, t.nDataConf);
    EXPECT_EQ(0, t.bStrongAuth) << "strong authentication is always stored 0";
    EXPECT_STREQ("5517", t.achPassword);
    EXPECT_STREQ("Weekly", t.achName);
}

TEST_F(CallMeetingParametersTest, AnEmptyOrBadlyBoundedNameTipsAndStays)
{
    CCallMeetingParametersDlg* p = Open();
    const struct
    {
        const wchar_t* name;
        const wchar_t* key;
    } cases[] = {{L"   ", L"STRING_ENTER_TEMPLATE_NAME"},
                 {L"_x", L"STRING_CONFNAME_HEAD_TAIL_FILTER"},
                 {L"x@", L"STRING_CONFNAME_HEAD_TAIL_FILTER"}};
    for (const auto& c : cases)
    {
        // Cleared for each case, so that the comparison below also proves that exactly one tip was
        // given.
        m_host.tips.clear();
        C(p, L"EditConfTemplate")->SetText(c.name);
        EXPECT_FALSE(p->OnOk()) << c.name;
        EXPECT_EQ(std::vector<std::wstring>{cgkit::English(c.key)}, m_host.tips) << c.name;
        EXPECT_TRUE(IsWindowVisible(m_hWnd));
        EXPECT_STREQ("Weekly", Stored().achName);
    }
    // Saving as a template runs the same checks: nothing is asked of the call-meeting dialog.
    p->SaveAsTemplate();
    // The field still holds x@ from the last case, so saving as a template ends at the name check.
    EXPECT_TRUE(IsWindowVisible(m_hWnd));
    // Blanks around a name are cut before it is checked and stored, so this one passes as Daily.
    C(p, L"EditConfTemplate")->SetText(L"  Daily ");
    EXPECT_TRUE(p->OnOk());
    EXPECT_STREQ("Daily", Stored().achName);
}

// A record the box cannot show keeps its encryption unless the user picks one.
TEST_F(CallMeetingParametersTest, AnEncryptionTheBoxCannotShowIsKeptUnlessChanged)
{
    const struct
    {
        // The box has an item for 0 and one for 2. Other stored values, such as 4, load as index
        // 0, yet must come back as 4 when the box is left alone. A pick wins over the stored
        // value: 4 with item 1 picked gives 2.
        int stored, pick, expected;  // pick -1: the box left as loaded
    } cases[] = {{4, -1, 4}, {1, -1, 1}, {5, -1, 5}, {4, 1, 2}, {2, -1, 2}, {2, 0, 0}, {0, 1, 2}};
    for (const auto& c : cases)
    {
        // Static, because a lambda without captures can read a static variable but not the loop's
        // local one.
        static int s_nStored;
        s_nStored = c.stored;
        CCallMeetingParametersDlg* p = Open([](TConfTemplateInfo& t) { t.nEncryption = s_nStored; });
        EXPECT_EQ(c.stored == 2 ? 1 : 0, Box(p, L"CmbEncryptMode")->GetCurSel());
        if (c.pick >= 0)
            Box(p, L"CmbEncryptMode")->SelectItem(c.pick);
        ASSERT_TRUE(p->OnOk());
        EXPECT_EQ(c.expected, Stored().nEncryption) << c.stored << " " << c.pick;
        // Open overwrites m_hWnd in the next round, so each dialog is destroyed here; TearDown
        // would only reach the last one.
        DestroyWindow(m_hWnd);
        cgkit::Pump(10);
    }
}

TEST_F(CallMeetingParametersTest, WithoutTheRightsPortConferenceAndCloudRecordingAreHidden)
{
    m_host.bPort = false;
    m_host.bCloud = false;
    CCallMeetingParametersDlg* p = Open();
    EXPECT_FALSE(C(p, L"PortConfHLay")->IsVisible());
    EXPECT_FALSE(C(p, L"CloudVideoHLay")->IsVisible());
    // Saving as a template depends on neither right, so its button stays.
    EXPECT_TRUE(C(p, L"BtnSaveTemplate")->IsVisible());
    EXPECT_FALSE(C(p, L"V4Layout")->IsVisible());
    // Closing only hides the window.
    SendMessageW(m_hWnd, WM_CLOSE, 0, 0);
    cgkit::Pump(20);
    // The window survives WM_CLOSE and gives the owner back its input, the same end state as after
    // OK.
    EXPECT_TRUE(IsWindow(m_hWnd));
    EXPECT_FALSE(IsWindowVisible(m_hWnd));
    EXPECT_TRUE(IsWindowEnabled(m_main.m_hWnd));
}

TEST_F(CallMeetingParametersTest, TheOlderLayoutShowsTheSettingsAndHandsThemBack)
{
    m_host.bV4 = true;
    TV4ConfSettings s;
    s.strName = L"Review";
    s.strTemplate = L"Tpl";
    s.strConfNumber = L"7100";
    // This rate is no item of the list. It is shown unchanged until OnV4RateLeft rounds it up to a
    // multiple of 64, which makes 320.
    s.strRate = L"300Kbps";
    s.strDuration = (L"2" + cgkit::English(L"STRING_HOUR")).c_str();
    // The localised word for none stands for no password. It loads as an empty field and is handed
    // back as empty text, not as the word.
    s.strPassword = cgkit::English(L"STRING_NONE").c_str();
    s.strVideoFormat = cgkit::English(L"STRING_VIDEO_PREF_SEL_H261").c_str();
    s.strResolution = L"352x288";
    s.strAudioFormat = cgkit::English(L"STRING_ADUIO_PREF_SEL_G722").c_str();
    s.strMcuAddr = L"10.1.1.1";
    s.bDiscuss = 1;
    // No edit callback: the dialog is filled from the settings, not from the record.
    CCallMeetingParametersDlg* p = Open(nullptr, &s);
    cgkit::SaveShot(m_hWnd, L"callmeetingparams-v4");
    EXPECT_TRUE(C(p, L"V4Layout")->IsVisible());
    EXPECT_FALSE(C(p, L"V5Layout")->IsVisible());
    EXPECT_FALSE(C(p, L"BtnSaveTemplate")->IsVisible());
    EXPECT_EQ(L"", Text(p, L"V4EditInputEncry")) << "the \"Null\" password shows empty";
    EXPECT_EQ(L"300Kbps", Text(p, L"V4CombCallRate")) << "an unknown rate as typed";
    EXPECT_EQ(1, Box(p, L"V4CombConfTime")->GetCurSel());
    EXPECT_EQ(3, Box(p, L"V4CombVideoFormat")->GetCurSel());
    EXPECT_EQ(2, Box(p, L"V4CombVideoResolution")->GetCount()) << "H.261's two";
    EXPECT_EQ(1, Box(p, L"V4CombVideoResolution")->GetCurSel());
    EXPECT_EQ(3, Box(p, L"V4CombAudioFormat")->GetCurSel());
    EXPECT_EQ(1u, C(p, L"V4BtnDiscussOn")->GetTag());
    EXPECT_FALSE(C(p, L"V4BtnVMPOn")->IsVisible());
    p->OnV4RateLeft();
    EXPECT_EQ(L"320Kbps", Text(p, L"V4CombCallRate"));
    Box(p, L"V4CombVideoFormat")->SelectItem(0);
    p->OnV4FormatSelected();
    // A new video format replaces the resolution list and selects its first item. That item is
    // again 352x288, as the settings handed back show.
    EXPECT_EQ(4, Box(p, L"V4CombVideoResolution")->GetCount());
    EXPECT_EQ(0, Box(p, L"V4CombVideoResolution")->GetCurSel());
    ASSERT_TRUE(p->OnOk());
    const TV4ConfSettings got = CCallMeetingLogic::Instance().GetV4Settings();
    // The casts turn the UI strings into std::wstring, so the texts are compared and not their
    // addresses.
    EXPECT_EQ(std::wstring(L"Review"), static_cast<const wchar_t*>(got.strName));
    EXPECT_EQ(std::wstring(L"320Kbps"), static_cast<const wchar_t*>(got.strRate));
    EXPECT_EQ(std::wstring(L"352x288"), static_cast<const wchar_t*>(got.strResolution));
    EXPECT_EQ(std::wstring(L"10.1.1.1"), static_cast<const wchar_t*>(got.strMcuAddr));
    EXPECT_EQ(std::wstring(L""), static_cast<const wchar_t*>(got.strPassword));
    EXPECT_EQ(1, got.bDiscuss);
    EXPECT_FALSE(IsWindowVisible(m_hWnd));
}
