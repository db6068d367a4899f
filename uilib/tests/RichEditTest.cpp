/*
 * Drives the rich edit control through its own calls and checks what it holds, draws, logs and
 * asks of others. The fixture starts OLE and registers the object library once for all its tests,
 * since inserted pictures are made by that library, and gives each test a new control tied to a
 * paint host. What was inserted is read back as full content with marks for objects, as pure text,
 * or as text with the numbers in a separate array. Link tests put a FakeOpener in place and read
 * the window's side from the notification log.
 */
#include <gtest/gtest.h>
#include "ControlsTestSupport.h"
#include "IGifAnimator.h"
#include "LumoraLanguage.h"
#include "LumoraLogPrint.h"
#include "RichEditUI.h"
#include "TestSupport.h"
#include <fstream>
#include <map>

using namespace LumoraCore;
using namespace LumoraTest;

namespace {

typedef HRESULT(WINAPI* RichRegisterFn)();

// The object server registered for this user in the test prefix, as the installer does.
class ObjectServerRegistration {
public:
    // Any step that fails leaves m_ok false: no module gives no function, and no function is not
    // called. The fixture asserts Ok() before each test.
    ObjectServerRegistration() {
        m_module = ::LoadLibraryW(VELMORA_BIN_DIR L"\\picembed.dll");
        auto reg = m_module ? reinterpret_cast<RichRegisterFn>(::GetProcAddress(m_module, "DllRegisterServer")) : nullptr;
        m_ok = reg && reg() == S_OK;
    }
    // Looks the function up again through the module that the constructor loaded, so a failed load
    // ends here without a call.
    ~ObjectServerRegistration() {
        auto unreg = m_module ? reinterpret_cast<RichRegisterFn>(::GetProcAddress(m_module, "DllUnregisterServer")) : nullptr;
        if (unreg) unreg();
    }
    bool Ok() const { return m_ok; }

private:
    HMODULE m_module = NULL;
    bool m_ok = false;
};

std::wstring PicPath(const wchar_t* name) { return DataPath(name); }

// A translator that knows a few program keys.
class RichTranslator : public ITranslator {
public:
    bool Init(const wchar_t*, const wchar_t*) override { return true; }
    bool SetLanguage(const wchar_t*) override { return true; }
    const wchar_t* GetLanguage() override { return L"english"; }
    // An unknown key comes back as it is. The map is static, so the pointer returned for a known
    // key stays valid after the call.
    const wchar_t* GetText(const wchar_t* key) override {
        static const std::map<std::wstring, std::wstring> texts = {
            {L"STRING_SETTING", L"Settings"},       {L"STRING_OPEN_FILE", L"Open file"},
            {L"STRING_OPEN_THE_FOLDER", L"Open folder"}, {L"STRING_NO_LONGER_TIP", L"No longer tip"}};
        auto it = texts.find(key);
        return it == texts.end() ? key : it->second.c_str();
    }
};

// Records what a link click asked for instead of starting anything.
class FakeOpener : public ILinkOpener {
public:
    bool OpenUrl(LPCWSTR p) override { return Add(L"url", p); }
    bool OpenFile(LPCWSTR p) override { return Add(L"file", p); }
    bool ShowInFolder(LPCWSTR p) override { return Add(L"select", p); }
    bool OpenFolder(LPCWSTR p) override { return Add(L"folder", p); }
    bool Add(LPCWSTR what, LPCWSTR p) {
        calls.push_back(std::wstring(what) + L":" + p);
        return answer;
    }
    std::vector<std::wstring> calls;
    // What each call reports back. A test sets it to false to play an opener that failed.
    bool answer = true;
};

class RichEditFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::OleInitialize(NULL);
        // OLE is started first, and the registration is kept for the whole suite instead of being
        // repeated for each test.
        server = new ObjectServerRegistration;
    }
    static void TearDownTestSuite() {
        // Unregisters the library while OLE is still running; unused libraries are then released
        // before OLE is closed.
        delete server;
        server = nullptr;
        ::CoFreeUnusedLibraries();
        ::OleUninitialize();
    }
    void SetUp() override {
        // A failed assertion here skips the test body, but TearDown still runs, which is why re
        // starts as a null pointer.
        ASSERT_TRUE(server->Ok());
        // The translator and the log folder are settings of the whole process and not of the
        // control, so TearDown has to take both back.
        CLumoraLanguage::SetTranslator(&translator);
        CLumoraLogPrint::SetLogFolder(logs.Path().c_str());
        host.pm.AddNotifier(&log);
        // The control is not put into a dialog tree, so the fixture owns it and TearDown deletes
        // it.
        re = new CRichEditUI;
        re->SetName(L"rich");
        re->SetManager(&host.pm, NULL, false);
        re->Init();
        re->SetPos(RECT{0, 0, 300, 200});
        ASSERT_NE(re->GetIRichEditOle(), nullptr) << "no text services";
    }
    void TearDown() override {
        // The opener is usually a local of the test body and is gone by now, so the pointer to it
        // must not stay behind for the next test.
        CRichEditUI::SetLinkOpener(NULL);
        delete re;
        // The control is deleted before the notifier is taken out and while the host still lives,
        // so its manager outlasts it.
        host.pm.RemoveNotifier(&log);
        CLumoraLogPrint::SetLogFolder(L"");
        CLumoraLanguage::SetTranslator(NULL);
    }
    std::wstring Text() { return re->GetText().GetData(); }
    std::wstring LogText() {
        std::wstring path = CLumoraLogPrint::GetLogFilePath().GetData();
        std::string bytes = ReadFileBytes(path);
        // The first two bytes are skipped and the rest is read as wide characters of two bytes
        // each; an odd last byte falls away in the division.
        if (bytes.size() < 2) return L"";
        return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    }
    static ObjectServerRegistration* server;
    RichTranslator translator;
    TempDir logs;
    PaintHost host;
    NotifyLog log;
    CRichEditUI* re = nullptr;
};
ObjectServerRegistration* RichEditFixture::server = nullptr;

}  // namespace

TEST_F(RichEditFixture, ContentMarksAPictureWithItsPathAndUserValue) {
    std::wstring pic = PicPath(L"red.png");
    re->ReplaceSel(L"a", false);
    // Insert calls return 1 for an object that went in and 0 for none, and the tests below rely on
    // both.
    ASSERT_EQ(re->InsertPic(pic.c_str(), 3, 1), 1);
    re->ReplaceSel(L"b", false);
    // In the full content a picture is a mark with its path and its number. GetPureText drops it,
    // and GetContentText keeps the number in the mark and also adds it to the array.
    EXPECT_EQ(std::wstring(re->GetContent().GetData()), L"a<\\" + pic + L",3>b");
    EXPECT_EQ(std::wstring(re->GetPureText().GetData()), L"ab");
    CStdValArray values(sizeof(int32_t));
    EXPECT_EQ(std::wstring(re->GetContentText(values).GetData()), L"a<\\3>b");
    ASSERT_EQ(values.GetSize(), 1);
    EXPECT_EQ(*static_cast<int32_t*>(values.GetAt(0)), 3);
}

TEST_F(RichEditFixture, ALongContentReadsBackWholeWithEveryPictureInItsPlace) {
    // Longer than any string's own buffer, with pictures between the lines.
    std::wstring pic = PicPath(L"red.png");
    std::wstring want, pure;
    for (int i = 0; i < 40; ++i) {
        // A run of 90 equal letters, with a new letter for each line up to the 26th, so a lost or
        // swapped line shows in the comparison.
        const std::wstring line = L"line " + std::to_wstring(i) + L" " + std::wstring(90, L'a' + i % 26);
        re->ReplaceSel(line.c_str(), false);
        want += line;
        pure += line;
        if (i % 4 == 0) {
            ASSERT_EQ(re->InsertPic(pic.c_str(), i, 1), 1);
            want += L"<\\" + pic + L"," + std::to_wstring(i) + L">";
        }
        // A single carriage return goes in, and the text reads back with carriage return and line
        // feed, so the expected strings differ from what is inserted.
        re->ReplaceSel(L"\r", false);
        want += L"\r\n";
        pure += L"\r\n";
    }
    EXPECT_EQ(std::wstring(re->GetContent().GetData()), want);
    EXPECT_EQ(std::wstring(re->GetPureText().GetData()), pure);
    CStdValArray values(sizeof(int32_t));
    re->GetContentText(values);
    ASSERT_EQ(values.GetSize(), 10);
    EXPECT_EQ(*static_cast<int32_t*>(values.GetAt(9)), 36);
}

namespace {

GUITHREADINFO CaretNow() {
    GUITHREADINFO t = {};
    // The call fails unless the structure's size is filled in. On failure the other fields stay
    // zero, and a caller then sees no caret window.
    t.cbSize = sizeof(t);
    ::GetGUIThreadInfo(::GetCurrentThreadId(), &t);
    return t;
}

}  // namespace

// Inserts in a batch end with the text, pictures and caret of the same inserts made
// one by one; meanwhile the caret stays put.
TEST_F(RichEditFixture, ABatchOfInsertsEndsAsTheInsertsOneByOneDo) {
    const std::wstring pic = PicPath(L"red.png");
    // The caret belongs to the focused control, so without this there would be no caret to
    // compare.
    re->SetFocus();
    // Starts by emptying the text, so both runs build the same content whatever was there before.
    auto insertAll = [&] {
        re->SetText(L"");
        for (int i = 0; i < 12; ++i) {
            re->ReplaceSel(i % 4 == 3 ? L"line\r" : L"word ", false);
            re->InsertPic(pic.c_str(), i, 1);
        }
        // "word " takes positions 0 to 4, so position 5 lies between the first word and the first
        // picture. The last inserts land in the middle, and a batch that merely put the caret at
        // the end would be found out.
        re->SetSel(5, 5);
        re->ReplaceSel(L"x", false);
        re->InsertPic(pic.c_str(), 40, 1);
    };
    insertAll();
    const std::wstring oneByOne = re->GetContent().GetData();
    const GUITHREADINFO tOneByOne = CaretNow();
    ASSERT_EQ(tOneByOne.hwndCaret, host.Window()) << "the focused edit shows its caret";

    re->SetText(L"");
    // Puts the caret at the start, away from where the inserts leave it, so a caret that moves too
    // early can be noticed.
    re->SetSel(0, 0);
    const GUITHREADINFO tBefore = CaretNow();
    {
        // The batch lasts until the end of this block. The content and the caret are compared
        // after it, because the caret is updated when the batch goes.
        CRichEditUI::CInsertBatch batch(re);
        insertAll();
        const GUITHREADINFO tMeanwhile = CaretNow();
        EXPECT_TRUE(::EqualRect(&tBefore.rcCaret, &tMeanwhile.rcCaret)) << "the caret moves when the batch ends";
    }
    EXPECT_EQ(oneByOne, std::wstring(re->GetContent().GetData()));
    const GUITHREADINFO tBatch = CaretNow();
    EXPECT_EQ(tOneByOne.hwndCaret, tBatch.hwndCaret);
    EXPECT_TRUE(::EqualRect(&tOneByOne.rcCaret, &tBatch.rcCaret))
        << tBatch.rcCaret.left << "," << tBatch.rcCaret.top << " and not " << tOneByOne.rcCaret.left << ","
        << tOneByOne.rcCaret.top;
}

// The scroll bar follows the text once a batch ends, as it follows every
// insert made one by one.
TEST_F(RichEditFixture, ABatchEndsWithTheScrollBarOfItsText) {
    // Builds a control with a scroll bar, 100 high. The caller owns it and deletes it at the end
    // of the test.
    auto makeEdit = [&] {
        CRichEditUI* p = new CRichEditUI;
        p->SetAttribute(L"vscrollbar", L"true");
        p->SetManager(&host.pm, NULL, false);
        p->Init();
        p->SetPos(RECT{0, 0, 300, 100});
        return p;
    };
    auto fill = [](CRichEditUI* p) {
        for (int i = 0; i < 40; ++i) p->ReplaceSel(L"a line of its own\r", false);
    };
    CRichEditUI* oneByOne = makeEdit();
    CRichEditUI* batched = makeEdit();
    ASSERT_TRUE(oneByOne->GetVerticalScrollBar() && batched->GetVerticalScrollBar());
    fill(oneByOne);
    {
        // Only this fill runs inside a batch, and the block ends it before the scroll bars are
        // read.
        CRichEditUI::CInsertBatch batch(batched);
        fill(batched);
    }
    const int range = oneByOne->GetVerticalScrollBar()->GetScrollRange();
    // Guards the comparison after it: two bars that never got a range would agree as well.
    EXPECT_GT(range, 100) << "forty lines do not fit";
    EXPECT_EQ(range, batched->GetVerticalScrollBar()->GetScrollRange());
    EXPECT_EQ(oneByOne->GetVerticalScrollBar()->GetScrollPos(), batched->GetVerticalScrollBar()->GetScrollPos());
    delete oneByOne;
    delete batched;
}

// A batch's class factory goes with the batch: once the object library is
// unregistered, no picture is made any more.
TEST_F(RichEditFixture, NoPictureIsMadeAfterItsLibraryWasUnregistered) {
    const std::wstring pic = PicPath(L"red.png");
    {
        CRichEditUI::CInsertBatch batch(re);
        ASSERT_EQ(re->InsertPic(pic.c_str(), 1, 1), 1);
    }
    // Takes the library away in the middle of the test. The pointer is cleared too, so the suite's
    // own clean-up does not delete it a second time.
    delete server;
    server = nullptr;
    EXPECT_EQ(re->InsertPic(pic.c_str(), 2, 1), 0);
    {
        // A new batch has to look the library up for itself and must not get along with what the
        // first batch had.
        CRichEditUI::CInsertBatch batch(re);
        EXPECT_EQ(re->InsertPic(pic.c_str(), 3, 1), 0);
    }
    // The registration is shared with the tests that follow, and their SetUp requires it, so it
    // has to be put back here.
    server = new ObjectServerRegistration;
    ASSERT_TRUE(server->Ok());
    EXPECT_EQ(re->InsertPic(pic.c_str(), 4, 1), 1);
    // Only the numbers 1 and 4 are present: the two refused inserts left no mark and no blank
    // place.
    EXPECT_EQ(std::wstring(re->GetContent().GetData()), L"<\\" + pic + L",1><\\" + pic + L",4>");
}

TEST_F(RichEditFixture, MentionsLinksAndLineBreaksReadBack) {
    re->ReplaceSel(L"hi ", false);
    ASSERT_EQ(re->InsertAt(L"Alice", L"u42", 5, 1), 1);
    re->ReplaceSel(L"\r", false);
    ASSERT_EQ(re->AddLink(L"Open", L"l1", 7, 1), 1);
    re->ReplaceSel(L"!", false);
    // A mention is marked with its id and number, a link with its number alone. The pure text
    // shows the mention's name and nothing for the link.
    EXPECT_EQ(std::wstring(re->GetContent().GetData()), L"hi <\\$$u42,5>\r\n<\\7>!");
    EXPECT_EQ(std::wstring(re->GetPureText().GetData()), L"hi Alice\r\n!");
    CStdValArray values(sizeof(int32_t));
    // Here the mention keeps its id but loses its number, and neither kind adds to the array,
    // which collects numbers of pictures.
    EXPECT_EQ(std::wstring(re->GetContentText(values).GetData()), L"hi <\\u42>\r\n<\\7>!");
    EXPECT_EQ(values.GetSize(), 0);
    // An object takes one position in the text: 1 is "i", 2 the blank and 3 the mention. The range
    // from 1 to 4 therefore yields the whole name.
    re->SetSel(1, 4);
    EXPECT_EQ(std::wstring(re->GetSelPureText().GetData()), L"i Alice");
}

TEST_F(RichEditFixture, MentionsAreMeasuredInTheFontTheyAreDrawnIn) {
    // The edit draws characters of the font's height whatever its sign; the
    // chat's headings give a positive one.
    for (LONG height : {-30L, 30L, 10L}) {
        LOGFONTW lf = {};
        lf.lfHeight = height;
        lf.lfWeight = FW_BOLD;
        lf.lfCharSet = DEFAULT_CHARSET;
        wcscpy(lf.lfFaceName, L"Tahoma");
        re->SetTextFont(lf, 0);
        LOGFONTW drawn = lf;
        // Windows reads a negative height as the height of the characters and a positive one as
        // that of the whole cell. Both 30 and -30 become -30 here, and 10 becomes -10.
        drawn.lfHeight = -(height < 0 ? -height : height);
        HDC hdc = ::GetDC(nullptr);
        HFONT hFont = ::CreateFontIndirectW(&drawn);
        HGDIOBJ old = ::SelectObject(hdc, hFont);
        SIZE expected = {};
        ::GetTextExtentPoint32W(hdc, L"Alice Wong", 10, &expected);
        ::SelectObject(hdc, old);
        ::DeleteObject(hFont);
        ::ReleaseDC(nullptr, hdc);
        SIZE mention = {}, link = {};
        ASSERT_EQ(re->CalcAtTextSize(L"Alice Wong", mention), 1);
        // The link call is given its font by the caller, while the mention call finds it by
        // itself; with the control's object font both must agree.
        ASSERT_EQ(re->CalcLinkTextSize(L"Alice Wong", re->ObjectTextFont(), link), 1);
        EXPECT_EQ(expected.cx, mention.cx) << "height " << height << ": the edit's text font, not the layout's";
        EXPECT_EQ(expected.cy, mention.cy) << "height " << height;
        EXPECT_EQ(expected.cx, link.cx) << "height " << height;
        EXPECT_EQ(expected.cy, link.cy) << "height " << height;
    }
}

TEST_F(RichEditFixture, MissingPictureIsLoggedAndNothingInserted) {
    re->ReplaceSel(L"keep", false);
    std::wstring missing = PicPath(L"none.png");
    EXPECT_EQ(re->InsertPic(missing.c_str(), 1, 1), 0);
    EXPECT_EQ(Text(), L"keep");
    // The log has to name the path that was not found, so the entry can be traced to this call.
    EXPECT_NE(LogText().find(L"[CRichEditUI::InsertPic]strPicPath don't exsit: " + missing), std::wstring::npos);
}

TEST_F(RichEditFixture, AFailingStepLeavesTheTextUnchanged) {
    re->ReplaceSel(L"keep", false);
    // The file exists, so the insert gets past the check for a missing path and fails later, when
    // the picture is loaded.
    std::wstring notPicture = logs.WriteText(L"fake.png", "not a picture");
    EXPECT_EQ(re->InsertPic(notPicture.c_str(), 1, 1), 0);
    EXPECT_EQ(Text(), L"keep");
    // The full content is compared as well as the text, since an object left behind by the failed
    // insert would show up as a mark there.
    EXPECT_EQ(std::wstring(re->GetContent().GetData()), L"keep");
    EXPECT_NE(LogText().find(L"[CTxtWinHost::InsertPic]LoadFromFile failed"), std::wstring::npos);
}

// Uses no fixture: the control has no manager and was not initialised, so it has no text host.
// Each call must then return 0, and the content is empty.
TEST(RichEdit, WithoutTextHostNothingIsInserted) {
    CRichEditUI re;
    SIZE sz = {1, 1};
    LOGFONTW lf = {};
    EXPECT_EQ(re.InsertPic(L"C:\\windows\\win.ini", 1), 0);
    EXPECT_EQ(re.AddLink(L"a", L"b", 1, 1), 0);
    EXPECT_EQ(re.InsertAt(L"a", L"b", 1, 0), 0);
    EXPECT_EQ(re.CalcAtTextSize(L"a", sz), 0);
    EXPECT_EQ(re.CalcLinkTextSize(L"a", lf, sz), 0);
    EXPECT_EQ(std::wstring(re.GetContent().GetData()), L"");
}

// A user may type or receive text that looks like a translation key. ReplaceSel and AppendText
// must keep it, and ReplaceSelKey is the form that looks it up.
TEST_F(RichEditFixture, TextGoesInAsItStandsAndKeysOnlyThroughTheKeyForm) {
    re->ReplaceSel(L"STRING_SETTING", false);
    EXPECT_EQ(Text(), L"STRING_SETTING");
    re->AppendText(L" STRING_SETTING");
    EXPECT_EQ(Text(), L"STRING_SETTING STRING_SETTING");
    re->SetSelAll();
    re->ReplaceSelKey(L"STRING_SETTING");
    EXPECT_EQ(Text(), L"Settings");
}

// The text services repaint the control when they lay the text out again.
class CountingRichEdit : public CRichEditUI {
public:
    // Counts first and then does what the base class does, so the control behaves as usual while
    // it is watched.
    void Invalidate() override {
        ++invalidations;
        CRichEditUI::Invalidate();
    }
    int invalidations = 0;
};

// A chat tab shown again lays its pane out at the rect it had: a long text must
// not be laid out anew each time (Wine's text services do, tens of ms a time).
TEST_F(RichEditFixture, ARelayoutAtTheSameRectLeavesTheTextAsLaidOut) {
    CountingRichEdit* counted = new CountingRichEdit;
    counted->SetWordWrap(true);
    counted->SetManager(&host.pm, NULL, false);
    counted->Init();
    counted->SetPos(RECT{0, 0, 300, 200});
    for (int i = 0; i < 60; ++i) counted->AppendText(L"a line long enough to wrap in a pane three hundred wide\r");
    LRESULT firstBefore = 0, firstAfter = 0;
    // The first line in view, to be compared after the repeated layouts, which must not scroll the
    // text.
    counted->TxSendMessage(EM_GETFIRSTVISIBLELINE, 0, 0, &firstBefore);
    const int linesBefore = counted->GetLineCount();

    // Filling the control has repainted it already; from here on the counter shows what SetPos
    // causes.
    counted->invalidations = 0;
    for (int i = 0; i < 3; ++i) counted->SetPos(RECT{0, 0, 300, 200});
    EXPECT_EQ(counted->invalidations, 0);
    counted->TxSendMessage(EM_GETFIRSTVISIBLELINE, 0, 0, &firstAfter);
    EXPECT_EQ(firstAfter, firstBefore);

    // Another width wraps the text again.
    counted->SetPos(RECT{0, 0, 150, 200});
    // Shows that the counter does react to a real change. Half the width also breaks the long
    // lines more often, so the line count must grow.
    EXPECT_GT(counted->invalidations, 0);
    EXPECT_GT(counted->GetLineCount(), linesBefore);
    delete counted;
}

TEST_F(RichEditFixture, AppendFollowsTheEndOnlyWithAutoDown) {
    re->SetPos(RECT{0, 0, 200, 60});
    for (int i = 0; i < 40; ++i) re->AppendText(L"line\r");
    LRESULT first = 0;
    re->TxSendMessage(EM_GETFIRSTVISIBLELINE, 0, 0, &first);
    // The view holds a few lines at a height of 60, so a first visible line beyond 20 means it
    // followed the text down.
    EXPECT_GT(first, 20);

    re->SetAutoDown(0);
    // Goes back to the top, so a jump to the end by the next appends would be seen.
    re->HomeUp();
    re->TxSendMessage(EM_GETFIRSTVISIBLELINE, 0, 0, &first);
    ASSERT_EQ(first, 0);
    for (int i = 0; i < 10; ++i) re->AppendText(L"more\r");
    re->TxSendMessage(EM_GETFIRSTVISIBLELINE, 0, 0, &first);
    EXPECT_EQ(first, 0);
    // Forty and ten lines, each closed by a carriage return, plus the empty line after the last
    // one make 51.
    EXPECT_EQ(re->GetLineCount(), 51);
}

// Text followed to its end before the control had any room (a chat pane
// filled in its hidden host) must come into view once the room comes; a
// reader's place that lies within the text stays where it is.
TEST_F(RichEditFixture, TheViewStaysOnTheTextWhenTheRoomComes) {
    CRichEditUI* late = new CRichEditUI;
    late->SetManager(&host.pm, NULL, false);
    late->Init();
    late->SetAutoDown(1);
    // Appended before the first SetPos, so the control has no size yet while it is told to follow
    // the end.
    for (int i = 0; i < 60; ++i) late->AppendText(L"line\r");
    late->SetPos(RECT{0, 0, 200, 120});
    const LONG range = late->GetScrollRange().cy;
    ASSERT_GT(range, 0);
    // The text services' last position and the bar's range may differ by one.
    EXPECT_NEAR(late->GetScrollPos().cy, range, 1) << "on the last page";
    LRESULT first = 0;
    late->TxSendMessage(EM_GETFIRSTVISIBLELINE, 0, 0, &first);
    // There are 60 lines and an empty last one. A first visible line from 41 to 59 means the end
    // is in view and has not been scrolled past.
    EXPECT_GT(first, 40);
    EXPECT_LT(first, 60) << "some of the text is in view";

    late->SetScrollPos(SIZE{0, range / 2});
    // Reads the position back instead of using half the range, because the control may settle on a
    // slightly different value.
    const LONG middle = late->GetScrollPos().cy;
    // Only the height changes, from 120 to 100, so the lines wrap as before and the position in
    // the middle still lies within the text.
    late->SetPos(RECT{0, 0, 200, 100});
    EXPECT_EQ(late->GetScrollPos().cy, middle) << "a reader in the middle is not moved";
    delete late;
}

// A chat pane parked in a hidden window and shown later moves its rich edits into another window's manager:
// they must take that window's keys, and the first one's again once moved back.
TEST_F(RichEditFixture, MovedIntoAnotherWindowItTakesThatWindowsKeys) {
    // Sends the characters to the window's manager and not to the control, so they arrive only if
    // that manager regards the control as its focus.
    auto type = [&](CPaintManagerUI& pm, const wchar_t* text) {
        re->SetFocus();
        for (const wchar_t* p = text; *p; ++p) {
            LRESULT lr = 0;
            pm.MessageHandler(WM_CHAR, *p, 1, lr);
        }
    };
    {
        PaintHost other;
        re->SetManager(&other.pm, NULL, false);
        type(other.pm, L"hi");
        EXPECT_EQ(Text(), L"hi");
        // Moved back before the block ends, since the other host is destroyed there and the
        // control must not keep its manager.
        re->SetManager(&host.pm, NULL, false);
    }
    type(host.pm, L"!");
    EXPECT_EQ(Text(), L"hi!");
}

TEST_F(RichEditFixture, CtrlWheelAndCtrlDigitsChangeNothing) {
    re->ReplaceSel(L"some text\rmore", false);
    re->SetFocus();
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    // The key state belongs to the thread and outlasts the test, so the table is kept here and
    // written back at the end.
    BYTE saved[256];
    memcpy(saved, keys, sizeof(keys));
    // The high bit of an entry marks the key as held down.
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);

    int num = -1, den = -1;
    // The zoom is read before and after the wheel turn, which a rich edit would otherwise take as
    // a zoom step while Ctrl is held.
    re->GetZoom(num, den);
    bool handled = false;
    re->MessageHandler(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA), MAKELPARAM(10, 10), handled);
    EXPECT_FALSE(handled);  // left to the container, which scrolls
    int num2 = -1, den2 = -1;
    re->GetZoom(num2, den2);
    EXPECT_EQ(num2, num);
    EXPECT_EQ(den2, den);

    PARAFORMAT2 before = {}, after = {};
    re->SetSelAll();
    re->GetParaFormat(before);
    // With Ctrl held, a rich edit takes 1, 2 and 5 as commands for line spacing. The control has
    // to report them as handled and leave the paragraph format alone.
    for (WPARAM vk : {WPARAM('1'), WPARAM('2'), WPARAM('5')}) {
        // Set back for each key, so a true left by the key before cannot stand in for this one.
        handled = false;
        re->MessageHandler(WM_KEYDOWN, vk, 0, handled);
        EXPECT_TRUE(handled) << static_cast<char>(vk);
    }
    re->GetParaFormat(after);
    EXPECT_EQ(after.dyLineSpacing, before.dyLineSpacing);
    EXPECT_EQ(after.bLineSpacingRule, before.bLineSpacingRule);
    EXPECT_EQ(Text(), L"some text\rmore");
    ::SetKeyboardState(saved);
}

TEST_F(RichEditFixture, AnInsertedPictureShowsInThePixels) {
    ASSERT_EQ(re->InsertPic(PicPath(L"red.png").c_str(), 1, 0), 1);
    Canvas canvas(300, 200);
    re->DoPaint(canvas.DC(), RECT{0, 0, 300, 200});
    int red = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            if (canvas.Pixel(x, y) == 0xFF0000) ++red;
    // Half of 24 x 16, which is 192 pixels, is enough to prove that the picture was drawn without
    // tying the test to its exact place.
    EXPECT_GE(red, 24 * 16 / 2);
    // The same control painted again without the picture, on a new canvas, so the red cannot come
    // from the background.
    Canvas blank(300, 200);
    re->SetSelAll();
    re->ReplaceSel(L"", false);
    re->DoPaint(blank.DC(), RECT{0, 0, 300, 200});
    EXPECT_NE(blank.Pixel(5, 5), 0xFF0000u);
}

TEST_F(RichEditFixture, WebAndOtherLinksAsATable) {
    FakeOpener opener;
    CRichEditUI::SetLinkOpener(&opener);
    struct Case {
        const wchar_t* link;
        bool answer;
        const wchar_t* call;     // what was opened, empty for nothing
        const wchar_t* notify;   // what the window heard, empty for nothing
        WPARAM wParam;
    } cases[] = {
        {L"http://example.com/a?b=1", true, L"url:http://example.com/a?b=1", L"", 0},
        {L"HTTPS://example.com", true, L"url:HTTPS://example.com", L"", 0},
        {L"mailto:someone@example.com", true, L"url:mailto:someone@example.com", L"", 0},
        {L"www.example.com", true, L"url:http://www.example.com", L"", 0},
        {L"\\\\server\\share\\a.txt", true, L"select:\\\\server\\share\\a.txt", L"", 0},
        {L"\\\\server\\gone.txt", false, L"select:\\\\server\\gone.txt", L"filelinkerr", 3},
        {L"file:///C:/windows/system32/calc.exe", true, L"", L"filelinkerr", 3},
        {L"C:\\windows\\system32\\calc.exe", true, L"", L"filelinkerr", 3},
        {L"javascript:alert(1)", true, L"", L"filelinkerr", 3},
        {L"ftp://example.com", true, L"", L"filelinkerr", 3},
        {L"No longer tip", true, L"", L"nolongertip", 0},
        {L"Settings", true, L"", L"richsetting", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.link, c.link + wcslen(c.link)));
        // One opener and one log serve all rows, so each row starts with both empty.
        opener.calls.clear();
        opener.answer = c.answer;
        log.entries.clear();
        re->OnLinkText(c.link, 0);
        // An empty string in the table stands for no call; the first character tells the two
        // apart.
        if (*c.call) {
            ASSERT_EQ(opener.calls.size(), 1u);
            EXPECT_EQ(opener.calls[0], c.call);
        } else {
            EXPECT_TRUE(opener.calls.empty());
        }
        if (*c.notify) {
            // Exactly one notification is expected. The assertion on the count also protects the
            // access to the first entry.
            ASSERT_EQ(log.entries.size(), 1u);
            EXPECT_EQ(log.entries[0].type, c.notify);
            EXPECT_EQ(log.entries[0].wParam, c.wParam);
        } else {
            EXPECT_TRUE(log.entries.empty());
        }
    }
}

TEST_F(RichEditFixture, FileAndFolderLinksOpenOnlyCheckedFilesInAllowedFolders) {
    FakeOpener opener;
    CRichEditUI::SetLinkOpener(&opener);
    TempDir allowed, other;
    std::wstring file = allowed.WriteText(L"report.txt", "x");
    std::wstring outside = other.WriteText(L"evil.txt", "x");
    std::wstring missing = allowed.Path() + L"gone.txt";
    // The folder's path without its closing backslash, which is the form the opener is given.
    std::wstring dir = allowed.Path().substr(0, allowed.Path().size() - 1);
    // Takes the last part of the other folder's path: from "C:\T\b\" the search skips the closing
    // backslash and leaves "b\". The result, "C:\T\a\..\b\evil.txt", starts with the allowed
    // folder but leads out of it.
    std::wstring escape = allowed.Path() + L"..\\" + other.Path().substr(other.Path().rfind(L'\\', other.Path().size() - 2) + 1) + L"evil.txt";
    // The curly quotes that surround a path in a message; the second row shows that straight ones
    // are accepted too.
    const std::wstring L1 = L"\x201C", R1 = L"\x201D";
    // The file is not part of the link but stands in quotes before it. Opening a file needs an
    // existing file in an allowed folder, else error 1. Opening the folder selects the file, or
    // opens the folder alone if the file is gone, and gives error 2 when the folder is not
    // allowed. A quote with extra arguments after the path is refused.
    struct Case {
        std::wstring before;  // the text before the link
        const wchar_t* link;
        bool folders;         // the owner allowed the folder
        std::wstring call;
        WPARAM err;           // "filelinkerr" parameter, 0 for none
    } cases[] = {
        {L"sent " + L1 + file + R1 + L" ", L"Open file", true, L"file:" + file, 0},
        {L"sent \"" + file + L"\" ", L"Open file", true, L"file:" + file, 0},
        {L1 + file + R1 + L" ", L"Open file", false, L"", 1},
        {L1 + outside + R1 + L" ", L"Open file", true, L"", 1},
        {L1 + escape + R1 + L" ", L"Open file", true, L"", 1},
        {L1 + missing + R1 + L" ", L"Open file", true, L"", 1},
        {L1 + file + L"\" /select,C:\\x" + R1 + L" ", L"Open file", true, L"", 1},
        {L"no path here ", L"Open file", true, L"", 1},
        {L1 + file + R1 + L" ", L"Open folder", true, L"select:" + file, 0},
        {L1 + missing + R1 + L" ", L"Open folder", true, L"folder:" + dir, 0},
        {L1 + outside + R1 + L" ", L"Open folder", true, L"", 2},
        {L1 + L"C:\\nowhere\\at\\all.txt" + R1 + L" ", L"Open folder", true, L"", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.before.begin(), c.before.end()));
        // An empty list stands for an owner that allowed nothing, which must refuse even an
        // existing file.
        re->SetFileLinkFolders(c.folders ? std::vector<CStdString>{CStdString(allowed.Path().c_str())}
                                         : std::vector<CStdString>{});
        re->SetText((c.before + c.link).c_str());
        opener.calls.clear();
        log.entries.clear();
        // The second argument is where the link starts in the text. As the link follows c.before
        // directly, that is its length, and the path is searched for ahead of it.
        re->OnLinkText(c.link, static_cast<LONG>(c.before.size()));
        if (!c.call.empty()) {
            ASSERT_EQ(opener.calls.size(), 1u);
            EXPECT_EQ(opener.calls[0], c.call);
        } else {
            EXPECT_TRUE(opener.calls.empty());
        }
        if (c.err) {
            ASSERT_EQ(log.entries.size(), 1u);
            EXPECT_EQ(log.entries[0].type, L"filelinkerr");
            EXPECT_EQ(log.entries[0].wParam, c.err);
        } else {
            EXPECT_TRUE(log.entries.empty());
        }
    }
}

TEST_F(RichEditFixture, ALinkActsOnlyOnAReleaseAfterAPress) {
    FakeOpener opener;
    CRichEditUI::SetLinkOpener(&opener);
    re->SetText(L"see http://example.com now");
    ENLINK link = {};
    // "see " takes positions 0 to 3 and the address is 18 characters long, so the link runs from 4
    // to 22.
    link.chrg.cpMin = 4;
    link.chrg.cpMax = 22;
    // A release without a press, as when a drag from elsewhere ends over the link, must not open
    // anything.
    link.msg = WM_LBUTTONUP;
    re->OnTxNotify(EN_LINK, &link);
    EXPECT_TRUE(opener.calls.empty());
    link.msg = WM_LBUTTONDOWN;
    re->OnTxNotify(EN_LINK, &link);
    link.msg = WM_LBUTTONUP;
    re->OnTxNotify(EN_LINK, &link);
    ASSERT_EQ(opener.calls.size(), 1u);
    EXPECT_EQ(opener.calls[0], L"url:http://example.com");
}

namespace {

// Small text is smoothed: a pixel of it is a blend of its colour and the white.
bool NearColour(COLORREF px, COLORREF c) {
    if (px == RGB(255, 255, 255)) return false;
    // How far each channel is from white. Blending with white shrinks all three by the same
    // factor, so their proportions stay those of the full colour.
    const int r = 255 - GetRValue(px), g = 255 - GetGValue(px), b = 255 - GetBValue(px);
    const int cr = 255 - GetRValue(c), cg = 255 - GetGValue(c), cb = 255 - GetBValue(c);
    // The same direction from white: the cross products of the blends are small.
    const int span = r + g + b;
    // Pixels close to white are left out, as their direction is mostly rounding. For c =
    // (16,102,183) the half blend (135,178,219) gives the distances 120, 77 and 36; its cross
    // products are -43 and 36, and eight times either is far below 233 * 255 = 59415.
    return span > 60 && abs(r * cg - g * cr) * 8 < span * 255 && abs(g * cb - b * cg) * 8 < span * 255;
}

}  // namespace

// A received message's sender line: the name object, then the time stamp in
// another colour. The rich edit hands the objects a DC aligned to the baseline.
TEST_F(RichEditFixture, ASenderLinesNameIsDrawnBeforeItsTimeStamp) {
    const COLORREF kLink = RGB(16, 102, 183), kStamp = RGB(0, 130, 18), kMention = RGB(28, 131, 187);
    const struct { bool mention; long flag; COLORREF colour; } cases[] = {
        {false, 0, kLink}, {false, 1, kLink}, {true, 0, kMention}};
    for (const auto& c : cases) {
        // Each case starts from an empty text, so the object is at position 0 again.
        re->SetText(L"");
        LOGFONTW lf = {};
        lf.lfHeight = 10;
        lf.lfCharSet = DEFAULT_CHARSET;
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(LOGFONTW), &lf);
        // GetObjectW has just overwritten the whole structure, so the height must be set again. A
        // width of 0 lets the system choose the one that suits the height.
        lf.lfHeight = 10;
        lf.lfWidth = 0;
        re->SetSel(0, 0);
        // Nothing is selected in the empty text, so the font and colour apply to what is inserted
        // next; the time stamp gets its own colour the same way.
        re->SetSelectionFont(lf, kLink);
        ASSERT_EQ(c.mention ? re->InsertAt(L"Peer Name", L"u1", 1000, c.flag)
                            : re->AddLink(L"Peer Name", L"peer@im", 1000, c.flag), 1);
        re->SetSelectionFont(lf, kStamp);
        re->ReplaceSel(L" (2026-12-20 15:05:20)\nHello", false);
        const int kW = 300, kH = 200;
        HDC screen = ::GetDC(NULL);
        HDC dc = ::CreateCompatibleDC(screen);
        // Made to match the screen and not the new memory DC, which starts out with a monochrome
        // bitmap and would lose the colours.
        HBITMAP bmp = ::CreateCompatibleBitmap(screen, kW, kH);
        ::ReleaseDC(NULL, screen);
        // Kept so that it can be selected back at the end; a bitmap cannot be deleted properly
        // while a DC still holds it.
        HGDIOBJ old = ::SelectObject(dc, bmp);
        RECT all = {0, 0, kW, kH};
        ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        re->DoPaint(dc, all);
        // The object fills one position, so position 1 is the place right behind it.
        const POINT end = re->PosFromChar(1);    // the object's right edge
        const POINT stamp = re->PosFromChar(2);  // after the object and the blank
        // The top of the second line, which limits the scan to the rows of the sender line.
        const POINT body = re->PosFromChar(re->GetText().Find(L"Hello"));
        int nName = 0, nStamp = 0, nBeyond = 0;
        for (int y = 0; y < body.y; ++y)
            for (int x = 0; x < kW; ++x) {
                const COLORREF px = ::GetPixel(dc, x, y);
                // The name's colour is counted twice: left of the stamp, where the name must be,
                // and from the object's right edge on, where it must not be.
                if (x < stamp.x && NearColour(px, c.colour)) ++nName;
                if (x >= end.x && NearColour(px, c.colour)) ++nBeyond;
                if (x >= stamp.x && NearColour(px, kStamp)) ++nStamp;
            }
        ::SelectObject(dc, old);
        ::DeleteObject(bmp);
        ::DeleteDC(dc);
        EXPECT_GT(nStamp, 0) << "no time stamp drawn";
        // More than ten pixels are asked for, so a few chance blends are not taken for a drawn
        // name.
        EXPECT_GT(nName, 10) << (c.mention ? "mention" : "link") << " flag " << c.flag
                             << ": the name is not drawn left of the time stamp at " << stamp.x;
        EXPECT_EQ(0, nBeyond) << (c.mention ? "mention" : "link") << " flag " << c.flag
                              << ": the name runs past its object's edge at " << end.x;
    }
}
