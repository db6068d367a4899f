/*
 * Drives a real window with posted mouse and key messages and checks which notifications reach its
 * message map. The window builds its controls from a layout string, and the test finds them by
 * name and clicks their centres. Posted messages are handled only once the test pumps, so each
 * group of actions is followed by a wait for an expected number of entries. The handler turns each
 * mapped notification into one string in a shared list, which is cleared between groups.
 */
#include <gtest/gtest.h>
#include "ControlsTestSupport.h"
#include "TestWindow.h"

using namespace LumoraCore;
using namespace LumoraTest;

namespace {

// The names are matched by the message map, by the Find calls and by the expected strings, so a
// rename has to be made in all of them. The link's tags are escaped because they stand inside an
// XML attribute value.
const wchar_t kLayout[] =
    L"<Window size=\"300,320\"><VerticalLayout>"
    L"<Button name=\"btn\" text=\"Go\" height=\"30\"/>"
    L"<HorizontalLayout height=\"30\"><Option name=\"o1\" group=\"g\" text=\"one\" selected=\"true\"/>"
    L"<Option name=\"o2\" group=\"g\" text=\"two\"/><CheckBox name=\"chk\" text=\"check\"/></HorizontalLayout>"
    L"<Progress name=\"bar\" min=\"0\" max=\"10\" value=\"4\"/>"
    L"<Text name=\"txt\" showhtml=\"true\" height=\"24\" text=\"Read &lt;a doc&gt;the notes&lt;/a&gt;\"/>"
    L"<List name=\"list\" vscrollbar=\"true\"><ListHeader><ListHeaderItem name=\"h0\" text=\"Name\" width=\"120\"/>"
    L"</ListHeader><ListLabelElement name=\"r0\" text=\"zero\"/><ListLabelElement name=\"r1\" text=\"one\"/>"
    L"<ListContainerElement name=\"r2\" height=\"24\"><Label text=\"inside\"/></ListContainerElement>"
    L"</List></VerticalLayout></Window>";

// A window built from a layout with the controls of this library, whose message
// map records what reaches it.
class CControlsWindow : public CTestWindow {
    LUMORA_DECLARE_MESSAGE_MAP()
public:
    CControlsWindow() : CTestWindow(kLayout) {}
    // Stores type, sender name, sender class and wParam joined by colons, as in
    // "click:btn:ButtonUI:0". The sender must not be null.
    bool OnAny(TNotifyUI& msg) {
        seen.push_back(std::wstring(msg.sType.GetData()) + L":" + msg.pSender->GetName().GetData() + L":" +
                       msg.sSenderClass.GetData() + L":" + std::to_wstring(msg.wParam));
        return true;
    }
    // Looks through the whole list, so it proves that an entry occurred but not when or how often.
    bool Saw(const std::wstring& entry) const {
        for (const std::wstring& s : seen)
            if (s == entry) return true;
        return false;
    }
    // Returns before any of the three messages is handled. The point is taken at the time of the
    // call, so the control must already have its position. A down message other than
    // WM_LBUTTONDOWN is sent with the right button flag.
    void Click(CControlUI* pControl, UINT down = WM_LBUTTONDOWN, UINT up = WM_LBUTTONUP) {
        POINT pt = Centre(pControl->GetPos());
        ::PostMessageW(m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
        ::PostMessageW(m_hWnd, down, down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
        ::PostMessageW(m_hWnd, up, 0, MAKELPARAM(pt.x, pt.y));
    }
    std::vector<std::wstring> seen;
};

// Only the pairs listed here are recorded. A notification from o1, for instance, has no entry and
// does not add to the counts the test waits for.
LUMORA_BEGIN_MESSAGE_MAP(CControlsWindow, CTestWindow)
LUMORA_ON_NOTIFY(CControlsWindow, L"click", L"btn", OnAny)
LUMORA_ON_NOTIFY(CControlsWindow, L"selectchanged", L"o2", OnAny)
LUMORA_ON_NOTIFY(CControlsWindow, L"selectchanged", L"chk", OnAny)
LUMORA_ON_NOTIFY(CControlsWindow, L"itemselect", L"list", OnAny)
LUMORA_ON_NOTIFY(CControlsWindow, L"itemclick", L"r1", OnAny)
LUMORA_ON_NOTIFY(CControlsWindow, L"itemclick", L"r2", OnAny)
LUMORA_ON_NOTIFY(CControlsWindow, L"link", L"txt", OnAny)
LUMORA_ON_NOTIFY(CControlsWindow, L"headerclick", L"h0", OnAny)
LUMORA_END_MESSAGE_MAP()

}  // namespace

TEST(ControlsWindow, MouseAndKeysReachTheMessageMapWithTypesAndNames) {
    CControlsWindow wnd;
    HWND h = wnd.CreateShown(300, 320);
    ASSERT_NE(h, nullptr);
    auto* btn = static_cast<CButtonUI*>(wnd.Find(L"btn"));
    auto* o1 = static_cast<COptionUI*>(wnd.Find(L"o1"));
    auto* o2 = static_cast<COptionUI*>(wnd.Find(L"o2"));
    auto* chk = static_cast<CCheckBoxUI*>(wnd.Find(L"chk"));
    auto* bar = static_cast<CProgressUI*>(wnd.Find(L"bar"));
    auto* txt = static_cast<CTextUI*>(wnd.Find(L"txt"));
    auto* list = static_cast<CListUI*>(wnd.Find(L"list"));
    ASSERT_TRUE(btn && o1 && o2 && chk && bar && txt && list);
    EXPECT_EQ(bar->GetValue(), 4);
    EXPECT_TRUE(o1->IsSelected());
    // Counts r0, r1 and r2; the header is held apart and has its own count.
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetListInfo()->nColumns, 1);
    EXPECT_EQ(list->GetHeader()->GetCount(), 1);

    wnd.Click(btn);
    wnd.Click(o2);
    wnd.Click(chk);
    wnd.Click(list->GetItemAt(1));
    wnd.Click(list->GetItemAt(2));
    // Seven entries: one each for the button, the option and the check box, and an itemclick plus
    // an itemselect for each of the two rows.
    ASSERT_TRUE(PumpUntil([&] { return wnd.seen.size() >= 7; }));
    EXPECT_TRUE(wnd.Saw(L"click:btn:ButtonUI:0"));
    EXPECT_TRUE(wnd.Saw(L"selectchanged:o2:OptionUI:0"));
    EXPECT_TRUE(wnd.Saw(L"selectchanged:chk:CheckBoxUI:0"));
    EXPECT_TRUE(wnd.Saw(L"itemclick:r1:ListLabelElementUI:0"));
    // For itemselect the last number is the index of the newly selected row.
    EXPECT_TRUE(wnd.Saw(L"itemselect:list:ListUI:1"));
    EXPECT_TRUE(wnd.Saw(L"itemclick:r2:ListContainerElementUI:0"));
    EXPECT_TRUE(wnd.Saw(L"itemselect:list:ListUI:2"));
    // o1 and o2 share group "g", so selecting one deselects the other.
    EXPECT_FALSE(o1->IsSelected());
    EXPECT_TRUE(chk->GetCheck());

    // Keys go to the focused list.
    wnd.seen.clear();
    // Row 2 is still selected from the last click, so Up moves to 1 and Home to 0, giving two
    // itemselect entries.
    wnd.PM().SetFocus(list);
    ::PostMessageW(h, WM_KEYDOWN, VK_UP, 0);
    ::PostMessageW(h, WM_KEYDOWN, VK_HOME, 0);
    ASSERT_TRUE(PumpUntil([&] { return wnd.seen.size() >= 2; }));
    EXPECT_TRUE(wnd.Saw(L"itemselect:list:ListUI:1"));
    EXPECT_TRUE(wnd.Saw(L"itemselect:list:ListUI:0"));
    EXPECT_EQ(list->GetCurSel(), 0);

    // The text control remembers where it drew its link.
    wnd.Layout();
    // Also guards the GetLinkRect(0) call below against a missing link.
    ASSERT_EQ(txt->GetLinkCount(), 1);
    wnd.seen.clear();
    // The link covers only part of the control, so the messages are posted at its own centre
    // instead of through Click.
    POINT pt = Centre(txt->GetLinkRect(0));
    ::PostMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    ::PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    ::PostMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    wnd.Click(list->GetHeader()->GetItemAt(0));
    ASSERT_TRUE(PumpUntil([&] { return wnd.seen.size() >= 2; }));
    EXPECT_TRUE(wnd.Saw(L"link:txt:TextUI:0"));
    EXPECT_TRUE(wnd.Saw(L"headerclick:h0:ListHeaderItemUI:0"));
    ::DestroyWindow(h);
}
