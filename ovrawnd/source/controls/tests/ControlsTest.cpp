// The main program's own controls in a window of their own, read back from
// their pixels and their notifications.
#include <gtest/gtest.h>

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "INotifyUI.h"
#include "ITranslator.h"
#include "PaintManagerUI.h"
#include "app/OvrawndApp.h"
#include "controls/ControlFactory.h"
#include "controls/CycleButtonUI.h"
#include "controls/FlashLabelUI.h"
#include "controls/ImageTextButtonUI.h"
#include "controls/MaskOptionUI.h"
#include "controls/PictureUI.h"
#include "app/VlStartDlg.h"
#include "msgbox/MsgBoxTipDlg.h"
#include "login/FindPwdDlg.h"
#include "organization/dialogs/AddContactDlg.h"
#include "selfcheck/NetTestDlg.h"
#include "Picture.h"
#include "system/AppPaths.h"
#include "system/ImageHelpers.h"

using namespace LumoraCore;

namespace {

// Root of the test data, taken from the build's VELMORA_TEST_DATA macro, which has to yield a wide
// string. It carries no trailing backslash: the FlashLabel fixture appends "\i18n\" itself.
const std::wstring kData = VELMORA_TEST_DATA;

// Copies the type name of each notification into strings of its own, so the log stays readable
// after the sender's message is gone. The other fields of the message are dropped.
class NotifyLog : public INotifyUI
{
public:
    bool Notify(TNotifyUI& msg) override
    {
        types.push_back(msg.sType.GetData());
        return false;
    }
    // Compares whole names, case-sensitively, and adds each comparison as 0 or 1. Nothing clears
    // the list during a test, so the counts run on: the mask option test expects 1, 2, then 3
    // "buttonup" after its three releases.
    int Count(const wchar_t* type) const
    {
        int n = 0;
        for (const std::wstring& t : types)
            n += t == type;
        return n;
    }
    std::vector<std::wstring> types;
};

// A shown window whose paint manager the controls use, and a 32-bit canvas
// they are painted into.
class ControlWindow : public ::testing::Test
{
protected:
    // GDI+ has to be running before anything loads or draws a picture, so derived fixtures call
    // this first. A failed ASSERT here makes gtest skip the test body but still run TearDown.
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&m_gdiplus, &input, nullptr));
        // The system class "STATIC" saves registering a window class. The paint manager needs a
        // real window handle, for instance for the timers that flashing labels start.
        m_hWnd = CreateWindowExW(0, L"STATIC", L"controls", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_hWnd);
        m_pm.Init(m_hWnd);
        m_pm.AddNotifier(&m_log);
    }
    // The log leaves the manager and the timers are stopped while the window still exists. The
    // controls are not released here; they go with the fixture's members, so a fixture whose
    // controls must go earlier clears m_controls before calling this.
    void TearDown() override
    {
        m_pm.RemoveNotifier(&m_log);
        m_pm.RemoveAllTimers();
        DestroyWindow(m_hWnd);
        Gdiplus::GdiplusShutdown(m_gdiplus);
    }
    // Adopts the control into the window at rc.
    template <class T>
    T* Place(T* pControl, RECT rc)
    {
        // Ownership is taken first, so the control is freed whatever the test does next. SetPos
        // comes last and runs the layout: attributes that affect it, such as the picture size of
        // an image-text button, must be set before Place or be followed by another SetPos.
        m_controls.emplace_back(pControl);
        pControl->SetManager(&m_pm, nullptr, false);
        pControl->SetPos(rc);
        return pControl;
    }
    // Paints the control over a white canvas and keeps the pixels.
    void Paint(CControlUI* pControl)
    {
        // Draws into an off-screen DIB section, whose pixels can be read straight from memory, and
        // copies them into m_pixels. Each call starts from a new white canvas, so nothing painted
        // earlier can show through in a later check.
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = kWidth;
        // A negative height makes the bitmap top-down: row 0 is the top line, which the index y *
        // kWidth + x in Pixel relies on. At 32 bits a pixel the rows have no padding either.
        bi.bmiHeader.biHeight = -kHeight;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(dc, bmp);
        RECT all = {0, 0, kWidth, kHeight};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        pControl->DoPaint(dc, all);
        // GDI may batch its drawing calls; without the flush the bits could be read before the
        // last of them has landed.
        GdiFlush();
        // The bits belong to the bitmap and vanish with it, so they are copied before the
        // clean-up. The bitmap is then taken out of the DC before it is deleted, as GDI requires.
        m_pixels.assign(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + kWidth * kHeight);
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
    }
    // 0xRRGGBB of a painted pixel.
    DWORD Pixel(int x, int y) const { return m_pixels[y * kWidth + x] & 0xFFFFFF; }
    // Hands the event straight to the control, without the window's message queue or the manager's
    // hit testing. Timer ticks therefore need no waiting, and a mouse position outside the control
    // still reaches it.
    void Send(CControlUI* pControl, int type, POINT pt = {0, 0})
    {
        TEventUI event = {};
        event.Type = type;
        event.pSender = pControl;
        event.ptMouse = pt;
        event.dwTimestamp = GetTickCount();
        pControl->DoEvent(event);
    }

    // Canvas size in pixels. Pixel does no bounds check, so probed points must lie within 200 by
    // 120; the window itself is larger and plays no part in the reading.
    static const int kWidth = 200;
    static const int kHeight = 120;
    ULONG_PTR m_gdiplus = 0;
    HWND m_hWnd = nullptr;
    CPaintManagerUI m_pm;
    NotifyLog m_log;
    // Declared after m_pm and m_log, hence destroyed before them: members go in reverse order, and
    // the controls hold a pointer to the manager.
    std::vector<std::unique_ptr<CControlUI>> m_controls;
    std::vector<DWORD> m_pixels;
};

// The element name of the layout, the class name and the interface name are three separate
// strings, so each is checked on its own. "Picture" and "PictureUI" are two element names for one
// control.
TEST(ControlFactory, EveryElementNameGivesItsControl)
{
    struct Case { const wchar_t* element; const wchar_t* cls; const wchar_t* iface; } cases[] = {
        {L"CycleButton", L"CycleButton", L"CycleButton"},
        {L"FlashLabel", L"FlashLabel", L"FlashLabel"},
        {L"ImageTextButton", L"CImageTextButtonUI", L"ImageTextButton"},
        {L"MaskOption", L"MaskOptionUI", L"MaskOption"},
        {L"Picture", L"PictureUI", L"Picture"},
        {L"PictureUI", L"PictureUI", L"Picture"},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CControlUI> pControl(CreateOvrawndControl(c.element));
        ASSERT_NE(nullptr, pControl) << c.element;
        EXPECT_STREQ(c.cls, pControl->GetClass());
        // GetInterface returns an untyped pointer, so this compares bare addresses: the answer
        // must be the very address of the CControlUI part, or a caller's cast would go wrong.
        EXPECT_EQ(pControl.get(), pControl->GetInterface(c.iface)) << c.element;
    }
    EXPECT_EQ(nullptr, CreateOvrawndControl(L"Button")) << "the library's own names stay the library's";
    // Element names match case-sensitively, and an unknown or null name gives null instead of a
    // control.
    EXPECT_EQ(nullptr, CreateOvrawndControl(L"cyclebutton"));
    EXPECT_EQ(nullptr, CreateOvrawndControl(nullptr));

    // Base interfaces still answer, except those the mask option leaves out.
    std::unique_ptr<CControlUI> pLabel(CreateOvrawndControl(L"FlashLabel"));
    EXPECT_NE(nullptr, pLabel->GetInterface(L"Label"));
    std::unique_ptr<CControlUI> pButton(CreateOvrawndControl(L"ImageTextButton"));
    EXPECT_NE(nullptr, pButton->GetInterface(L"Button"));
    std::unique_ptr<CControlUI> pMask(CreateOvrawndControl(L"MaskOption"));
    EXPECT_EQ(nullptr, pMask->GetInterface(L"Option"));
    EXPECT_NE(nullptr, pMask->GetInterface(L"Control"));
    std::unique_ptr<CControlUI> pPicture(CreateOvrawndControl(L"Picture"));
    EXPECT_NE(nullptr, pPicture->GetInterface(L"FlashCtrl"));
}

// Every window that builds a layout asks the program's helper first.
TEST(ControlFactory, EveryWindowCreatesTheProgramsControls)
{
    CVlStartDlg guide;
    CNetTestDlg netTest;
    // The first two windows live on the stack, the others are singletons. The list holds plain
    // pointers, so the singletons are destroyed only after the loop has finished with them.
    std::vector<std::pair<const char*, IDialogBuilderCallback*>> windows = {
        {"guide", &guide},
        {"net test", &netTest},
        {"find password", CFindPwdDlg::Instance()},
        {"add contact", CAddContactDlg::Instance()},
        {"chat record tip", CMsgBoxTipDlg::Instance()},
    };
    for (const auto& w : windows)
    {
        ASSERT_NE(nullptr, w.second) << w.first;
        for (const wchar_t* element : {L"Picture", L"PictureUI", L"CycleButton", L"FlashLabel", L"ImageTextButton",
                                       L"MaskOption"})
        {
            std::unique_ptr<CControlUI> pControl(w.second->CreateControl(element));
            // The element name is narrowed character by character for the message, which works
            // because these names are plain ASCII.
            EXPECT_NE(nullptr, pControl) << w.first << " " << std::string(element, element + wcslen(element));
        }
        EXPECT_EQ(nullptr, w.second->CreateControl(L"NoSuchControl")) << w.first;
    }
    CFindPwdDlg::DestroyInstance();
    CAddContactDlg::DestroyInstance();
    CMsgBoxTipDlg::DestroyInstance();
}

using CycleButton = ControlWindow;

// Written 0xRRGGBB to match what Pixel returns; the opaque alpha byte is added where a setter is
// given one. Neither may be 0, since the case table below uses 0 for "no pie here".
const DWORD kNormal = 0x2C8DC5;
const DWORD kWarn = 0xCF0A0A;

// The gauge is used up clockwise from the top, and the pie is what remains. For 6 of 10 the used
// part is 216 degrees, so the pie starts at 216 - 90 = 126 and sweeps 144: right (0) and bottom
// (100) are bare, left (180) and top-left (225) are covered. 60 % is above 50, which gives the
// warning colour; with a threshold of 60 it is not above, and the colour stays normal.
TEST_F(CycleButton, PieCoversTheShareNotYetUsed)
{
    // Points at radius 34 of a 100-pixel gauge, clockwise from the right:
    // right (0 degrees), just past the bottom (100), left (180), top-left (225).
    const POINT right = {84, 50}, bottom = {44, 83}, left = {16, 50}, topLeft = {26, 26};
    // The four colours are those expected at the four points; 0 means the white canvas or ring
    // shows there instead of the pie.
    struct Case
    {
        unsigned max, value, threshold;
        DWORD right, bottom, left, topLeft;
    } cases[] = {
        {10, 0, 50, kNormal, kNormal, kNormal, kNormal},  // a full circle
        {10, 5, 50, 0, kNormal, kNormal, kNormal},         // 50 % is not above 50: from 90 sweeping 180
        {10, 6, 50, 0, 0, kWarn, kWarn},                   // from 126 sweeping 144
        {10, 10, 50, 0, 0, 0, 0},                          // all used
        {0, 7, 50, kNormal, kNormal, kNormal, kNormal},    // no scale: full, normal
        {4, 9, 50, 0, 0, 0, 0},                            // lowered to the scale
        {10, 6, 60, 0, 0, kNormal, kNormal},
    };
    for (const Case& c : cases)
    {
        CCycleButtonUI* pGauge = Place(new CCycleButtonUI, RECT{0, 0, 100, 100});
        pGauge->SetActive(true);
        pGauge->SetWarnColor(0xFF000000 | kWarn);
        pGauge->SetNormalColor(0xFF000000 | kNormal);
        // The scale is set before the value, because a value above the scale is lowered to it: 9
        // on a scale of 4 counts as 4, all used, and no pie remains.
        pGauge->SetMaxValue(c.max);
        pGauge->SetValue(c.value);
        pGauge->SetWarnPercent(c.threshold);
        Paint(pGauge);
        const DWORD white = 0xFFFFFF;
        auto expect = [&](POINT pt, DWORD colour, const char* where) {
            EXPECT_EQ(colour ? colour : white, Pixel(pt.x, pt.y)) << where << " of " << c.value << "/" << c.max;
        };
        expect(right, c.right, "right");
        expect(bottom, c.bottom, "bottom");
        expect(left, c.left, "left");
        expect(topLeft, c.topLeft, "top-left");
    }
}

TEST_F(CycleButton, ScaleThresholdAndActiveFlag)
{
    CCycleButtonUI* pGauge = Place(new CCycleButtonUI, RECT{0, 0, 100, 100});
    pGauge->SetMaxValue(0);
    pGauge->SetValue(7);
    // With a scale of 0 any value is lowered to 0, which is why the case "7 of 0" above shows a
    // full circle.
    EXPECT_EQ(0u, pGauge->GetValue());
    pGauge->SetWarnPercent(50);
    pGauge->SetWarnPercent(101);
    EXPECT_EQ(50u, pGauge->GetWarnPercent()) << "a threshold above 100 is ignored";
    pGauge->SetWarnPercent(100);
    EXPECT_EQ(100u, pGauge->GetWarnPercent());

    // Without data the conference page clears the flag: no pie.
    pGauge->SetMaxValue(10);
    pGauge->SetValue(2);
    pGauge->SetNormalColor(kNormal);
    // At 2 of 10 the pie would run from -18 degrees over 288 and so cover the left point at 180.
    // White at that point therefore comes from the cleared flag and not from the value.
    pGauge->SetActive(false);
    Paint(pGauge);
    EXPECT_EQ(0xFFFFFFu, Pixel(16, 50));
}

TEST_F(CycleButton, RingPicturesLieOverThePie)
{
    HMODULE hResource = GetResourceModule();
    ASSERT_NE(nullptr, hResource) << "the product resource library";
    // Checked before painting, so that an absent picture is reported here and not as a puzzling
    // wrong pixel further down.
    ASSERT_NE(nullptr, FindResourceW(hResource, MAKEINTRESOURCEW(1964), L"PNG"));
    CCycleButtonUI* pGauge = Place(new CCycleButtonUI, RECT{0, 0, 100, 100});
    pGauge->SetActive(true);
    // Passed without an alpha byte, yet the pie is expected in exactly this colour below: the
    // gauge has to paint it opaque whatever the top byte says.
    pGauge->SetNormalColor(kNormal);
    pGauge->SetMaxValue(10);
    Paint(pGauge);
    EXPECT_EQ(0xFFFFFFu, Pixel(50, 50)) << "the white centre disc, drawn at its own size";
    EXPECT_EQ(kNormal, Pixel(16, 50)) << "the band between the rings shows the pie";
    EXPECT_EQ(0xFFFFFFu, Pixel(1, 50)) << "the outer ring, stretched over the control";
}

TEST_F(CycleButton, TextIsDrawnOnlyWhenThereIsOne)
{
    CCycleButtonUI* pGauge = Place(new CCycleButtonUI, RECT{0, 0, 100, 100});
    Paint(pGauge);
    // The gauge without text is the reference. Comparing whole canvases shows that something was
    // drawn without depending on the font or on where the glyphs fall.
    const std::vector<DWORD> empty = m_pixels;
    pGauge->SetText(L"38/100");
    pGauge->SetTextColor(0xFF000000);
    Paint(pGauge);
    EXPECT_NE(empty, m_pixels);
    pGauge->SetEnabled(false);
    pGauge->SetShowHtml(true);
    pGauge->SetText(L"<b>38</b>");
    Paint(pGauge);
    EXPECT_NE(empty, m_pixels) << "disabled html text is drawn too";
}

// Loads the English strings before each test, because setting a label's text may look it up as a
// translation key.
class FlashLabel : public ControlWindow
{
protected:
    void SetUp() override
    {
        ControlWindow::SetUp();
        ASSERT_TRUE(GetLanPtr()->Init((kData + L"\\i18n\\").c_str(), L"english"));
    }
    std::wstring Text(CControlUI* p) { return p->GetText().GetData(); }
};

TEST_F(FlashLabel, BlinksTheTextItHadAndFollowsATextChange)
{
    CFlashLabelUI* pLabel = Place(new CFlashLabelUI, RECT{0, 0, 120, 20});
    pLabel->SetText(L"Friends");
    EXPECT_FALSE(pLabel->StopFlash()) << "not flashing yet";
    // The count is taken as a baseline, so the checks hold whatever timers the manager already
    // has. A second StartFlash must not add another, or the label would blink at the wrong pace.
    const int timers = m_pm.GetTimerCount();
    pLabel->StartFlash();
    EXPECT_TRUE(pLabel->IsFlashing());
    EXPECT_EQ(timers + 1, m_pm.GetTimerCount());
    pLabel->StartFlash();  // nothing more
    EXPECT_EQ(timers + 1, m_pm.GetTimerCount());

    std::vector<std::wstring> seen;
    // Each tick flips between blank and text, and the first one hides. After an even number of
    // ticks the text is showing again, which is the state the text change below starts from.
    for (int i = 0; i < 4; ++i)
    {
        Send(pLabel, EVT_TIMER);
        seen.push_back(Text(pLabel));
    }
    EXPECT_EQ((std::vector<std::wstring>{L"", L"Friends", L"", L"Friends"}), seen);

    // Changing the text while flashing replaces what blinks but keeps the rhythm: the text was
    // showing, so the next tick blanks it and the one after shows the new text.
    pLabel->SetText(L"Colleagues");
    seen.clear();
    for (int i = 0; i < 3; ++i)
    {
        Send(pLabel, EVT_TIMER);
        seen.push_back(Text(pLabel));
    }
    EXPECT_EQ((std::vector<std::wstring>{L"", L"Colleagues", L""}), seen);

    // The third tick has just left the label blank, so StopFlash must put the text back itself. It
    // returns true only when there was flashing to stop, as the second call shows.
    EXPECT_TRUE(pLabel->StopFlash());
    EXPECT_FALSE(pLabel->IsFlashing());
    EXPECT_EQ(L"Colleagues", Text(pLabel)) << "the flash text is shown again";
    EXPECT_FALSE(pLabel->StopFlash());

    // Other events still reach the label.
    Send(pLabel, EVT_MOUSEENTER);
    EXPECT_EQ(L"Colleagues", Text(pLabel));
}

TEST_F(FlashLabel, OnlyAWholeKeyIsTranslated)
{
    // Text given, and flash text expected. The lookup takes the text as a whole: a key inside a
    // longer text is left alone, and a key the translator does not know comes back unchanged.
    struct Case { const wchar_t* text; const wchar_t* flash; } cases[] = {
        {L"STRING_GROUP_FRIENDS", L"My friends"},
        {L"Team STRING_GROUP_FRIENDS", L"Team STRING_GROUP_FRIENDS"},  // a user's group name
        {L"STRING_NOT_A_KEY", L"STRING_NOT_A_KEY"},
        {L"Plain", L"Plain"},
    };
    for (const Case& c : cases)
    {
        CFlashLabelUI* pLabel = Place(new CFlashLabelUI, RECT{0, 0, 120, 20});
        pLabel->SetText(c.text);
        EXPECT_STREQ(c.flash, pLabel->GetFlashText()) << c.text;
        // The translation goes into the flash text alone; GetText still returns the key that was
        // set.
        EXPECT_EQ(c.text, Text(pLabel)) << "the label keeps the text as given";
    }
}

using ImageTextButton = ControlWindow;

TEST_F(ImageTextButton, PictureAndTextAreCentredAsAPair)
{
    CImageTextButtonUI* pButton = new CImageTextButtonUI;
    pButton->SetAttribute(L"picwidth", L"16");
    pButton->SetAttribute(L"picheight", L"12");
    pButton->SetAttribute(L"interval", L"4");
    pButton->SetText(L"Hi");
    // The attributes and the text are set before this call because SetPos works out both
    // rectangles. With the left edge at 10, a layout that forgot the control's own offset would
    // fail the check for equal room on both sides.
    Place(pButton, RECT{10, 0, 130, 30});
    const RECT pic = pButton->GetPicRect();
    const RECT text = pButton->GetTextRect();
    EXPECT_EQ(16, pic.right - pic.left);
    EXPECT_EQ(9, pic.top) << "(0 + 30 - 12) / 2";
    EXPECT_EQ(21, pic.bottom);
    EXPECT_EQ(pic.right + 4, text.left);
    EXPECT_GT(text.right, text.left);
    // A tolerance of one pixel, since halving an odd remainder leaves one side a pixel wider.
    EXPECT_LE(std::abs((pic.left - 10) - (130 - text.right)), 1) << "as much room on both sides";
}

TEST_F(ImageTextButton, ALongTextLeavesThePictureAtTheLeftEdge)
{
    CImageTextButtonUI* pButton = new CImageTextButtonUI;
    pButton->SetAttribute(L"picwidth", L"16");
    pButton->SetAttribute(L"picheight", L"16");
    pButton->SetAttribute(L"interval", L"4");
    pButton->SetText(L"A text much longer than the button that shows it");
    Place(pButton, RECT{0, 0, 100, 30});
    EXPECT_EQ(0, pButton->GetPicRect().left);
    // Picture 16 plus interval 4 puts the text at 20. What is left of the 100 pixels, 80, is the
    // limit the long text is cut to.
    EXPECT_EQ(20, pButton->GetTextRect().left);
    EXPECT_EQ(100, pButton->GetTextRect().right) << "text width = 100 - 16 - 4";

    // Measured once: a later, shorter text keeps the width.
    pButton->SetText(L"A");
    // The new text takes no part in the layout until SetPos runs again. Even then the text width
    // stays at 80, although "A" alone would need far less, so a button that is to fit a new text
    // needs more than SetText and SetPos.
    pButton->SetPos(RECT{0, 0, 100, 30});
    EXPECT_EQ(80, pButton->GetTextRect().right - pButton->GetTextRect().left);
}

TEST_F(ImageTextButton, TextIsPaintedInsideItsRectangle)
{
    CImageTextButtonUI* pButton = new CImageTextButtonUI;
    pButton->SetAttribute(L"picwidth", L"20");
    pButton->SetAttribute(L"picheight", L"20");
    pButton->SetAttribute(L"interval", L"10");
    pButton->SetAttribute(L"textcolor", L"#FF000000");
    pButton->SetText(L"MMMM");
    Place(pButton, RECT{0, 0, 160, 40});
    Paint(pButton);
    const RECT text = pButton->GetTextRect();
    // No picture is set, so any pixel that is not white comes from the text. The rectangle is
    // half-open, its right and bottom edges counting as outside, and even a faint smoothed edge
    // beyond it would fail the test.
    int inside = 0, outside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 160; ++x)
            if (Pixel(x, y) != 0xFFFFFF)
                (x >= text.left && x < text.right && y >= text.top && y < text.bottom ? inside : outside)++;
    EXPECT_GT(inside, 0);
    EXPECT_EQ(0, outside);
}

using MaskOption = ControlWindow;

// A release sends "buttonup" in each of the three cases, but the option toggles only when it was
// pressed first and released inside its own rectangle.
TEST_F(MaskOption, ReleaseWithoutCaptureSendsButtonUpAndDoesNotToggle)
{
    CMaskOptionUI* pOption = Place(new CMaskOptionUI, RECT{0, 0, 80, 60});
    const POINT inside = {40, 30};
    Send(pOption, EVT_BUTTONUP, inside);
    EXPECT_EQ(1, m_log.Count(L"buttonup"));
    EXPECT_FALSE(pOption->IsSelected());

    // Pressed and released inside: the option toggles.
    Send(pOption, EVT_BUTTONDOWN, inside);
    Send(pOption, EVT_BUTTONUP, inside);
    EXPECT_EQ(2, m_log.Count(L"buttonup"));
    EXPECT_TRUE(pOption->IsSelected());

    // Released outside: captured, but no toggle.
    Send(pOption, EVT_BUTTONDOWN, inside);
    Send(pOption, EVT_BUTTONUP, POINT{200, 200});
    EXPECT_EQ(3, m_log.Count(L"buttonup"));
    EXPECT_TRUE(pOption->IsSelected());

    // The click above may have sent this notification already, so the count is compared with its
    // value at this point and not with 0.
    const int changes = m_log.Count(L"selectchanged");
    pOption->SetSelected(false);
    EXPECT_FALSE(pOption->IsSelected());
    pOption->SetSelected(true);
    EXPECT_TRUE(pOption->IsSelected());
    EXPECT_EQ(changes, m_log.Count(L"selectchanged")) << "selecting in code notifies nothing";
}

TEST_F(MaskOption, DrawsTheCallersBitmapStretchedAndLeavesItToTheCaller)
{
    HDC screen = GetDC(nullptr);
    // Made from the screen DC: a bitmap compatible with a fresh memory DC would be monochrome and
    // lose the colour.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 6);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT rc = {0, 0, 8, 6};
    HBRUSH brush = CreateSolidBrush(RGB(20, 160, 90));
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
    // A bitmap can be selected into only one DC at a time, so it has to leave this one before the
    // control can draw from it.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);

    {
        // The control lives in a block of its own so that its destructor has run before the bitmap
        // is examined below. Being on the stack, it must not go through Place, which would delete
        // it.
        CMaskOptionUI option;
        option.SetManager(&m_pm, nullptr, false);
        option.SetPos(RECT{0, 0, 80, 60});
        option.SetMaskBitmap(nullptr);  // ignored
        option.SetMaskBitmap(bitmap);
        Paint(&option);
        // RGB(20, 160, 90) is 0x14A05A. The two points lie far outside the bitmap's own 8 by 6
        // pixels, so they show it stretched; x = 90 is beyond the control's 80 and stays white.
        EXPECT_EQ(0x14A05Au, Pixel(40, 30));
        EXPECT_EQ(0x14A05Au, Pixel(70, 50));
        EXPECT_EQ(0xFFFFFFu, Pixel(90, 30));
    }
    // GetObject returns the size of the structure for a live bitmap and 0 for a deleted one, so
    // this would catch a control that freed it. The test then frees the bitmap as its owner.
    BITMAP info = {};
    EXPECT_EQ(static_cast<int>(sizeof(info)), GetObjectW(bitmap, sizeof(info), &info))
        << "the bitmap outlives the control";
    DeleteObject(bitmap);
}

TEST_F(MaskOption, LayoutAttributesReachOnlyThePlainControl)
{
    CMaskOptionUI* pOption = Place(new CMaskOptionUI, RECT{0, 0, 80, 60});
    // The mask option does not take "group" as a plain option would, so it joins no set of
    // exclusive options. Ordinary attributes such as "name" still work.
    pOption->SetAttribute(L"group", L"share");
    EXPECT_TRUE(pOption->GetGroup() == nullptr || *pOption->GetGroup() == 0) << "no option group";
    pOption->SetAttribute(L"name", L"thumb");
    EXPECT_STREQ(L"thumb", pOption->GetName().GetData());
}

// Solid pictures written for the head-picture tests; a colour of 0 leaves
// a pixel transparent (PNG only).
bool WritePicture(const std::wstring& path, const wchar_t* mime, int w, int h,
                  const std::vector<Gdiplus::ARGB>& pixels)
{
    // One colour fills the whole picture; otherwise the list must hold w * h colours, row by row
    // from the top. The format keeps alpha, which the partly transparent mask needs. GDI+ must be
    // running.
    Gdiplus::Bitmap bitmap(w, h, PixelFormat32bppARGB);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bitmap.SetPixel(x, y, Gdiplus::Color(pixels.size() == 1 ? pixels[0] : pixels[y * w + x]));
    CLSID clsid = {};
    // A negative index means that no encoder is installed for this MIME type; nothing is written
    // then.
    if (GetEncoderClsid(mime, &clsid) < 0)
        return false;
    return bitmap.Save(path.c_str(), &clsid, nullptr) == Gdiplus::Ok;
}

bool WriteSolid(const std::wstring& path, const wchar_t* mime, DWORD rgb)
{
    // Forces the alpha byte to opaque, so callers pass plain 0xRRGGBB. The braces make a list of
    // one colour, which WritePicture spreads over all 16 by 16 pixels.
    return WritePicture(path, mime, 16, 16, {0xFF000000 | rgb});
}

// These colours differ from one another, and from white, by more than 24 in at least one channel,
// so Near can tell them apart. A colour added here has to keep that distance.
const DWORD kDefaultRed = 0xC80000;
const DWORD kGrayDefault = 0xB4B4B4;
const DWORD kAliceGreen = 0x00A000;
const DWORD kPhoneBlue = 0x0000C8;
const DWORD kMaskMagenta = 0xFF00FF;

// Close enough for pictures that were scaled or passed through JPEG.
bool Near(DWORD a, DWORD b)
{
    // Each channel may differ by up to 24 on its own: 0xC80000 and 0xB40000 (200 and 180) pass,
    // 0xC80000 and 0xAF0000 (200 and 175) do not. The casts to int keep the subtraction from
    // wrapping below zero.
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 24)
            return false;
    return true;
}

DWORD Grey(DWORD rgb)
{
    // The plain mean of the three channels: 0x00A000 gives 160 / 3 = 53, or 0x353535. A grey
    // weighted by brightness would be about 94 for this green, outside Near's tolerance, so the
    // expectation fixes the kind of conversion too.
    const DWORD v = (((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF)) / 3;
    return (v << 16) | (v << 8) | v;
}

// A portrait module of four pictures: "alice" has a portrait of her own,
// everyone else gets the default object.
struct TFakePortraits
{
    CPicture defaultPic, grayPic, alicePic, phonePic;
    std::vector<std::wstring> asked;
};
// The picture source consists of plain function pointers, which carry no state, so the functions
// below reach their pictures through this pointer. It must be set for as long as the source is
// installed.
TFakePortraits* g_pPortraits = nullptr;

CPicture* FakeDefault() { return &g_pPortraits->defaultPic; }
CPicture* FakeGray() { return &g_pPortraits->grayPic; }
CPicture* FakePhone() { return &g_pPortraits->phonePic; }
// For an unknown id this returns the same object as FakeDefault, not a copy, so "no portrait of
// one's own" can be told from the address. The off-line case for "bob", which expects the grey
// default, depends on that distinction.
CPicture* FakeUser(const CUIString& id)
{
    g_pPortraits->asked.push_back(static_cast<const wchar_t*>(id));
    return wcscmp(id, L"alice") == 0 ? &g_pPortraits->alicePic : &g_pPortraits->defaultPic;
}

class PictureControl : public ControlWindow
{
protected:
    void SetUp() override
    {
        // The base comes first because it starts GDI+, which writing and loading the pictures
        // below need.
        ControlWindow::SetUp();
        wchar_t szTemp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, szTemp);
        m_dir = std::wstring(szTemp) + L"picture_ui_test\\";
        // The result is not checked: a folder left by an earlier run serves as well, and the
        // writes below fail if there is none.
        CreateDirectoryW(m_dir.c_str(), nullptr);
        CreateDirectoryW((m_dir + L"pic").c_str(), nullptr);
        ASSERT_TRUE(WriteSolid(m_dir + L"red.png", L"image/png", kDefaultRed));
        ASSERT_TRUE(WriteSolid(m_dir + L"gray.png", L"image/png", kGrayDefault));
        ASSERT_TRUE(WriteSolid(m_dir + L"green.png", L"image/png", kAliceGreen));
        ASSERT_TRUE(WriteSolid(m_dir + L"blue.png", L"image/png", kPhoneBlue));
        // The mask covers the top-left quarter only.
        ASSERT_TRUE(WritePicture(m_dir + L"mask.png", L"image/png", 2, 2,
                                 {0xFF000000 | kMaskMagenta, 0, 0, 0}));
        m_portraits.reset(new TFakePortraits);
        ASSERT_TRUE(m_portraits->defaultPic.Load((m_dir + L"red.png").c_str()));
        ASSERT_TRUE(m_portraits->grayPic.Load((m_dir + L"gray.png").c_str()));
        ASSERT_TRUE(m_portraits->alicePic.Load((m_dir + L"green.png").c_str()));
        ASSERT_TRUE(m_portraits->phonePic.Load((m_dir + L"blue.png").c_str()));
        // The pointer is set before the source that reads it. The source is static and serves all
        // picture controls, so TearDown has to put it back for later tests.
        g_pPortraits = m_portraits.get();
        CPictureUI::SetPictureSource(TPictureSource{FakeDefault, FakeUser, FakePhone, FakeGray});
        RedirectAppDataDir(m_dir.c_str());
    }
    void TearDown() override
    {
        RedirectAppDataDir(L"");
        CPictureUI::ResetPictureSource();
        g_pPortraits = nullptr;
        // Controls go before the pictures they may have drawn from, and both before the base shuts
        // GDI+ down; left to the fixture's destructor they would be released after it.
        m_controls.clear();
        m_portraits.reset();  // its pictures hold GDI+ objects
        // RemoveDirectoryW removes empty folders only, so a file that a new test writes has to be
        // added to these lists, or the folders stay behind. "pic" goes before the folder that
        // contains it.
        for (const wchar_t* name : {L"red.png", L"gray.png", L"green.png", L"blue.png", L"mask.png", L"evil.jpg",
                                    L"back.png"})
            DeleteFileW((m_dir + name).c_str());
        for (const wchar_t* name : {L"alice.jpg", L"bob.jpg", L"default.jpg", L"phonedefault.jpg"})
            DeleteFileW((m_dir + L"pic\\" + name).c_str());
        RemoveDirectoryW((m_dir + L"pic").c_str());
        RemoveDirectoryW(m_dir.c_str());
        ControlWindow::TearDown();
    }
    CPictureUI* NewPicture(const wchar_t* name)
    {
        // The control fills 60 by 60 at the origin, which puts its middle at the point Centre
        // reads.
        CPictureUI* pPicture = Place(new CPictureUI, RECT{0, 0, 60, 60});
        pPicture->SetPicName(name);
        return pPicture;
    }
    DWORD Centre() const { return Pixel(30, 30); }

    std::wstring m_dir;
    std::unique_ptr<TFakePortraits> m_portraits;
};

TEST_F(PictureControl, PortraitModeChoosesThePictureByKindStateAndDefault)
{
    // Each row goes through the choice in turn: kind of person, own portrait or default, then grey
    // or not. A row expecting 0xFFFFFF is one where the default would be due but is switched off.
    struct Case
    {
        const wchar_t* name;
        int type;
        bool gray, showDefault, useDefault;
        DWORD centre;  // 0xFFFFFF: nothing drawn
    } cases[] = {
        {L"alice", 1, false, true, false, kAliceGreen},
        {L"alice", 1, true, true, false, Grey(kAliceGreen)},     // off-line: her own picture, grey
        {L"bob", 1, false, true, false, kDefaultRed},            // no portrait: the default
        {L"bob", 1, true, true, false, kGrayDefault},            // off-line: the grey default
        {L"bob", 1, false, false, false, 0xFFFFFF},              // no default wanted
        {L"alice", 2, false, true, false, kPhoneBlue},           // a phone contact
        {L"alice", 7, false, true, false, kDefaultRed},          // other kinds keep the default
        {L"alice", 1, false, true, true, kDefaultRed},           // the lookup skipped
        {L"alice", 1, false, false, true, 0xFFFFFF},
    };
    for (const Case& c : cases)
    {
        CPictureUI* pPicture = NewPicture(c.name);
        pPicture->SetUserType(c.type);
        pPicture->SetGray(c.gray);
        pPicture->SetShowDefault(c.showDefault);
        pPicture->SetUseDefaultPic(c.useDefault);
        Paint(pPicture);
        EXPECT_TRUE(Near(c.centre, Centre())) << std::hex << Centre() << " for " << c.name << " type " << c.type
                                              << " gray " << c.gray << " default " << c.showDefault;
        // The circle has radius 30 around (30, 30), and (1, 1) lies about 41 away, so the corner
        // must keep the exact white of the canvas.
        EXPECT_EQ(0xFFFFFFu, Pixel(1, 1)) << "round: the corners stay";
    }
}

TEST_F(PictureControl, HeadMaskIsDrawnOverThePictureAndAlone)
{
    CPictureUI* pPicture = NewPicture(L"alice");
    // The 2 by 2 mask is stretched over the control, so its one opaque pixel covers the top-left
    // 30 by 30. (5, 5) lies about 35 from the middle, outside the portrait's circle: the mask is
    // not clipped to the round. (40, 40) falls under a transparent part and shows the portrait.
    pPicture->SetAttribute(L"headmask", (m_dir + L"mask.png").c_str());
    Paint(pPicture);
    EXPECT_TRUE(Near(kMaskMagenta, Pixel(5, 5))) << std::hex << Pixel(5, 5);
    EXPECT_TRUE(Near(kAliceGreen, Pixel(40, 40))) << std::hex << Pixel(40, 40);

    // Without a default picture only the mask stays.
    CPictureUI* pNobody = NewPicture(L"bob");
    pNobody->SetHeadMask((m_dir + L"mask.png").c_str());
    pNobody->SetShowDefault(false);
    Paint(pNobody);
    EXPECT_TRUE(Near(kMaskMagenta, Pixel(5, 5)));
    EXPECT_EQ(0xFFFFFFu, Pixel(40, 40));
}

TEST_F(PictureControl, ClickNeedsTheHandCursorButEntryAndExitAlwaysReport)
{
    CPictureUI* pPlain = NewPicture(L"alice");
    // No cursor flag without the attribute. The same attribute governs the click, so the release
    // below goes unreported, while entering and leaving are reported either way.
    EXPECT_EQ(0u, pPlain->GetControlFlags());
    Send(pPlain, EVT_BUTTONUP, POINT{30, 30});
    Send(pPlain, EVT_MOUSEENTER, POINT{30, 30});
    Send(pPlain, EVT_MOUSELEAVE, POINT{90, 90});
    EXPECT_EQ(0, m_log.Count(L"click"));
    EXPECT_EQ(1, m_log.Count(L"mouseenter"));
    EXPECT_EQ(1, m_log.Count(L"mouseleave"));

    CPictureUI* pClickable = NewPicture(L"alice");
    pClickable->SetAttribute(L"enablehandcursor", L"true");
    EXPECT_EQ(static_cast<UINT>(FLAG_SETCURSOR), pClickable->GetControlFlags());
    Send(pClickable, EVT_BUTTONUP, POINT{30, 30});
    EXPECT_EQ(1, m_log.Count(L"click"));
    // x = 90 is past the control's right edge at 60. The count stays at the 1 from the release
    // before, since the log runs on across both controls.
    Send(pClickable, EVT_BUTTONUP, POINT{90, 30});
    EXPECT_EQ(1, m_log.Count(L"click")) << "released outside";
    pClickable->SetEnabled(false);
    Send(pClickable, EVT_BUTTONUP, POINT{30, 30});
    EXPECT_EQ(1, m_log.Count(L"click")) << "disabled";

    // A value other than "true" does not leave the setting alone but turns it off, and the cursor
    // flag goes with it.
    pClickable->SetAttribute(L"enablehandcursor", L"1");
    EXPECT_FALSE(pClickable->IsHandCursorEnabled()) << "only \"true\" turns it on";
    EXPECT_EQ(0u, pClickable->GetControlFlags());
}

TEST_F(PictureControl, LocalFileModeDrawsThePersonsFileOrTheDefaultOfItsKind)
{
    ASSERT_TRUE(WriteSolid(m_dir + L"pic\\alice.jpg", L"image/jpeg", kAliceGreen));
    ASSERT_TRUE(WriteSolid(m_dir + L"pic\\default.jpg", L"image/jpeg", kDefaultRed));
    ASSERT_TRUE(WriteSolid(m_dir + L"pic\\phonedefault.jpg", L"image/jpeg", kPhoneBlue));
    // Beside the "pic" folder: a name that climbs out of it must not reach it.
    ASSERT_TRUE(WriteSolid(m_dir + L"evil.jpg", L"image/jpeg", 0xE0E000));
    // Names that are not one plain file name never become a path: "..\evil" would otherwise lead
    // from "pic" to the yellow picture beside it. They are treated like a missing file and get the
    // default of their kind, "default.jpg" for 1 and "phonedefault.jpg" for 2.
    struct Case
    {
        const wchar_t* name;
        int type;
        DWORD centre;
    } cases[] = {
        {L"alice", 1, kAliceGreen},
        {L"nobody", 1, kDefaultRed},
        {L"nobody", 2, kPhoneBlue},
        {L"nobody", 3, 0xFFFFFF},      // no default for other kinds
        {L"..\\evil", 1, kDefaultRed},  // not one plain file name
        {L"..\\evil", 2, kPhoneBlue},
        {L"C:evil", 1, kDefaultRed},
        {L"", 1, kDefaultRed},
    };
    for (const Case& c : cases)
    {
        CPictureUI* pPicture = NewPicture(c.name);
        pPicture->SetLocalFileMode(true);
        pPicture->SetUserType(c.type);
        EXPECT_TRUE(pPicture->IsLocalFileMode());
        Paint(pPicture);
        EXPECT_TRUE(Near(c.centre, Centre())) << std::hex << Centre() << " for "
                                              << std::string(c.name, c.name + wcslen(c.name));
        // Unlike a portrait, a local file is not cut round, so the corner shows its colour too.
        // The row in which nothing is drawn has no such colour to look for.
        if (c.centre != 0xFFFFFF)
            EXPECT_TRUE(Near(c.centre, Pixel(1, 1))) << "the file fills the control, square";
    }
}

TEST_F(PictureControl, LocalFileModeOverABackgroundRedrawsOnlyAfterANameChange)
{
    ASSERT_TRUE(WriteSolid(m_dir + L"pic\\alice.jpg", L"image/jpeg", kAliceGreen));
    ASSERT_TRUE(WriteSolid(m_dir + L"pic\\bob.jpg", L"image/jpeg", kPhoneBlue));
    ASSERT_TRUE(WriteSolid(m_dir + L"back.png", L"image/png", kGrayDefault));
    CPictureUI* pPicture = NewPicture(L"alice");
    pPicture->SetLocalFileMode(true);
    pPicture->SetBkImage((m_dir + L"back.png").c_str());
    Paint(pPicture);
    EXPECT_TRUE(Near(kAliceGreen, Centre())) << "a new name is drawn over the background";
    // This paint starts from a white canvas again, so the grey seen next is the background drawn
    // now, without the file on top. The first paint has used up the name change; SetPicName below
    // brings the file back for the next one.
    Paint(pPicture);
    EXPECT_TRUE(Near(kGrayDefault, Centre())) << "then the background stands";
    pPicture->SetPicName(L"bob");
    Paint(pPicture);
    EXPECT_TRUE(Near(kPhoneBlue, Centre())) << std::hex << Centre();

    // Without a background the file is drawn on every paint.
    CPictureUI* pPlain = NewPicture(L"alice");
    pPlain->SetLocalFileMode(true);
    Paint(pPlain);
    // The canvas is new here as well, so green after the second paint means the file was drawn
    // again and did not merely remain from the first.
    Paint(pPlain);
    EXPECT_TRUE(Near(kAliceGreen, Centre()));
}

}  // namespace
