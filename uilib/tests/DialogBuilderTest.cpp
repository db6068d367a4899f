/*
 * Tests how layout text becomes a control tree and how fonts, defaults and resource paths are kept
 * by the paint manager. The builder parses a string or a file, creates the library's own controls
 * itself and asks a callback for other element names; Font and Default elements go to the manager
 * instead of the tree. Some tests call the builder directly and delete the returned root, others
 * let a test window do the building. Resource path and font permission are static settings, so the
 * tests set them back when done.
 */
#include <gtest/gtest.h>
#include "TestWindow.h"
#include "TestSupport.h"

using namespace LumoraCore;
using namespace LumoraTest;

namespace {
class Callback : public IDialogBuilderCallback {
public:
    // Returning NULL makes the builder skip the element. Every name asked for is noted in order,
    // so tests can tell what the builder left to the callback.
    CControlUI* CreateControl(LPCWSTR pstrClass) override {
        asked.push_back(pstrClass);
        if (wcscmp(pstrClass, L"Clicky") == 0) return new CClickyUI;
        return NULL;
    }
    std::vector<std::wstring> asked;
};

std::wstring ErrorOf(CDialogBuilder& b) {
    wchar_t msg[100];
    // The buffer holds 100 characters including the terminator, enough for the messages compared
    // here.
    b.GetLastErrorMessage(msg, 100);
    return msg;
}
}  // namespace

TEST(DialogBuilder, MalformedLayoutGivesTheErrorTextAndNoRoot) {
    struct Case {
        const wchar_t* layout;
        const wchar_t* error;
    } cases[] = {
        {L"<Window><Control name='x'/></Window>", L"Expected attribute value"},
        {L"<Window><Control></Label></Window>", L"Unmatched closing tag"},
        {L"<Window><Control name=\"x", L"Error while parsing attribute string"},
        {L"not-a-file.xml", L"Error opening file"},
    };
    // Each row gets a new builder, so an error text cannot come from the row before. The last row
    // contains no markup and is treated as a file name, hence the different kind of error.
    for (const Case& c : cases) {
        CDialogBuilder builder;
        CPaintManagerUI pm;
        EXPECT_EQ(builder.Create(STRINGorID(c.layout), NULL, NULL, &pm), nullptr) << c.layout;
        EXPECT_EQ(ErrorOf(builder), c.error) << c.layout;
    }
}

TEST(DialogBuilder, WindowWithBrokenLayoutStaysEmpty) {
    // The single quotes around x make the layout malformed. The window itself must still be
    // created and survive painting; only its root stays null.
    CTestWindow wnd(L"<Window size=\"120,90\"><Clicky name=\"a\" text='x'/></Window>");
    ASSERT_NE(wnd.CreateShown(120, 90), nullptr);
    EXPECT_EQ(wnd.PM().GetRoot(), nullptr);
    wnd.Layout();  // paints without a tree
    EXPECT_TRUE(::IsWindow(wnd.GetHWND()));
    ::DestroyWindow(wnd.GetHWND());
}

TEST(DialogBuilder, FontsImagesAndDefaultsGoToTheManager) {
    CTestWindow wnd(
        L"<Window size=\"100,100\">"
        L"<Font name=\"Arial\" size=\"16\" default=\"true\"/>"
        L"<Font name=\"Arial\" size=\"22\" bold=\"true\"/>"
        L"<Font name=\"Arial\" size=\"10\" bold=\"ture\"/>"
        L"<Font size=\"10\"/>"
        L"<Default name=\"VScrollBar\" value=\"width=&quot;9&quot;\"/>"
        L"<Default name=\"Clicky\" value=\"userdata=&quot;from default&quot; tooltip=&quot;tip&quot;\"/>"
        L"<Default name=\"Clicky\" value=\"userdata=&quot;second&quot;\"/>"
        L"<Clicky name=\"a\" tooltip=\"own\"/>"
        L"</Window>");
    ASSERT_NE(wnd.CreateShown(100, 100), nullptr);
    CPaintManagerUI& pm = wnd.PM();
    // Four Font elements give three fonts, because the one without a name is not added.
    ASSERT_EQ(pm.GetCustomFontCount(), 3u);
    EXPECT_EQ(pm.GetFontInfo(0)->iSize, 16);
    EXPECT_TRUE(pm.GetFontInfo(1)->bBold);
    EXPECT_FALSE(pm.GetFontInfo(2)->bBold);  // only "true" is true
    EXPECT_EQ(pm.GetDefaultFontInfo()->iSize, 16);
    LOGFONTW lf = {};
    ::GetObjectW(pm.GetFont(1), sizeof(lf), &lf);
    // A negative lfHeight asks GDI for the character height rather than the cell height, so size
    // 22 is stored as -22.
    EXPECT_EQ(lf.lfHeight, -22);
    // The lookup compares the properties and not just the face name, since all three fonts are
    // Arial.
    EXPECT_EQ(pm.GetFontIndex(L"Arial", 22, true, false, false), 1);
    // The &quot; entities are already decoded, so the stored list has the plain quotes that
    // attribute lists need.
    EXPECT_STREQ(pm.GetDefaultAttributeList(L"VScrollBar"), L"width=\"9\"");
    CControlUI* a = wnd.Find(L"a");
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->GetUserData(), L"from default");  // the first list for a class stays
    EXPECT_STREQ(a->GetToolTip(), L"own");            // the element's own attribute wins
    ::DestroyWindow(wnd.GetHWND());
}

TEST(DialogBuilder, UnknownElementsGoToTheCallbackOrAreSkipped) {
    Callback cb;
    CDialogBuilder builder;
    CControlUI* pRoot = builder.Create(
        STRINGorID(L"<Window><Clicky name=\"c\" userdata=\"u\"/><Mystery name=\"m\"><Clicky name=\"inner\"/></Mystery></Window>"),
        NULL, &cb, NULL);
    ASSERT_NE(pRoot, nullptr);
    EXPECT_STREQ(pRoot->GetClass(), L"ClickyUI");
    EXPECT_STREQ(pRoot->GetName(), L"c");
    EXPECT_STREQ(pRoot->GetUserData(), L"u");
    // The unknown element's subtree is never built.
    EXPECT_EQ(cb.asked, (std::vector<std::wstring>{L"Clicky", L"Mystery"}));
    // The tree was built without a manager, so the test has to delete it.
    delete pRoot;
}

TEST(DialogBuilder, IncludesBuildFilesRelativeToTheResourceFolder) {
    TempDir dir;
    CPaintManagerUI::SetResourcePath(dir.Path().c_str());
    // The outer Part element is only a wrapper: the root that comes back is the Clicky inside it.
    dir.WriteText(L"part.xml", "<Part><Clicky name=\"inc\"/></Part>");
    Callback cb;
    CDialogBuilder builder;
    CControlUI* pRoot = builder.Create(STRINGorID(L"<Window><Include source=\"part.xml\"/></Window>"), NULL, &cb);
    ASSERT_NE(pRoot, nullptr);
    EXPECT_STREQ(pRoot->GetName(), L"inc");
    delete pRoot;
    CDialogBuilder missing;
    // The include is the sole content of this layout, so when its file is missing there is no root
    // at all.
    EXPECT_EQ(missing.Create(STRINGorID(L"<Window><Include source=\"none.xml\"/></Window>"), NULL, &cb), nullptr);
    CPaintManagerUI::SetResourcePath(L"");
}

TEST(DialogBuilder, DeepLayoutIsCutOffInsteadOfOverflowing) {
    std::wstring text = L"<Window>";
    // None of the 5000 elements is closed. What matters is that Create returns in spite of the
    // depth; it then yields no root.
    for (int i = 0; i < 5000; i++) text += L"<Clicky>";
    CDialogBuilder builder;
    Callback cb;
    // A Clicky is no container, so the builder stops below the first one.
    CControlUI* pRoot = builder.Create(STRINGorID(text.c_str()), NULL, &cb);
    EXPECT_EQ(pRoot, nullptr);
}

TEST(PaintManagerResources, ParentChainAndResourcePaths) {
    // Destroyed in reverse order, so a manager goes before the parent it borrows from.
    CPaintManagerUI a, b, c;
    EXPECT_TRUE(b.UseParentResource(&a));
    EXPECT_TRUE(c.UseParentResource(&b));
    // a is already reached from c through b; accepting c as its parent would make a lookup run in
    // circles.
    EXPECT_FALSE(a.UseParentResource(&c));  // would close a loop
    EXPECT_FALSE(a.UseParentResource(&a));
    a.SetDefaultLinkFontColor(0xFF123456);
    // The value is set on a and read through two steps, c to b to a.
    EXPECT_EQ(c.GetDefaultLinkFontColor(), 0xFF123456u);
    a.AddDefaultAttributeList(L"X", L"a=\"1\"");
    EXPECT_STREQ(c.GetDefaultAttributeList(L"X"), L"a=\"1\"");
    // Reading goes up the chain but removal does not: c sees the list for X yet cannot delete it,
    // only its owner a can.
    EXPECT_FALSE(c.RemoveDefaultAttributeList(L"X"));
    EXPECT_TRUE(a.RemoveDefaultAttributeList(L"X"));
    // Text drawn and native fields alike take the parent's fonts.
    HFONT hParent = a.AddFont(L"Arial", 17, false, false, false);
    EXPECT_EQ(c.GetFont(0), hParent);
    EXPECT_EQ(c.GetFontInfo(0)->hFont, hParent);
    // There is no font with index 1 anywhere in the chain, so the default font is given instead.
    EXPECT_EQ(c.GetFontInfo(1)->hFont, c.GetDefaultFontInfo()->hFont);
    EXPECT_TRUE(c.UseParentResource(NULL));

    struct Case {
        const wchar_t* in;
        const wchar_t* stored;
    } cases[] = {{L"C:\\skin", L"C:\\skin\\"}, {L"C:/skin/", L"C:/skin/"}, {L"C:\\s\\", L"C:\\s\\"}, {L"", L""}};
    // A separator is added only where none ends the path, and a forward slash counts as one. An
    // empty path stays empty and does not turn into "\".
    for (const Case& k : cases) {
        CPaintManagerUI::SetResourcePath(k.in);
        EXPECT_STREQ(CPaintManagerUI::GetResourcePath(), k.stored);
    }
    CPaintManagerUI::SetResourcePath(L"");
}

TEST(PaintManagerResources, YaHeiFaceOnlyWhenAllowed) {
    const wchar_t yahei[] = L"\x5FAE\x8F6F\x96C5\x9ED1";
    // The face of the system's GUI font is what AddFont falls back to while the YaHei face is not
    // allowed.
    LOGFONTW gui = {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui);
    for (bool allowed : {false, true}) {
        CPaintManagerUI::SetYaHei(allowed);
        // A new manager for each pass, so its font is created after the setting has changed.
        CPaintManagerUI pm;
        HFONT h = pm.AddFont(yahei, 14, false, false, false);
        ASSERT_NE(h, nullptr);
        LOGFONTW lf = {};
        ::GetObjectW(h, sizeof(lf), &lf);
        EXPECT_STREQ(lf.lfFaceName, allowed ? yahei : gui.lfFaceName);
        // The entry keeps the requested name even when another face was substituted, so it can
        // differ from the face GDI reports.
        EXPECT_STREQ(pm.GetFontInfo(0)->sFontName, yahei);
    }
    CPaintManagerUI::SetYaHei(false);
}

TEST(DialogBuilder, BuildsTheLibrarysControlsByElementName) {
    const struct {
        const wchar_t* element;
        const wchar_t* cls;
    } cases[] = {
        {L"Label", L"LabelUI"},
        {L"Button", L"ButtonUI"},
        {L"Option", L"OptionUI"},
        {L"CheckBox", L"CheckBoxUI"},
        {L"Progress", L"ProgressUI"},
        {L"Text", L"TextUI"},
        {L"List", L"ListUI"},
        {L"ListHeader", L"ListHeaderUI"},
        {L"ListHeaderItem", L"ListHeaderItemUI"},
        {L"ListLabelElement", L"ListLabelElementUI"},
        {L"ListTextElement", L"ListTextElementUI"},
        {L"ListContainerElement", L"ListContainerElementUI"},
    };
    for (const auto& c : cases) {
        Callback cb;
        CDialogBuilder builder;
        // The tested element is the only one in the layout, so it becomes the root and its class
        // can be read directly.
        std::wstring layout = std::wstring(L"<Window><") + c.element + L" name=\"x\"/></Window>";
        CControlUI* pRoot = builder.Create(STRINGorID(layout.c_str()), NULL, &cb, NULL);
        ASSERT_NE(pRoot, nullptr) << c.element;
        EXPECT_STREQ(pRoot->GetClass(), c.cls);
        // An empty list shows that the builder knew the name itself and did not turn to the
        // callback.
        EXPECT_TRUE(cb.asked.empty()) << "the callback is only for the program's own classes";
        delete pRoot;
    }
}
