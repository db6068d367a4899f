/*
 * Takes one real window from a markup string through layout, drawing and scrolling. A 30 pixel bar
 * sits above a scrolling list; positions are read from the controls and colours through
 * PrintedPixel, which has the window draw itself into a canvas. The resource path is static, so it
 * is set before the window is built and set again at the end.
 */
#include <gtest/gtest.h>
#include "TestWindow.h"
#include "TestSupport.h"

using namespace LumoraCore;
using namespace LumoraTest;

namespace {
const wchar_t kScrollingLayout[] =
    L"<Window size=\"200,150\">"
    L"<Image name=\"nine.png\"/>"
    L"<Default name=\"VScrollBar\" value=\"width=&quot;12&quot;\"/>"
    L"<VerticalLayout name=\"root\" bkcolor=\"#FFFFFFFF\">"
    L"  <HorizontalLayout name=\"bar\" height=\"30\" bkimage=\"file='nine.png' corner='10,10,10,10'\">"
    L"    <Control name=\"left\" width=\"50\"/><Control name=\"right\" bkcolor=\"#FF00FF00\" bordersize=\"1\" "
    L"bordercolor=\"#FF0000FF\"/>"
    L"  </HorizontalLayout>"
    L"  <VerticalLayout name=\"list\" vscrollbar=\"true\">"
    L"    <Control name=\"i0\" height=\"50\" bkcolor=\"#FFFF0000\"/><Control name=\"i1\" height=\"50\" bkcolor=\"#FF0000FF\"/>"
    L"    <Control name=\"i2\" height=\"50\" bkcolor=\"#FFFF0000\"/><Control name=\"i3\" height=\"50\" bkcolor=\"#FF0000FF\"/>"
    L"    <Control name=\"i4\" height=\"50\" bkcolor=\"#FFFF0000\"/><Control name=\"i5\" height=\"50\" bkcolor=\"#FF0000FF\"/>"
    L"  </VerticalLayout>"
    L"</VerticalLayout></Window>";

// Each call prints the whole client area afresh, so the pixel shows the state at that moment
// whatever covers the window on screen. The result is 0xRRGGBB without alpha: #FFFF0000 in the
// layout reads as 0xFF0000.
unsigned PrintedPixel(HWND hWnd, int x, int y) {
    Canvas c(200, 150);
    ::SendMessageW(hWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(c.DC()), PRF_CLIENT);
    return c.Pixel(x, y);
}
}  // namespace

TEST(LayoutWindow, NestedLayoutShowsAndScrolls) {
    CPaintManagerUI::SetResourcePath(VELMORA_TEST_DATA L"\\");
    CTestWindow wnd(kScrollingLayout);
    HWND h = wnd.CreateShown(200, 150);
    ASSERT_NE(h, nullptr);
    CContainerUI* list = static_cast<CContainerUI*>(wnd.Find(L"list")->GetInterface(L"Container"));
    ASSERT_NE(list, nullptr);
    CScrollBarUI* bar = list->GetVerticalScrollBar();
    ASSERT_TRUE(bar->IsVisible());
    // Six rows of 50 make 300, and the list gets 150 - 30 = 120 of the height, which leaves 180 to
    // scroll.
    EXPECT_EQ(bar->GetScrollRange(), 300 - 120);
    EXPECT_EQ(bar->GetFixedWidth(), 12);  // styled by the window's default list
    EXPECT_EQ(wnd.Find(L"i0")->GetWidth(), 188);
    EXPECT_EQ(wnd.Find(L"right")->GetPos().left, 50);

    EXPECT_EQ(PrintedPixel(h, 2, 2), 0xFF0000u);      // nine-grid corner of the bar's image
    EXPECT_EQ(PrintedPixel(h, 30, 15), 0x808080u);    // its stretched centre
    EXPECT_EQ(PrintedPixel(h, 50, 15), 0x0000FFu);    // the right control's border
    EXPECT_EQ(PrintedPixel(h, 100, 15), 0x00FF00u);
    EXPECT_EQ(PrintedPixel(h, 20, 40), 0xFF0000u);    // first row of the list

    int top0 = wnd.Find(L"i0")->GetPos().top;
    POINT pt = {50, 100};
    ::ClientToScreen(h, &pt);
    ::PostMessageW(h, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(pt.x, pt.y));
    // The wheel message is only posted, so messages must be pumped before the bar can move.
    ASSERT_TRUE(PumpUntil([&] { return bar->GetScrollPos() > 0; }));
    int step = wnd.PM().GetDefaultFontInfo()->tm.tmHeight + 8;
    EXPECT_EQ(bar->GetScrollPos(), step);
    EXPECT_EQ(wnd.Find(L"i0")->GetPos().top, top0 - step);
    EXPECT_EQ(wnd.Find(L"bar")->GetPos().top, 0);  // outside the scrolled box nothing moves

    list->EndDown();
    wnd.Layout();
    EXPECT_EQ(bar->GetScrollPos(), 180);
    // Row i5 spans 250 to 300 in the content; scrolled by 180 and pushed down by the 30 pixel bar
    // it lands at 100 to 150.
    EXPECT_EQ(wnd.Find(L"i5")->GetPos().bottom, 150);
    EXPECT_EQ(PrintedPixel(h, 20, 145), 0x0000FFu);   // the last row is now in view
    ::DestroyWindow(h);
    CPaintManagerUI::SetResourcePath(L"");
}
