/*
 * Opens real windows from XML layouts and drives edit controls through the native edit window that
 * each one creates when it gets the focus. A typical test focuses a control, sends messages such
 * as WM_CHAR, EM_REPLACESEL or WM_KEYDOWN to the native handle, then compares the native text, the
 * control's own text and the logged notifications. Sent messages are handled before the call
 * returns, while a focus change by Tab, the closing of a menu and auto-complete results are waited
 * for by pumping messages.
 */
#include <gtest/gtest.h>
#include "ControlsTestSupport.h"
#include "EditUI.h"
#include "EditWnd.h"
#include "MenuUI.h"
#include "MenuWnd.h"
#include "TestWindow.h"

using namespace LumoraCore;
using namespace LumoraTest;

namespace {

// Tab order and menus matter here: e2 follows e1, so Tab leads from one to the other, and e1 is
// the edit with a context menu.
const wchar_t kEditLayout[] =
    L"<Window size=\"300,200\"><VerticalLayout>"
    L"<Edit name=\"e1\" height=\"30\" menu=\"true\"/><Edit name=\"e2\" height=\"30\"/>"
    L"<Edit name=\"pw\" height=\"30\" password=\"true\"/><Edit name=\"ml\" height=\"60\" multiline=\"true\"/>"
    L"</VerticalLayout></Window>";

struct EditFixture : public ::testing::Test {
    void SetUp() override {
        h = wnd.CreateShown(300, 200);
        ASSERT_NE(h, nullptr);
        e1 = static_cast<CEditUI*>(wnd.Find(L"e1"));
        e2 = static_cast<CEditUI*>(wnd.Find(L"e2"));
        ASSERT_TRUE(e1 && e2);
        wnd.PM().AddNotifier(&log);
    }
    // The log is declared after wnd and so is destroyed before it; removing it here keeps the
    // manager from holding a pointer to a dead notifier. The window may already be gone, hence the
    // IsWindow check.
    void TearDown() override {
        wnd.PM().RemoveNotifier(&log);
        if (::IsWindow(h)) ::DestroyWindow(h);
        PumpFor(10);
    }
    // Focusing the control makes it create its native window. A null handle is recorded as a
    // failure but still returned, so callers that cannot go on without it assert again.
    HWND Open(CEditUI* edit) {
        wnd.PM().SetFocus(edit);
        HWND hNative = edit->GetNativeWindow();
        EXPECT_NE(hNative, nullptr);
        return hNative;
    }
    // Sends characters only, with no key-down before them, and needs no pumping because
    // SendMessageW returns after the window has handled each one.
    static void Type(HWND hNative, const wchar_t* text) {
        for (const wchar_t* p = text; *p; p++) ::SendMessageW(hNative, WM_CHAR, *p, 1);
    }
    static std::wstring Text(HWND hNative) {
        wchar_t buf[256] = {};
        ::GetWindowTextW(hNative, buf, 256);
        return buf;
    }
    // Gives the start of the selection, which is the caret position only while nothing is
    // selected.
    static DWORD Caret(HWND hNative) {
        DWORD start = 0;
        ::SendMessageW(hNative, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
        return start;
    }
    CTestWindow wnd{kEditLayout};
    HWND h = nullptr;
    CEditUI* e1 = nullptr;
    CEditUI* e2 = nullptr;
    NotifyLog log;
};

}  // namespace

TEST_F(EditFixture, FiltersDropOnlyTheRefusedCharactersWhenTypingAndPasting) {
    // A null filter means no restriction. The allow list keeps its own characters and the inhibit
    // list removes its own: with digits allowed, pasting "12a34" leaves "1234" with the caret at
    // 4, not an all-or-nothing refusal.
    struct Case {
        const wchar_t* allow;
        const wchar_t* inhibit;
        bool paste;
        const wchar_t* input;
        const wchar_t* expected;
        DWORD caret;
    } cases[] = {
        {L"0123456789", nullptr, false, L"12a", L"12", 2},
        {L"0123456789", nullptr, true, L"12a34", L"1234", 4},
        {L"0123456789", nullptr, true, L"x", L"", 0},
        {nullptr, L" ", false, L"a b", L"ab", 2},
        {nullptr, L" ", true, L"a b c", L"abc", 3},
        {nullptr, L"-", true, L"--", L"", 0},
        {nullptr, nullptr, true, L"a b", L"a b", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.paste ? "paste " : "type ") << std::string(c.input, c.input + wcslen(c.input)));
        // Moving the focus away closes the native window of the previous case, so Open creates a
        // new one with this case's text and filters.
        wnd.PM().SetFocus(e2);
        PumpFor(10);
        e1->SetText(L"");
        e1->SetAllowInputFilter(c.allow);
        e1->SetInhibitInputFilter(c.inhibit);
        HWND hNative = Open(e1);
        ASSERT_NE(hNative, nullptr);
        // Cleared after opening, so that only notifications caused by the input are counted.
        log.Clear();
        if (c.paste) ::SendMessageW(hNative, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(c.input));
        else Type(hNative, c.input);
        EXPECT_EQ(Text(hNative), c.expected);
        EXPECT_EQ(std::wstring(e1->GetText().GetData()), c.expected);
        EXPECT_EQ(Caret(hNative), c.caret);
        // Holds even for rows where nothing is kept, such as "x" against digits: a refused input
        // is still announced.
        EXPECT_GE(log.Count(L"textchanged"), 1);
    }
}

TEST_F(EditFixture, TypedSpaceRefusedByTheInhibitFilterIsAnnouncedOnce) {
    e1->SetInhibitInputFilter(L" ");
    HWND hNative = Open(e1);
    Type(hNative, L"ab");
    log.Clear();
    Type(hNative, L" ");
    EXPECT_EQ(Text(hNative), L"ab");
    EXPECT_EQ(log.Count(L"textchanged"), 1);
}

TEST_F(EditFixture, PasswordEditOpensInPasswordModeAndRefusesSpaces) {
    auto* pw = static_cast<CEditUI*>(wnd.Find(L"pw"));
    ASSERT_NE(pw, nullptr);
    HWND hNative = Open(pw);
    EXPECT_NE(::GetWindowLongW(hNative, GWL_STYLE) & ES_PASSWORD, 0);
    EXPECT_EQ(::SendMessageW(hNative, EM_GETPASSWORDCHAR, 0, 0), L'*');
    // No inhibit filter is set here; password mode itself drops the space.
    Type(hNative, L"a b");
    EXPECT_EQ(std::wstring(pw->GetText().GetData()), L"ab");
}

// The login's password box opens on its hint in clear and turns masking on
// once focused: what is typed next must not show.
TEST_F(EditFixture, PasswordModeSwitchedOnAnOpenFieldMasksItAndOffShowsItAgain) {
    HWND hNative = Open(e1);
    // Zero means that the native edit shows its text in clear.
    ASSERT_EQ(::SendMessageW(hNative, EM_GETPASSWORDCHAR, 0, 0), 0);
    e1->SetPasswordChar(L'*');
    EXPECT_EQ(::SendMessageW(hNative, EM_GETPASSWORDCHAR, 0, 0), 0) << "masked outside password mode";
    e1->SetPasswordMode(true);
    // The same handle is asked throughout, so the mode and the mask character must reach the
    // window that is already open; one created anew would fail these checks.
    EXPECT_EQ(::SendMessageW(hNative, EM_GETPASSWORDCHAR, 0, 0), L'*');
    EXPECT_NE(::GetWindowLongW(hNative, GWL_STYLE) & ES_PASSWORD, 0);
    e1->SetPasswordChar(L'#');
    EXPECT_EQ(::SendMessageW(hNative, EM_GETPASSWORDCHAR, 0, 0), L'#');
    e1->SetPasswordMode(false);
    EXPECT_EQ(::SendMessageW(hNative, EM_GETPASSWORDCHAR, 0, 0), 0);
}

TEST_F(EditFixture, EnterSendsReturnWithoutALineBreak) {
    auto* ml = static_cast<CEditUI*>(wnd.Find(L"ml"));
    ASSERT_NE(ml, nullptr);
    HWND hNative = Open(ml);
    EXPECT_NE(::GetWindowLongW(hNative, GWL_STYLE) & ES_MULTILINE, 0);
    Type(hNative, L"ab");
    // A real Enter key yields both a key-down and a '\r' character. The first must give the
    // notification and the second must be swallowed, or this multi-line edit would insert a line
    // break and report a text change.
    log.Clear();
    ::SendMessageW(hNative, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    ::SendMessageW(hNative, WM_CHAR, L'\r', 0x001C0001);
    EXPECT_EQ(log.Count(L"return"), 1);
    EXPECT_EQ(Text(hNative), L"ab");
    EXPECT_EQ(log.Count(L"textchanged"), 0);
}

TEST_F(EditFixture, TabMovesTheFocusAndTheWindowClosesKeepingTheText) {
    HWND hNative = Open(e1);
    Type(hNative, L"kept");
    ::SendMessageW(hNative, WM_KEYDOWN, VK_TAB, 0x000F0001);
    // The focus and the native window are waited for separately, because neither has to be
    // finished when the key message returns.
    ASSERT_TRUE(PumpUntil([&] { return wnd.PM().GetFocus() == e2; }));
    ASSERT_TRUE(PumpUntil([&] { return e1->GetNativeWindow() == nullptr; }));
    EXPECT_FALSE(::IsWindow(hNative));
    // Read after the native window is gone, so the text must have been stored in the control.
    EXPECT_EQ(std::wstring(e1->GetText().GetData()), L"kept");
    EXPECT_NE(e2->GetNativeWindow(), nullptr);
}

TEST_F(EditFixture, ClickIntoAFocusedEditSelectsTheWholeText) {
    e1->SetText(L"hello");
    HWND hNative = Open(e1);
    ::SendMessageW(hNative, EM_SETSEL, 5, 5);
    // The caret was just put at 5 with nothing selected, so a selection from 0 to 5 can only come
    // from this click, which is given straight to the control.
    TEventUI e = Event(EVT_BUTTONDOWN, Centre(e1->GetPos()));
    e.pSender = e1;
    e1->Event(e);
    DWORD start = 0, end = 0;
    ::SendMessageW(hNative, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 5u);
}

TEST_F(EditFixture, SingleLineNativeWindowIsOneFontLineHighCentred) {
    // Find a font size whose line is 16 pixels high.
    int index = -1;
    // Line height depends on the font and the screen, so sizes 10 to 29 are tried until one
    // measures 16. Each try adds a font to the manager, and the newest has the last index.
    for (int size = 10; size < 30 && index < 0; size++) {
        wnd.PM().AddFont(L"Arial", size, false, false, false);
        int last = static_cast<int>(wnd.PM().GetCustomFontCount()) - 1;
        if (wnd.PM().GetFontInfo(last)->tm.tmHeight == 16) index = last;
    }
    ASSERT_GE(index, 0);
    e1->SetFont(index);
    HWND hNative = Open(e1);
    // The window rectangle comes in screen coordinates and is mapped to the client area of h, the
    // space in which GetPos is compared.
    RECT rc = {};
    ::GetWindowRect(hNative, &rc);
    ::MapWindowPoints(HWND_DESKTOP, h, reinterpret_cast<LPPOINT>(&rc), 2);
    EXPECT_EQ(rc.bottom - rc.top, 16);
    EXPECT_EQ(rc.top - e1->GetPos().top, 7);
    EXPECT_EQ(rc.left - e1->GetPos().left, 5);
}

namespace {

// The context menu's item of that name.
CMenuElementUI* MenuItem(CEditWnd* pEditWnd, const wchar_t* name) {
    CMenuWnd* pMenu = pEditWnd ? pEditWnd->GetContextMenu() : nullptr;
    // Null stands for a missing edit window, menu, root or item alike, so callers must check
    // before using the result.
    if (pMenu == nullptr || pMenu->GetMenuRoot() == nullptr) return nullptr;
    CMenuUI* root = pMenu->GetMenuRoot();
    for (int i = 0; i < root->GetCount(); i++)
        if (root->GetItemAt(i)->GetName() == name) return static_cast<CMenuElementUI*>(root->GetItemAt(i));
    return nullptr;
}

// Null text leaves the clipboard empty, which is how a case takes away what Paste needs. A failed
// ASSERT leaves only this helper; the calling test runs on.
void SetClipboardText(HWND owner, const wchar_t* text) {
    ASSERT_TRUE(::OpenClipboard(owner));
    ::EmptyClipboard();
    if (text) {
        size_t n = (wcslen(text) + 1) * sizeof(wchar_t);
        // The size includes the terminator: "x" takes 4 bytes. Once SetClipboardData succeeds the
        // system owns the block, so it is not freed here.
        HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE, n);
        memcpy(::GlobalLock(hMem), text, n);
        ::GlobalUnlock(hMem);
        ::SetClipboardData(CF_UNICODETEXT, hMem);
    }
    ::CloseClipboard();
}

}  // namespace

TEST_F(EditFixture, ContextMenuDisablesWhatCannotBeDone) {
    // Cut needs a selection and a writable edit, Copy a selection, Paste a writable edit and
    // clipboard text, All some text. In the second row a read-only "abc" is fully selected, so
    // just Copy and All are enabled.
    struct Case {
        bool readOnly;
        const wchar_t* text;
        // True selects from 0 to -1, which is the whole text; false selects from 0 to 0, which is
        // nothing.
        bool selectAll;
        const wchar_t* clip;
        bool cut, copy, paste, all;
    } cases[] = {
        {false, L"abc", true, L"x", true, true, true, true},
        {true, L"abc", true, L"x", false, true, false, true},
        {false, L"abc", false, L"x", false, false, true, true},
        {false, L"abc", true, nullptr, true, true, false, true},
        {false, L"", false, L"x", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "readonly " << c.readOnly << " select " << c.selectAll);
        wnd.PM().SetFocus(e2);
        PumpFor(10);
        e1->SetReadOnly(c.readOnly);
        e1->SetText(c.text);
        HWND hNative = Open(e1);
        ::SendMessageW(hNative, EM_SETSEL, c.selectAll ? 0 : 0, c.selectAll ? -1 : 0);
        SetClipboardText(h, c.clip);
        ::SendMessageW(hNative, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
        // The object behind the native window is reached through a property on its handle.
        CEditWnd* pEditWnd = reinterpret_cast<CEditWnd*>(::GetPropW(hNative, L"WndX"));
        ASSERT_NE(pEditWnd, nullptr);
        ASSERT_NE(pEditWnd->GetContextMenu(), nullptr);
        CMenuElementUI* items[] = {MenuItem(pEditWnd, L"Cut"), MenuItem(pEditWnd, L"Copy"),
                                   MenuItem(pEditWnd, L"Paste"), MenuItem(pEditWnd, L"All")};
        for (CMenuElementUI* p : items) ASSERT_NE(p, nullptr);
        EXPECT_EQ(items[0]->IsEnabled(), c.cut);
        EXPECT_EQ(items[1]->IsEnabled(), c.copy);
        EXPECT_EQ(items[2]->IsEnabled(), c.paste);
        EXPECT_EQ(items[3]->IsEnabled(), c.all);
        EXPECT_EQ(items[0]->GetFixedHeight(), 32);
        // The edit survived the opening of its menu.
        EXPECT_TRUE(::IsWindow(hNative));
        // Taken before the menu closes, since the edit window drops its menu pointer then. Waiting
        // for the handle to die keeps this menu from reaching into the next case.
        HWND hMenu = pEditWnd->GetContextMenuWindow();
        ContextMenuParam param = {1, hMenu};
        ContextMenuObserver.NotifyAll(param);
        ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(hMenu); }));
        EXPECT_EQ(pEditWnd->GetContextMenu(), nullptr);
    }
}

TEST_F(EditFixture, ContextMenuChoicesActOnTheNativeWindow) {
    e1->SetText(L"abc");
    HWND hNative = Open(e1);
    ::SendMessageW(hNative, EM_SETSEL, 0, 0);
    CEditWnd* pEditWnd = reinterpret_cast<CEditWnd*>(::GetPropW(hNative, L"WndX"));
    ASSERT_NE(pEditWnd, nullptr);
    // The choice arrives as the menu item's snapshot; the name says what to do.
    CControlUI item;
    TNotifyUI msg = {};
    msg.sType = L"itemclick";
    msg.pSender = &item;
    // Lower case must work too, although the menu's own item is named "All".
    item.SetName(L"all");
    EXPECT_TRUE(pEditWnd->Notify(msg));
    DWORD start = 0, end = 0;
    ::SendMessageW(hNative, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 3u);
    // The steps build on each other: "all" selected "abc", Copy puts it on the clipboard, and the
    // caret then moves to 3 so that Paste appends instead of replacing the selection.
    item.SetName(L"Copy");
    EXPECT_TRUE(pEditWnd->Notify(msg));
    ::SendMessageW(hNative, EM_SETSEL, 3, 3);
    item.SetName(L"Paste");
    EXPECT_TRUE(pEditWnd->Notify(msg));
    EXPECT_EQ(std::wstring(e1->GetText().GetData()), L"abcabc");
    item.SetName(L"Cut");
    ::SendMessageW(hNative, EM_SETSEL, 0, 3);
    EXPECT_TRUE(pEditWnd->Notify(msg));
    // Cutting characters 0 to 3 of "abcabc" leaves the second half.
    EXPECT_EQ(std::wstring(e1->GetText().GetData()), L"abc");
    item.SetName(L"other");
    EXPECT_FALSE(pEditWnd->Notify(msg));
}

TEST(Edit, AutoCompleteAppendsOnlyAContinuationAndSelectsTheAddedPart) {
    CTestWindow wnd(L"<Window size=\"200,60\"><VerticalLayout><Edit name=\"e\" height=\"30\" "
                    L"autocompletemode=\"Append\"/></VerticalLayout></Window>");
    HWND h = wnd.CreateShown(200, 60);
    ASSERT_NE(h, nullptr);
    auto* e = static_cast<CEditUI*>(wnd.Find(L"e"));
    ASSERT_NE(e, nullptr);
    // The list is given unsorted. Both "alphabet" and "alpine" continue "alp"; the first in sorted
    // order is expected.
    e->SetAutoCompleteSource({CStdString(L"zebra"), CStdString(L"beta"), CStdString(L"alphabet"),
                              CStdString(L"alpine")});
    wnd.PM().SetFocus(e);
    HWND hNative = e->GetNativeWindow();
    ASSERT_NE(hNative, nullptr);
    for (const wchar_t* p = L"alp"; *p; p++) {
        ::SendMessageW(hNative, WM_KEYDOWN, *p, 1);
        ::SendMessageW(hNative, WM_CHAR, *p, 1);
    }
    wchar_t buf[64] = {};
    // The completion comes from a worker, so the text is polled until it differs from what was
    // typed.
    ASSERT_TRUE(PumpUntil([&] {
        ::GetWindowTextW(hNative, buf, 64);
        return wcscmp(buf, L"alp") != 0;
    }, 2000));
    EXPECT_STREQ(buf, L"alphabet");
    DWORD start = 0, end = 0;
    ::SendMessageW(hNative, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Positions 3 to 8 are the added "habet"; being selected, it is replaced when the user types
    // on.
    EXPECT_EQ(start, 3u);
    EXPECT_EQ(end, 8u);
    // The sorted list came back to the edit.
    ASSERT_EQ(e->GetAutoCompleteSource().size(), 4u);
    EXPECT_EQ(std::wstring(e->GetAutoCompleteSource()[0].GetData()), L"alphabet");

    // "eta" is inside "beta" but nothing begins with it.
    ::SetWindowTextW(hNative, L"");
    for (const wchar_t* p = L"eta"; *p; p++) {
        ::SendMessageW(hNative, WM_KEYDOWN, *p, 1);
        ::SendMessageW(hNative, WM_CHAR, *p, 1);
    }
    // A completion that must not come cannot be waited for, so the worker just gets some time to
    // answer.
    PumpFor(200);
    ::GetWindowTextW(hNative, buf, 64);
    EXPECT_STREQ(buf, L"eta");
    ::DestroyWindow(h);
}

// The result message's number is public: a value the edit did not hand to a worker is left alone.
TEST(Edit, AForeignAutoCompleteResultIsIgnored) {
    CTestWindow wnd(L"<Window size=\"200,60\"><VerticalLayout><Edit name=\"e\" height=\"30\" "
                    L"autocompletemode=\"Append\"/></VerticalLayout></Window>");
    HWND h = wnd.CreateShown(200, 60);
    ASSERT_NE(h, nullptr);
    auto* e = static_cast<CEditUI*>(wnd.Find(L"e"));
    e->SetAutoCompleteSource({CStdString(L"alphabet")});
    wnd.PM().SetFocus(e);
    HWND hNative = e->GetNativeWindow();
    ASSERT_NE(hNative, nullptr);
    // The block outlives the pumping and starts as zeros, so an edit that took it for a result and
    // wrote to it would be caught by the comparison.
    std::vector<unsigned char> forged(512, 0);
    ::PostMessageW(hNative, WM_APP + 0x110, 0, reinterpret_cast<LPARAM>(forged.data()));
    PumpFor(50);
    EXPECT_EQ(std::vector<unsigned char>(512, 0), forged);
    ASSERT_EQ(e->GetAutoCompleteSource().size(), 1u);
    EXPECT_EQ(std::wstring(e->GetAutoCompleteSource()[0].GetData()), L"alphabet");
    ::DestroyWindow(h);
}

TEST(Edit, DestroyingTheWindowWaitsForItsWorkers) {
    // Whether the worker is still busy when the window goes depends on timing, so several rounds
    // are run.
    for (int round = 0; round < 5; round++) {
        CTestWindow wnd(L"<Window size=\"200,60\"><VerticalLayout><Edit name=\"e\" height=\"30\" "
                        L"autocompletemode=\"Append\"/></VerticalLayout></Window>");
        HWND h = wnd.CreateShown(200, 60);
        ASSERT_NE(h, nullptr);
        auto* e = static_cast<CEditUI*>(wnd.Find(L"e"));
        std::vector<CStdString> many;
        for (int i = 0; i < 3000; i++) {
            CStdString s;
            // Names run down from name03000 to name00001, so the list arrives in reverse order,
            // and each one continues the typed "n".
            s.Format(L"name%05d", 3000 - i);
            many.push_back(s);
        }
        e->SetAutoCompleteSource(many);
        wnd.PM().SetFocus(e);
        HWND hNative = e->GetNativeWindow();
        ASSERT_NE(hNative, nullptr);
        ::SendMessageW(hNative, WM_KEYDOWN, 'n', 1);
        ::SendMessageW(hNative, WM_CHAR, 'n', 1);
        // Gone before the worker can answer: no result may reach a freed window.
        ::DestroyWindow(h);
        EXPECT_EQ(e->GetNativeWindow(), nullptr);
        // Gives a late result the chance to be delivered while the control still exists.
        PumpFor(20);
    }
}

TEST_F(EditFixture, SelectionAndLineQueriesNeedTheOpenWindowAndHidingClosesIt) {
    auto* ml = static_cast<CEditUI*>(wnd.Find(L"ml"));
    ASSERT_NE(ml, nullptr);
    ml->SetText(L"one\r\ntwo2");
    // Closed: nothing to ask and nothing changes.
    ml->SetSelAll();
    // Without a native window the queries answer empty or zero instead of failing.
    EXPECT_EQ(std::wstring(ml->GetSel().GetData()), L"");
    EXPECT_EQ(ml->GetLineCount(), 0);
    EXPECT_EQ(ml->LineLength(1), 0);

    HWND hNative = Open(ml);
    ASSERT_NE(hNative, nullptr);
    EXPECT_EQ(ml->GetLineCount(), 2);
    // "one" takes 0 to 2 and the line break 3 and 4, so the second line starts at 5.
    EXPECT_EQ(ml->LineIndex(1), 5);
    // The length is asked by a character of the line, as the window does.
    EXPECT_EQ(ml->LineLength(ml->LineIndex(1)), 4);
    wchar_t line[16] = {};
    // The native edit writes no terminator after a line, so the string is built with its length.
    EXPECT_EQ(ml->GetLine(1, line, 16), 4);
    EXPECT_EQ(std::wstring(line, 4), L"two2");
    ml->SetSel(5, 8);
    EXPECT_EQ(std::wstring(ml->GetSel().GetData()), L"two");
    // Selection 5 to 8 covers "two" without the "2", so the replacement leaves "TWO2".
    ml->SetReplaceSel(L"TWO");
    EXPECT_EQ(std::wstring(ml->GetText().GetData()), L"one\r\nTWO2");
    ml->SetPosition(2);
    EXPECT_EQ(std::wstring(ml->GetSel().GetData()), L"");

    // Nothing is pumped afterwards: hiding must close the native window, clear the focus and keep
    // the edited text before it returns.
    ml->SetVisible(false);
    EXPECT_FALSE(::IsWindow(hNative));
    EXPECT_EQ(ml->GetNativeWindow(), nullptr);
    EXPECT_EQ(wnd.PM().GetFocus(), nullptr);
    EXPECT_EQ(std::wstring(ml->GetText().GetData()), L"one\r\nTWO2");
}
