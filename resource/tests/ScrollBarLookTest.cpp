// The scroll bars of shipped windows as the UI library paints them: a long list or history shows a thumb that
// stands out from its track, and none of the pale outlines the library draws for parts without pictures.
#include "XmlDocument.h"
#include "../../ovrawnd/source/confdlg/tests/WindowShot.h"

#include <RichEditUI.h>
#include <UIlib.h>

#include <gtest/gtest.h>

#include <windows.h>
#include <string>

using namespace LumoraCore;

namespace {

// A shipped layout in a window of its own; the program's own lists are stood in for by plain lists.
class CLayoutWindow : public CAppWindow {
public:
    explicit CLayoutWindow(UINT id) : CAppWindow(STRINGorID(id)) {}
    CControlUI* CreateControl(LPCWSTR pstrClass) override
    {
        // Compares the last four characters, so "ContactList" and "SelectedList" each get a plain
        // CListUI, while "Label" gives nullptr. The length check comes first, as a shorter name
        // would move the pointer before the string's start.
        const size_t n = wcslen(pstrClass);
        return n >= 4 && wcscmp(pstrClass + n - 4, L"List") == 0 ? new CListUI : nullptr;
    }
    CPaintManagerUI& PM() { return m_PaintManager; }
};

// Handles messages for about ms milliseconds, so painting and other posted work can proceed. The
// unsigned subtraction stays right when the tick count wraps to zero.
void Pump(DWORD ms)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!CPaintManagerUI::TranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        // Sleeps until a message arrives or 10 ms pass, so the loop neither spins nor waits long
        // past its deadline.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// Shows the control: its hidden ancestors become visible and tab layouts select the branch holding it.
void Reveal(CControlUI* pControl)
{
    // Starts at the control itself and ends at the root, whose parent is null. At a tab layout p
    // is its direct child on this path, hence the page to select.
    for (CControlUI* p = pControl; p; p = p->GetParent()) {
        p->SetVisible(true);
        CControlUI* pParent = p->GetParent();
        if (pParent && pParent->GetInterface(L"TabLayout")) {
            auto* pTab = static_cast<CTabLayoutUI*>(pParent);
            pTab->SelectItem(pTab->GetItemIndex(p));
        }
    }
}

class ScrollBarLook : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Loaded as a data file, the library only supplies resources and none of its code runs. A
        // failed load leaves null, which the test asserts on before it opens a window.
        module = LoadLibraryExW((std::wstring(VELMORA_BIN_DIR) + L"\\ovraresource.dll").c_str(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE);
        CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        CPaintManagerUI::SetResourceDll(module);
        CPaintManagerUI::SetResourceIndexFileName(VELMORA_BIN_DIR L"\\res\\resource.ini");
    }
    static HMODULE module;
};
HMODULE ScrollBarLook::module = nullptr;

struct Case
{
    UINT layout;
    const wchar_t* control;
    int cx, cy;
    // Expected width of the vertical bar in pixels.
    int barWidth;
    const wchar_t* shot;
};

TEST_F(ScrollBarLook, LongListsAndHistoriesShowAThumbOnATrack)
{
    ASSERT_NE(nullptr, module);
    const Case cases[] = {
        {1542, L"ContactList", 300, 600, 16, L"scrollbar_main_panel_contacts"},
        {1468, L"ChatDisplay", 600, 560, 16, L"scrollbar_chat_history"},
        {1471, L"referlist", 96, 125, 10, L"scrollbar_mention_list"},
        {2283, L"SelectedList", 700, 540, 16, L"scrollbar_add_member_selected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.shot));
        CLayoutWindow wnd(c.layout);
        HWND h = wnd.Create(nullptr, L"scroll bar look", WS_POPUP, 0, 0, 0, c.cx, c.cy);
        ASSERT_NE(nullptr, h);
        ShowWindow(h, SW_SHOWNOACTIVATE);
        // A pane's own background comes from the window that hosts it.
        if (CControlUI* pRoot = wnd.PM().GetRoot())
            if (!pRoot->GetBkColor())
                pRoot->SetBkColor(0xFFFFFFFF);
        CControlUI* pControl = wnd.PM().FindControl(c.control);
        ASSERT_NE(nullptr, pControl);
        Reveal(pControl);
        // A null result means the control is no list, and the other branch then requires a rich
        // edit.
        if (auto* pList = static_cast<CListUI*>(pControl->GetInterface(L"List"))) {
            // 80 rows of 24 pixels make 1920, more than the tallest window here (600), so the list
            // has to scroll.
            for (int i = 0; i < 80; ++i) {
                auto* pRow = new CListLabelElementUI;
                pRow->SetText((L"Row " + std::to_wstring(i + 1)).c_str());
                pRow->SetFixedHeight(24);
                pList->Add(pRow);
            }
        } else {
            auto* pEdit = static_cast<CRichEditUI*>(pControl->GetInterface(L"RichEdit"));
            ASSERT_NE(nullptr, pEdit);
            std::wstring history;
            // The minutes run from 10 to 59 and start over at i = 50, which keeps them at two
            // digits.
            for (int i = 0; i < 120; ++i)
                history += L"demo2 10:" + std::to_wstring(10 + i % 50) + L"  message number " +
                           std::to_wstring(i + 1) + L"\r\n";
            pEdit->SetText(history.c_str());
        }
        // Repaints and pumps three times, so changes that one paint sets off can show in the next.
        for (int i = 0; i < 3; ++i) {
            InvalidateRect(h, nullptr, FALSE);
            UpdateWindow(h);
            Pump(60);
        }
        auto* pContainer = static_cast<CContainerUI*>(pControl->GetInterface(L"Container"));
        ASSERT_NE(nullptr, pContainer);
        // Taken before the bar is examined, so a failing case leaves its picture too.
        KeepWindowShot(h, c.shot);
        CScrollBarUI* pBar = pContainer->GetVerticalScrollBar();
        if (!pBar || !pBar->IsVisible()) {
            // Unlike an ASSERT this does not leave the test: the window is destroyed and the
            // remaining cases still run.
            ADD_FAILURE() << (pBar ? "the bar is not shown" : "no scroll bar");
            DestroyWindow(h);
            continue;
        }

        // The thumb's middle against the track beside it, and down the bar's middle the thumb and the rest.
        const RECT rc = pBar->GetPos();
        EXPECT_EQ(c.barWidth, rc.right - rc.left);
        HDC dc = GetDC(h);
        int nPale = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x) {
                const COLORREF px = GetPixel(dc, x, y);
                // Counts light blue only: strong blue and green with red below 0xB0. White has red
                // 0xFF and does not count.
                nPale += (GetBValue(px) > 0xF0 && GetGValue(px) > 0xD0 && GetRValue(px) < 0xB0) ? 1 : 0;
            }
        int nThumb = 0, nOther = 0;
        const int yThumb = (pBar->GetThumbRect().top + pBar->GetThumbRect().bottom) / 2;
        const COLORREF thumb = GetPixel(dc, (rc.left + rc.right) / 2, yThumb);
        // Same height as the thumb sample but in the bar's leftmost column, so the thumb must
        // leave that column free.
        const COLORREF track = GetPixel(dc, rc.left, yThumb);
        // Each pixel of the middle column counts as thumb only on an exact colour match. Both
        // counts must reach 20, so neither a missing thumb nor one filling the bar passes.
        for (int y = rc.top; y < rc.bottom; ++y)
            ++(GetPixel(dc, (rc.left + rc.right) / 2, y) == thumb ? nThumb : nOther);
        ReleaseDC(h, dc);
        EXPECT_EQ(0, nPale) << "pale outlines in the bar";
        EXPECT_NE(thumb, track) << "the thumb does not stand out from the track";
        EXPECT_GE(nThumb, 20) << "no thumb";
        EXPECT_GE(nOther, 20) << "the thumb fills the whole bar";
        DestroyWindow(h);
        // Lets messages left over from the destroyed window run before the next case opens its
        // own.
        Pump(20);
    }
}

}  // namespace
