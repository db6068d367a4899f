// The quit dialog, the time-change window and the device notices as windows.
#include <gtest/gtest.h>

#include "CheckBoxUI.h"
#include "ComboUI.h"
#include "OptionUI.h"
#include "SliderUI.h"
#include "FrameFixture.h"
#include "mainframe/QuitDlg.h"
#include "mainframe/SysTimeChangeDetectWnd.h"
#include "popup/LackOfDevDlg.h"
#include "popup/LocalCamCtrlDlg.h"
#include "popup/NewDevMsgDlg.h"
#include "setting/IniSettings.h"
#include "video/VideoCtrlLogic.h"

using namespace LumoraCore;

namespace {

// Sends the click notification straight to the window's paint manager, without mouse input. The
// ASSERT leaves only this helper: the calling test is marked failed but carries on.
void Click(CAppWindow& wnd, const wchar_t* pszName)
{
    CControlUI* p = wnd.GetPaintManagerPtr()->FindControl(pszName);
    ASSERT_NE(nullptr, p) << "no control " << std::string(pszName, pszName + wcslen(pszName));
    wnd.GetPaintManagerPtr()->SendNotify(p, L"click");
}

// Returns null both when no control has the name and when the control is of another type, so a
// wrong T looks like a missing control.
template <typename T>
T* Find(CAppWindow& wnd, const wchar_t* pszName)
{
    return dynamic_cast<T*>(wnd.GetPaintManagerPtr()->FindControl(pszName));
}

}  // namespace

// Each row seeds the stored mode and the reminder flag, opens the dialog, changes its controls and
// ends it with one button. For example, "minimise and don't remind" starts with no stored mode,
// picks CheckMin, ticks the box and presses OK, which must leave mode 1 and flag 0.
TEST_F(FrameEventsTest, QuitDialogStartsFromTheSettingsAndOnlyOkWritesThem)
{
    const struct
    {
        const char* pszName;
        int nModeBefore;   // -1: never written
        int nTipBefore;
        const wchar_t* pszPick;   // null: as it opened
        bool bNoTip;
        const wchar_t* pszEnd;
        bool bSelectsQuit;        // as it opened
        int nModeAfter;
        int nTipAfter;
    } cases[] = {
        {"first close after installation", -1, 1, nullptr, false, L"BtnCancel", true, 0, 1},
        {"minimise and don't remind", -1, 1, L"CheckMin", true, L"BtnOk", true, 1, 0},
        {"quit and don't remind", 1, 1, L"CheckQuit", true, L"BtnOk", false, 0, 0},
        {"cancel writes nothing", 1, 0, L"CheckQuit", false, L"BtnCancel", false, 1, 0},
        {"the close button writes nothing", 0, 1, L"CheckMin", true, L"BtnClose", true, 0, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // Rows with -1 rely on no mode having been written yet, so they must stay ahead of the
        // others: the second row's OK stores a mode, and the later rows each set their own.
        if (c.nModeBefore >= 0)
            CIniSettings::Instance().SetQuitSelectMode(c.nModeBefore);
        // Sets the field directly rather than through SetQuitTipMode, which would count as a
        // write.
        m_seam.m_nQuitTip = c.nTipBefore;
        m_seam.m_nQuitTipWrites = 0;
        CQuitDlg dlg;
        ASSERT_NE(nullptr, dlg.Create(m_hFrame, L"Quit", 0x80CC0000, WS_EX_WINDOWEDGE));
        COptionUI* pQuit = Find<COptionUI>(dlg, L"CheckQuit");
        COptionUI* pMin = Find<COptionUI>(dlg, L"CheckMin");
        CCheckBoxUI* pNoTip = Find<CCheckBoxUI>(dlg, L"CheckNoTip");
        ASSERT_TRUE(pQuit && pMin && pNoTip);
        EXPECT_EQ(c.bSelectsQuit, pQuit->IsSelected());
        EXPECT_EQ(!c.bSelectsQuit, pMin->IsSelected());
        // The box is the inverse of the flag: 0, no reminder, shows as ticked.
        EXPECT_EQ(c.nTipBefore == 0, pNoTip->GetCheck());
        // Mode 0 is quitting and 1 is minimising, the same values the settings hold.
        EXPECT_EQ(c.bSelectsQuit ? 0 : 1, dlg.GetMode());
        ::ShowWindow(dlg.GetHWND(), SW_SHOW);
        PumpFor(30);
        SaveWindowPicture(dlg.GetHWND(), L"quit");
        // The option's state is set first and the click is then sent by hand, so the dialog is
        // told of a choice that is already in place.
        if (c.pszPick)
        {
            (wcscmp(c.pszPick, L"CheckMin") == 0 ? pMin : pQuit)->Selected(true);
            dlg.GetPaintManagerPtr()->SendNotify(wcscmp(c.pszPick, L"CheckMin") == 0 ? pMin : pQuit, L"click");
        }
        pNoTip->SetCheck(c.bNoTip);
        Click(dlg, c.pszEnd);
        EXPECT_EQ(c.nModeAfter, CIniSettings::Instance().GetQuitSelectMode());
        EXPECT_EQ(c.nTipAfter, m_seam.m_nQuitTip);
        // Comparing the flag isn't enough: in the first row it is 1 and the box is unticked, so a
        // wrong write would store 1 again and only the counter would show it.
        if (wcscmp(c.pszEnd, L"BtnOk") != 0)
            EXPECT_EQ(0, m_seam.m_nQuitTipWrites);
        // The end button may already have destroyed the window. If not, it has to go before dlg, a
        // local object, leaves scope.
        if (dlg.GetHWND() && IsWindow(dlg.GetHWND()))
            DestroyWindow(dlg.GetHWND());
    }
}

TEST_F(FrameEventsTest, OneTimeChangeSendsOneTimeCommand)
{
    CSysTimeChangeDetectWnd* pWnd = new CSysTimeChangeDetectWnd();
    HWND hWnd = pWnd->Create(nullptr, L"CSysTimeChangeDetectWnd", 0x80CC0000, 0x100);
    ASSERT_NE(nullptr, hWnd);
    // SendMessageW returns after the window has handled the message, so the counters can be read
    // without pumping.
    SendMessageW(hWnd, WM_TIMECHANGE, 0, 0);
    EXPECT_EQ(1, m_seam.m_nTimeZone);
    EXPECT_EQ(1, m_seam.m_nServerTimeCmds) << "the request time is marked";
    // Makes ModifyTimeZoneCmd return false, so the second time change must stop before the server
    // time request and leave its count at 1.
    m_seam.m_bChat = false;
    SendMessageW(hWnd, WM_TIMECHANGE, 0, 0);
    EXPECT_EQ(1, m_seam.m_nServerTimeCmds) << "without the chat module nothing is asked";
    DestroyWindow(hWnd);
}

// The same two microphones are offered twice, with the second one current. OK must send that
// choice to the middleware and post message 5245 to the frame; closing must do neither.
TEST_F(FrameEventsTest, NewDeviceNoticeListsTheKindAndOkSelectsTheChoice)
{
    // The second name is given as UTF-8 bytes and compared as wide text further down, which checks
    // the conversion on the way to the list. The space before B also ends the hex escape, which
    // would otherwise take B as another digit.
    m_seam.m_devices[NEWDEV_KIND_MIC] = {"Mic A", "\xe9\xba\xa6\xe5\x85\x8b\xe9\xa3\x8e B"};  // 麦克风 B
    m_seam.m_nCurDev = 1;
    const struct
    {
        const char* pszName;
        const wchar_t* pszEnd;
        std::vector<std::string> calls;
        bool bPosted;
    } cases[] = {
        {"OK selects the chosen microphone", L"BtnOk", {"SetCurDev(0,1)"}, true},
        {"closing changes nothing", L"BtnClose", {}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // The calls are compared as a whole list, so anything left from the previous case would
        // fail this one.
        m_seam.m_calls.clear();
        CNewDevMsgDlg* pDlg = new CNewDevMsgDlg();
        // The device is set before Create because the list, selection and note are expected to be
        // ready as soon as the window exists.
        pDlg->SetDevice(true, NEWDEV_KIND_MIC);
        HWND hDlg = pDlg->Create(m_hFrame, L"CNewDevMsgDlg", 0x80CC0000, WS_EX_WINDOWEDGE);
        ASSERT_NE(nullptr, hDlg);
        CComboUI* pList = Find<CComboUI>(*pDlg, L"DeviceList");
        ASSERT_NE(nullptr, pList);
        // Stops here on a wrong count, since the item at index 1 is dereferenced below.
        ASSERT_EQ(2, pList->GetCount());
        EXPECT_EQ(1, pList->GetCurSel());
        EXPECT_EQ(CUIString(L"麦克风 B"), CUIString(pList->GetItemAt(1)->GetText()));
        EXPECT_EQ(EnglishText(L"STRING_DETECT_NEW_MIC"), std::wstring(Find<CControlUI>(*pDlg, L"Note")->GetText()));
        ::ShowWindow(hDlg, SW_SHOW);
        PumpFor(30);
        SaveWindowPicture(hDlg, L"newdevice");
        Click(*pDlg, c.pszEnd);
        EXPECT_EQ(c.calls, m_seam.m_calls);
        EXPECT_EQ(c.bPosted, TakePosted(m_hFrame, 5245));
        EXPECT_FALSE(IsWindowVisible(hDlg)) << "answered, it only hides";
        // The answered notice is hidden but still exists, so the test has to destroy it before the
        // next case opens another.
        DestroyWindow(hDlg);
    }
}

// The static picture goes off when the first camera arrives and on when the last one leaves,
// whether the notice is confirmed or closed. With a second camera it stays as it was, and OK
// selects the current camera instead: kind 2, index 0 gives "SetCurDev(2,0)".
TEST_F(FrameEventsTest, CameraNoticeSwitchesTheStaticPictureForTheFirstAndLastCamera)
{
    const struct
    {
        const char* pszName;
        bool bInserted;
        std::vector<std::string> cams;
        const wchar_t* pszEnd;
        int nStatic;   // -1 untouched
        std::vector<std::string> calls;
    } cases[] = {
        {"first camera in, closed", true, {"Cam A"}, L"BtnClose", 0, {}},
        {"last camera out, OK", false, {}, L"BtnOk", 1, {}},
        {"second camera, OK", true, {"Cam A", "Cam B"}, L"BtnOk", -1, {"SetCurDev(2,0)"}},
        {"second camera, closed", true, {"Cam A", "Cam B"}, L"BtnClose", -1, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        m_seam.m_calls.clear();
        m_seam.m_nCurDev = 0;
        m_seam.m_devices[NEWDEV_KIND_CAMERA] = c.cams;
        // Starts from the opposite of the expected result: 0 starts with the picture on, 1 with it
        // off. A switch that never happens therefore fails the case.
        CVideoCtrlLogic::Instance().SetStaticPicture(c.nStatic == 0);
        const bool bBefore = CVideoCtrlLogic::Instance().IsStaticPicture();
        CNewDevMsgDlg* pDlg = new CNewDevMsgDlg();
        pDlg->SetDevice(c.bInserted, NEWDEV_KIND_CAMERA);
        HWND hDlg = pDlg->Create(m_hFrame, L"CNewDevMsgDlg", 0x80CC0000, WS_EX_WINDOWEDGE);
        ASSERT_NE(nullptr, hDlg);
        // The kind is still in the map with an empty vector, so the query succeeds with no devices
        // and the list shows the "none" text.
        if (c.cams.empty())
            EXPECT_EQ(EnglishText(L"STRING_NONE"), std::wstring(Find<CComboUI>(*pDlg, L"DeviceList")->GetText()));
        Click(*pDlg, c.pszEnd);
        if (c.nStatic < 0)
            EXPECT_EQ(bBefore, CVideoCtrlLogic::Instance().IsStaticPicture());
        else
            EXPECT_EQ(c.nStatic == 1, CVideoCtrlLogic::Instance().IsStaticPicture());
        EXPECT_EQ(c.calls, m_seam.m_calls);
        DestroyWindow(hDlg);
    }
}

TEST_F(FrameEventsTest, DeviceListCountBeyondItsEntriesIsClamped)
{
    m_seam.m_devices[NEWDEV_KIND_SPEAKER] = {"Speaker"};
    // The seam fills one entry but reports 200, so the dialog must cut the count to the size of
    // the array before using it as an index limit.
    m_seam.m_byCountOverride = 200;
    CNewDevMsgDlg* pDlg = new CNewDevMsgDlg();
    pDlg->SetDevice(true, NEWDEV_KIND_SPEAKER);
    HWND hDlg = pDlg->Create(m_hFrame, L"CNewDevMsgDlg", 0x80CC0000, WS_EX_WINDOWEDGE);
    ASSERT_NE(nullptr, hDlg);
    EXPECT_EQ(ZQVMT_MAX_DEV, pDlg->GetDeviceCount());
    m_seam.m_byCountOverride = 0;
    DestroyWindow(hDlg);
}

// Each row pairs a lack kind with its note and the diagnosis target its link must post. The target
// isn't the kind itself: kind 6 leads to 3 and kind 7 to 1. Kind 0 still has a note and posts 0.
TEST_F(FrameEventsTest, LackTipNamesTheMissingDevicesAndItsLinkOpensTheirDiagnosis)
{
    const struct
    {
        int nKind;
        const wchar_t* pszNote;
        int nTarget;
    } cases[] = {{1, L"STRING_LACK_MIC", 1},          {3, L"STRING_LACK_SPEAKER_DEV", 3},
                 {6, L"STRING_LACK_SPEAKER_CAM", 3},  {7, L"STRING_LACK_AUDIO_VIDEO", 1},
                 {0, L"STRING_SYS_DETECT_NORMAL", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nKind);
        CLackOfDevDlg* pTip = new CLackOfDevDlg();
        pTip->SetLackKind(c.nKind);
        HWND hTip = pTip->Create(m_hFrame, L"CLackOfDevDlg", 0x80CC0000, WS_EX_WINDOWEDGE);
        ASSERT_NE(nullptr, hTip);
        EXPECT_EQ(EnglishText(c.pszNote), std::wstring(Find<CControlUI>(*pTip, L"TxtNote1")->GetText()));
        EXPECT_EQ(c.nTarget, pTip->GetDiagnoseTarget());
        // One case is enough for the picture, so the other tips are never shown.
        if (c.nKind == 7)
        {
            ::ShowWindow(hTip, SW_SHOW);
            PumpFor(30);
            SaveWindowPicture(hTip, L"lackdevice");
        }
        pTip->GetPaintManagerPtr()->SendNotify(Find<CControlUI>(*pTip, L"TxtNote2"), L"link");
        // 99 is none of the expected targets, so a value that was never filled in can't pass, not
        // even for kind 0.
        WPARAM wTarget = 99;
        EXPECT_TRUE(TakePosted(m_hFrame, WM_OPEN_DIAGNOSE, &wTarget));
        EXPECT_EQ(static_cast<WPARAM>(c.nTarget), wTarget);
        // Gives the tip time to handle its own closing; pTip isn't used after this.
        PumpFor(50);
        EXPECT_FALSE(IsWindow(hTip));
        // Guards against the frame staying disabled once the tip has gone, which would leave the
        // main window without input.
        EXPECT_TRUE(IsWindowEnabled(m_hFrame));
    }
    // Starts with the check on, so the 0 expected below can only come from this tip. The ticked
    // box is stored inverted, as 0.
    m_seam.m_nDiagnoseTip = 1;
    CLackOfDevDlg* pTip = new CLackOfDevDlg();
    pTip->SetLackKind(2);
    HWND hTip = pTip->Create(m_hFrame, L"CLackOfDevDlg", 0x80CC0000, WS_EX_WINDOWEDGE);
    Find<CCheckBoxUI>(*pTip, L"CkNoTip")->SetCheck(true);
    Click(*pTip, L"BtnOk");
    EXPECT_EQ(0, m_seam.m_nDiagnoseTip) << "ticked and confirmed: the check is off for later logins";
    PumpFor(50);
    EXPECT_FALSE(IsWindow(hTip));
}

TEST_F(FrameEventsTest, CameraAdjustmentFollowsTheCameraAndSendsOnlyChanges)
{
    // The expected steps, with the 2 for a range of 100 below, all match a fiftieth of the range
    // rounded down, but at least 1: 255 gives 5, and 10 gives 0, raised to 1.
    EXPECT_EQ(5, CLocalCamCtrlDlg::StepOf(0, 255));
    EXPECT_EQ(1, CLocalCamCtrlDlg::StepOf(0, 10)) << "a step of 0 would never move";
    m_seam.m_bCamRanges = true;
    for (int i = 0; i < 5; ++i)
    {
        // Of the five range numbers the checks below rely on slot 2 as the maximum, 100, and slot
        // 3 as the default, 50.
        m_seam.m_camRange[i][1] = 0;
        m_seam.m_camRange[i][2] = 100;
        m_seam.m_camRange[i][3] = 50;
        // Each parameter gets its own value, 30 to 34, so a slider reading the wrong parameter
        // shows up.
        m_seam.m_camValue[i] = 30 + i;
    }
    m_seam.m_bBalanceAuto = true;
    CLocalCamCtrlDlg* pDlg = new CLocalCamCtrlDlg();
    HWND hDlg = pDlg->Create(m_hFrame, L"CLocalCamCtrlDlg", 0x80CC0000, WS_EX_WINDOWEDGE);
    ASSERT_NE(nullptr, hDlg);
    ::ShowWindow(hDlg, SW_SHOW);
    PumpFor(30);
    SaveWindowPicture(hDlg, L"localcam");
    CSliderUI* pContrast = pDlg->GetSlider(CAM_PARAM_CONTRAST);
    ASSERT_NE(nullptr, pContrast);
    EXPECT_EQ(100, pContrast->GetMaxValue());
    EXPECT_EQ(30, pContrast->GetValue());
    EXPECT_EQ(2, pContrast->GetChangeStep());
    EXPECT_FALSE(pDlg->GetSlider(CAM_PARAM_BALANCE)->IsEnabled()) << "automatic white balance";
    m_seam.m_calls.clear();
    // The slider still holds the 30 it read from the camera, so this notification carries no
    // change.
    pDlg->GetPaintManagerPtr()->SendNotify(pContrast, L"valuechanged");
    EXPECT_TRUE(m_seam.m_calls.empty()) << "an equal value sends nothing";
    // From 30 to 70 is a real change and must go out exactly once, as parameter 0 with the value
    // 70.
    pContrast->SetValue(70);
    pDlg->GetPaintManagerPtr()->SendNotify(pContrast, L"valuechanged");
    EXPECT_EQ(std::vector<std::string>{"SetCameraParam(0,70)"}, m_seam.m_calls);
    m_seam.m_calls.clear();
    Click(*pDlg, L"BtnRevert");
    // The slider goes back to the default from slot 3, not to the 30 it opened with. Moving it
    // must not send a SetCameraParam of its own, so the revert is the only call expected.
    EXPECT_EQ(50, pContrast->GetValue());
    // The seam's default for automatic balance is true, so after the revert the box is ticked and
    // the balance slider stays disabled.
    EXPECT_TRUE(Find<CCheckBoxUI>(*pDlg, L"BtnBalanceOn")->GetCheck());
    EXPECT_FALSE(pDlg->GetSlider(CAM_PARAM_BALANCE)->IsEnabled());
    EXPECT_EQ(std::vector<std::string>{"RevertCameraParam"}, m_seam.m_calls);
    DestroyWindow(hDlg);
}
