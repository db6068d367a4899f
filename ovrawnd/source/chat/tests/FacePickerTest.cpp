#include <gtest/gtest.h>

#include <windows.h>
#include <gdiplus.h>

#include <string>
#include <vector>

#include "ButtonUI.h"
#include "ContainerUI.h"
#include "PaintManagerUI.h"
#include "chat/AnimatedImage.h"
#include "chat/Face.h"
#include "chat/FaceContainerDlg.h"
#include "chat/tests/ChatUiKit.h"
#include "chat/tests/FaceTestKit.h"
#include "confdlg/tests/WindowShot.h"
#include "system/AppPaths.h"

namespace {

struct TFitCase
{
    int w, h;
    RECT expected;   // in a 37 by 37 area at (10, 20)
};

TEST(FaceCell, PictureIsCentredWhenItFitsAndShrunkKeepingItsAspectWhenNot)
{
    const RECT rcArea = {10, 20, 47, 57};
    const TFitCase cases[] = {
        {20, 20, {18, 28, 38, 48}},    // its own size, centred
        {37, 37, {10, 20, 47, 57}},    // exactly the cell
        {100, 50, {10, 29, 47, 47}},   // 37 by 18, vertically centred
        {50, 100, {19, 20, 37, 57}},   // 18 by 37, horizontally centred
        {80, 80, {10, 20, 47, 57}},    // square: the whole cell
    };
    for (const TFitCase& c : cases)
    {
        const RECT rc = FitFaceRect(rcArea, c.w, c.h);
        EXPECT_EQ(c.expected.left, rc.left) << c.w << "x" << c.h;
        EXPECT_EQ(c.expected.top, rc.top) << c.w << "x" << c.h;
        EXPECT_EQ(c.expected.right, rc.right) << c.w << "x" << c.h;
        EXPECT_EQ(c.expected.bottom, rc.bottom) << c.w << "x" << c.h;
    }
}


class FacePicker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartChatUi(m_gdiplus);
        if (HasFatalFailure())
            return;
        m_pPicker = CFaceContainerDlg::Instance();
        ASSERT_NE(nullptr, m_pPicker);
        // As after login: no owner, a topmost tool window.
        ASSERT_NE(nullptr, m_pPicker->Create(nullptr, L"CFaceContainerDlg", 0x80CC0000, 0x88, CW_USEDEFAULT,
                                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT));
        m_pPicker->LoadFaces();
    }
    void TearDown() override
    {
        CFaceContainerDlg::DestroyInstance();
        PumpChatUi(30);
        Gdiplus::GdiplusShutdown(m_gdiplus);
    }
    LumoraCore::CContainerUI* Tab(const wchar_t* pszName)
    {
        return dynamic_cast<LumoraCore::CContainerUI*>(m_pPicker->GetPaintManagerPtr()->FindControl(pszName));
    }
    bool WaitBuiltinLoaded()
    {
        // The built-in faces come from a 4-second timer.
        return WaitForChatUi([this] { return m_pPicker->BuiltinPage().IsLoaded(); }, 30000);
    }
    Face* FaceAt(int i)
    {
        LumoraCore::CContainerUI* pTab = Tab(L"NomalFace");
        return pTab ? static_cast<Face*>(pTab->GetItemAt(i)) : nullptr;
    }
    void Show()
    {
        // The pointer rests where the last program left it: away from the cells, no face is hovered.
        ::SetCursorPos(800, 600);
        ::SetWindowPos(m_pPicker->GetHWND(), nullptr, 40, 40, 574, 248, SWP_NOZORDER | SWP_SHOWWINDOW);
        PumpChatUi(100);
    }

    ULONG_PTR m_gdiplus = 0;
    CFaceContainerDlg* m_pPicker = nullptr;
};

TEST_F(FacePicker, BuiltinFacesArriveFromTheTimerWithTheirIdsTipsAndFiles)
{
    EXPECT_EQ(0, Tab(L"NomalFace")->GetCount()) << "nothing is loaded before the timer";
    EXPECT_TRUE(m_pPicker->BuiltinPage().IsLoadPending());
    ASSERT_TRUE(WaitBuiltinLoaded());
    ASSERT_EQ(58, Tab(L"NomalFace")->GetCount());
    const std::wstring strFolder = std::wstring(static_cast<const wchar_t*>(GetProgramDir())) + L"Face\\";
    for (int i : {0, 7, 57})
    {
        Face* pFace = FaceAt(i);
        ASSERT_NE(nullptr, pFace);
        EXPECT_STREQ(L"FaceUI", pFace->GetClass());
        EXPECT_EQ(i, pFace->GetFaceId());
        EXPECT_EQ(strFolder + std::to_wstring(i) + L".gif", std::wstring(pFace->GetName().GetData()));
        EXPECT_TRUE(pFace->IsAnimated()) << "a GIF file plays in the preview";
        EXPECT_EQ(41, pFace->GetFixedHeight());
    }
    EXPECT_EQ(std::wstring(L"Smile <\\0>"), std::wstring(FaceAt(0)->GetToolTip().GetData()));
    EXPECT_EQ(std::wstring(L"OK <\\57>"), std::wstring(FaceAt(57)->GetToolTip().GetData()));

    EXPECT_EQ(strFolder + L"3.gif", std::wstring(m_pPicker->GetFacePath(3)));
    for (unsigned int nNoFace : {58u, 150u, 199u, 200u, 500u})
        EXPECT_TRUE(m_pPicker->GetFacePath(nNoFace).IsEmpty()) << nNoFace << ": no face (this user has none)";

    EXPECT_FALSE(m_pPicker->BuiltinPage().IsLoadPending());
    m_pPicker->LoadFaces();
    EXPECT_FALSE(m_pPicker->BuiltinPage().IsLoadPending()) << "a second login keeps the built-in faces";
    PumpChatUi(50);
    EXPECT_EQ(58, Tab(L"NomalFace")->GetCount()) << "a second login keeps the built-in faces";
}

TEST_F(FacePicker, ClickingAFaceHandsItToTheReceiverOnceAndHidesThePicker)
{
    ASSERT_TRUE(WaitBuiltinLoaded());
    CRecordingFaceReceiver receiver;
    m_pPicker->SetFaceEvent(&receiver);
    Show();
    ASSERT_TRUE(IsWindowVisible(m_pPicker->GetHWND()));
    Face* pFace = FaceAt(7);
    ASSERT_NE(nullptr, pFace);
    LumoraCore::TEventUI event = {};
    event.Type = LumoraCore::EVT_BUTTONDOWN;
    event.pSender = pFace;
    pFace->Event(event);
    ASSERT_TRUE(WaitForChatUi([this] { return !IsWindowVisible(m_pPicker->GetHWND()); }, 5000));
    EXPECT_TRUE(IsWindow(m_pPicker->GetHWND())) << "closing only hides the picker";
    ASSERT_EQ((std::vector<int>{7}), receiver.ids);
    EXPECT_EQ(std::wstring(pFace->GetName().GetData()), receiver.paths[0]);
    m_pPicker->SetFaceEvent(nullptr);
}

TEST_F(FacePicker, AFaceUnderThePointerPlaysOverItsCellUntilThePointerLeaves)
{
    ASSERT_TRUE(WaitBuiltinLoaded());
    Show();
    LumoraCore::CPaintManagerUI* pm = m_pPicker->GetPaintManagerPtr();
    const CAnimatedImage* pPreview = m_pPicker->Preview();
    ASSERT_NE(nullptr, pPreview);
    EXPECT_FALSE(pPreview->IsLoaded());
    Face* pMoving = FaceAt(0);   // two frames
    ASSERT_NE(nullptr, pMoving);
    pm->SendNotify(pMoving, L"mouseenter");
    EXPECT_TRUE(pPreview->IsAnimated());
    EXPECT_EQ(1u, pPreview->GetNextFrame());
    // The picker hands its frame timer to the preview.
    ::SendMessageW(m_pPicker->GetHWND(), WM_TIMER, CAnimatedImage::kTimerId, 0);
    EXPECT_EQ(0u, pPreview->GetNextFrame());
    ::SendMessageW(m_pPicker->GetHWND(), WM_TIMER, CAnimatedImage::kTimerId, 0);
    EXPECT_EQ(1u, pPreview->GetNextFrame());
    KeepWindowShot(m_pPicker->GetHWND(), L"facepicker-preview");
    pm->SendNotify(pMoving, L"mouseleave");
    EXPECT_FALSE(pPreview->IsLoaded()) << "leaving the face stops and empties the preview";

    Face* pStill = FaceAt(1);   // one frame
    ASSERT_NE(nullptr, pStill);
    pm->SendNotify(pStill, L"mouseenter");
    EXPECT_TRUE(pPreview->IsLoaded());
    EXPECT_FALSE(pPreview->IsAnimated());
    EXPECT_EQ(0u, pPreview->GetTimerPeriod()) << "a still face is drawn once, without a timer";
    pm->SendNotify(pStill, L"mouseleave");

    pm->SendNotify(pMoving, L"mouseenter");
    ASSERT_TRUE(pPreview->IsPlaying());
    ::SendMessageW(m_pPicker->GetHWND(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(m_pPicker->GetHWND()));
    EXPECT_FALSE(pPreview->IsLoaded()) << "hiding the picker stops the preview";
}

TEST_F(FacePicker, TabsSwapTheGridsAndMarkTheSelectedOneDisabled)
{
    ASSERT_TRUE(WaitBuiltinLoaded());
    Show();
    LumoraCore::CPaintManagerUI* pm = m_pPicker->GetPaintManagerPtr();
    auto* pBuiltin = dynamic_cast<LumoraCore::CButtonUI*>(pm->FindControl(L"btnNomalFace"));
    auto* pCustom = dynamic_cast<LumoraCore::CButtonUI*>(pm->FindControl(L"btnDefineFace"));
    ASSERT_NE(nullptr, pBuiltin);
    ASSERT_NE(nullptr, pCustom);
    EXPECT_FALSE(pBuiltin->IsEnabled());
    EXPECT_TRUE(Tab(L"NomalFace")->IsVisible());
    EXPECT_FALSE(Tab(L"DefineFace")->IsVisible());
    KeepWindowShot(m_pPicker->GetHWND(), L"facepicker-builtin");

    pm->SendNotify(pCustom, L"click");
    EXPECT_TRUE(pBuiltin->IsEnabled());
    EXPECT_FALSE(pCustom->IsEnabled());
    EXPECT_TRUE(Tab(L"DefineFace")->IsVisible());
    EXPECT_FALSE(Tab(L"NomalFace")->IsVisible());
    PumpChatUi(100);
    KeepWindowShot(m_pPicker->GetHWND(), L"facepicker-custom");

    ::PostMessageW(m_pPicker->GetHWND(), WM_CLOSE, 0, 0);
    PumpChatUi(50);
    Show();
    EXPECT_TRUE(Tab(L"DefineFace")->IsVisible()) << "the selected tab survives hiding and showing";
}

}  // namespace
