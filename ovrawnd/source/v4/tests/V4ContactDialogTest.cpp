// The older platform's add and edit contact dialog as a real window: its
// checks in order, the Tab cycle, and the two modes.
#include "EditUI.h"
#include "chatgroup/tests/WindowShot.h"
#include "v4/V4AddContactDlg.h"
#include "v4/tests/V4ContactKit.h"

using namespace v4test;
using namespace LumoraCore;

// Drives the dialog through its controls and reads the outcome back from the tip, the focus and
// the logic's list, so a test sees what a user would see.
class V4ContactDialog : public V4ContactTest
{
protected:
    CV4AddContactDlg* dlg = nullptr;

    void SetUp() override
    {
        // The base set-up must come first: it points the UI library at its resources, loads the
        // texts used for the title below, and gives the contact logic its host.
        V4ContactTest::SetUp();
        // A fixed own alias makes the check against adding oneself predictable.
        CV4AddContactDlg::SetSelfAliasSource([] { return CUIString(L"myself"); });
        dlg = CV4AddContactDlg::Instance();
        // A fatal failure here makes the test framework skip the test body, but TearDown still
        // runs.
        ASSERT_TRUE(dlg->Create(nullptr, LangText(L"STRING_ADD_CONTACT"), 0x80CC0000, WS_EX_WINDOWEDGE));
        dlg->CenterWindow();
        dlg->ShowWindow(SW_SHOWNORMAL);
        // Lets the window work off its waiting messages before a test looks at visibility or
        // focus.
        cgkit::PumpWindowMessages(50);
        L().LoadContacts();
    }
    void TearDown() override
    {
        // The dialog goes before the base class destroys the logic and the host it works with, and
        // pumping lets its closing messages run out while they still exist.
        CV4AddContactDlg::DestroyInstance();
        cgkit::PumpWindowMessages(30);
        // The source is static and would otherwise carry over into later tests.
        CV4AddContactDlg::SetSelfAliasSource(nullptr);
        V4ContactTest::TearDown();
    }
    CControlUI* C(const wchar_t* pszName) { return dlg->GetPaintManagerPtr()->FindControl(pszName); }
    void Type(const wchar_t* pszAlias, const wchar_t* pszIp, const wchar_t* pszNumber)
    {
        C(L"EditAliasName")->SetText(pszAlias);
        C(L"EditIPAdress")->SetText(pszIp);
        C(L"EditCallNum")->SetText(pszNumber);
    }
    // Hands the dialog the notice a click on OK would bring, without moving the mouse, then pumps
    // so that the effects are in place when it returns.
    void Ok()
    {
        TNotifyUI msg = {};
        msg.sType = L"click";
        msg.pSender = C(L"BtnOk");
        dlg->OnOk(msg);
        cgkit::PumpWindowMessages(20);
    }
    // A hidden tip reads as empty, so one comparison checks both the text and whether it is shown.
    std::wstring Tip() { return C(L"AddContactTip")->IsVisible() ? std::wstring(C(L"AddContactTip")->GetText()) : L""; }
    // No focus at all reads as an empty name, which cannot match a control the tests expect.
    std::wstring Focused()
    {
        CControlUI* p = dlg->GetPaintManagerPtr()->GetFocus();
        return p ? std::wstring(p->GetName()) : L"";
    }
};

// Each row gives the three inputs, the text expected in the tip and the field that must get the
// focus. In the fourth row alias, address and number are all wrong and the alias is the one
// reported, which fixes the order. The own alias is recognised despite the spaces around it.
TEST_F(V4ContactDialog, TheChecksInTheirOrder)
{
    // Provides the duplicate for the last row; it is also the one contact that must still be alone
    // after each refusal.
    L().AddContact(Contact("lobby"), true);
    struct
    {
        const wchar_t *alias, *ip, *number, *key, *focus;
    } cases[] = {
        {L"", L"", L"", L"STRING_PLEASE_INPUT_ALIASNAME", L"EditAliasName"},
        {L"   ", L"10.0.0.1", L"1", L"STRING_PLEASE_INPUT_ALIASNAME", L"EditAliasName"},
        {L"123#4", L"", L"", L"STRING_INPUT_VALID_ALIAS", L"EditAliasName"},
        {L"123#4", L"0.1.2", L"a", L"STRING_INPUT_VALID_ALIAS", L"EditAliasName"},
        {L"room", L"0.1.2.3", L"", L"STRING_ENTER_VALID_IPADDRESS", L"EditIPAdress"},
        {L"room", L"224.0.0.1", L"", L"STRING_ENTER_VALID_IPADDRESS", L"EditIPAdress"},
        {L"room", L"10", L"", L"STRING_ENTER_VALID_IPADDRESS", L"EditIPAdress"},
        {L"room", L"10.0.0.256", L"", L"STRING_ENTER_VALID_IPADDRESS", L"EditIPAdress"},
        {L"room", L"10.0.0.1", L"12-3", L"STRING_ENTER_VALID_CALL_NUM", L"EditCallNum"},
        {L" myself ", L"10.0.0.1", L"12", L"STRING_CANNOT_ADD_SELF", L"EditAliasName"},
        {L"lobby", L"", L"", L"STRING_BE_CONTACT_ALREADY", L"EditAliasName"},
    };
    for (const auto& c : cases)
    {
        Type(c.alias, c.ip, c.number);
        Ok();
        EXPECT_EQ(std::wstring(LangText(c.key)), Tip()) << N(c.alias) << " / " << N(c.ip) << " / " << N(c.number);
        EXPECT_EQ(std::wstring(c.focus), Focused()) << N(c.key);
        EXPECT_EQ(1, L().GetContactCount());
        EXPECT_TRUE(IsWindowVisible(dlg->GetHWND())) << "a failed check never closes the dialog";
    }
    cgkit::SaveShot(dlg->GetHWND(), L"v4_add_contact_tip");

    // Typing hides the tip again.
    C(L"EditCallNum")->SetText(L"5");
    // The change notice is sent by hand, in place of the one that real typing would cause.
    dlg->GetPaintManagerPtr()->SendNotify(C(L"EditCallNum"), L"textchanged");
    EXPECT_EQ(L"", Tip());

    // Accepted: one letter more than digits, commas the edit cannot take, no address or number at all.
    for (const wchar_t* pszAlias : {L"123#4a", L"commas", L"bare"})
    {
        Type(pszAlias, std::wstring(pszAlias) == L"bare" ? L"" : L"223.255.0.1",
             std::wstring(pszAlias) == L"commas" ? L"1,2*#" : L"");
        Ok();
        EXPECT_EQ(L"", Tip()) << N(pszAlias);
        EXPECT_TRUE(L().HasContact(pszAlias)) << N(pszAlias);
    }
    // Key 2 looks a contact up by alias.
    const TV4ContactInfo t = L().FindContact(L"commas", 2);
    EXPECT_STREQ("1,2*#", t.achNumber);
    // The dialog stores the alias twice, in achAlias and in achReserved, and marks the contact
    // with 2; the kit's Contact builds its records in the same way.
    EXPECT_STREQ("commas", t.achReserved);
    EXPECT_EQ(2u, t.dwValue);
    // After an addition the dialog stays, empty, for the next one.
    EXPECT_TRUE(IsWindowVisible(dlg->GetHWND()));
    EXPECT_EQ(L"", std::wstring(C(L"EditAliasName")->GetText()));
    EXPECT_EQ(std::wstring(LangText(L"STRING_ADD")), std::wstring(C(L"BtnOk")->GetText()));
}

// Fills the list to one below the limit, so the first addition through the dialog is the last
// allowed one and the next must fail.
TEST_F(V4ContactDialog, The256thContactIsTheLast)
{
    // Creates c0 to c254, added quietly; c7 is edited further down.
    for (int i = 0; i < 255; ++i)
        L().AddContact(Contact(("c" + std::to_string(i)).c_str()), true);
    Type(L"the-256th", L"", L"");
    Ok();
    EXPECT_EQ(L"", Tip());
    EXPECT_EQ(256, L().GetContactCount());
    Type(L"one-more", L"", L"");
    Ok();
    EXPECT_EQ(std::wstring(LangText(L"STRING_CONTACT_NUM_LIMIT")), Tip());
    EXPECT_EQ(256, L().GetContactCount());

    // Editing is not adding: neither the limit nor the duplicate check applies.
    dlg->SetEditContact(Contact("c7", "10.0.0.7", "7"));
    C(L"EditIPAdress")->SetText(L"10.0.0.77");
    Ok();
    EXPECT_EQ(L"", Tip());
    EXPECT_STREQ("10.0.0.77", L().FindContact(L"c7", 2).achIp);
}

TEST_F(V4ContactDialog, EditModeKeepsTheAlias)
{
    L().AddContact(Contact("lobby", "10.0.0.1", "100"), true);
    dlg->SetEditContact(L().FindContact(L"lobby", 2));
    EXPECT_TRUE(dlg->IsEditMode());
    // The alias is the key by which a change finds its contact, so it is locked during an edit and
    // the focus starts in the address field.
    EXPECT_FALSE(C(L"EditAliasName")->IsEnabled());
    EXPECT_EQ(L"EditIPAdress", Focused());
    EXPECT_EQ(std::wstring(LangText(L"STRING_EDIT_CONTACT_INFO")), std::wstring(C(L"Title")->GetText()));
    EXPECT_EQ(std::wstring(LangText(L"STRING_OK")), std::wstring(C(L"BtnOk")->GetText()));
    EXPECT_EQ(L"10.0.0.1", std::wstring(C(L"EditIPAdress")->GetText()));
    cgkit::SaveShot(dlg->GetHWND(), L"v4_edit_contact");

    // Tab walks the enabled ones of alias, address, number, OK and Cancel.
    std::vector<std::wstring> walk;
    // Four controls are enabled, so the fifth Tab proves that the cycle wraps: the walk starts
    // from the address and ends on the number once more.
    for (int i = 0; i < 5; ++i)
    {
        // SendMessageW returns only after the key has been handled, so the new focus can be read
        // straight away.
        SendMessageW(dlg->GetHWND(), WM_KEYDOWN, VK_TAB, 0);
        walk.push_back(Focused());
    }
    EXPECT_EQ((std::vector<std::wstring>{L"EditCallNum", L"BtnOk", L"BtnCancel", L"EditIPAdress", L"EditCallNum"}),
              walk);

    C(L"EditCallNum")->SetText(L"200");
    list.calls.clear();
    Ok();
    // The row is updated in place; a removal followed by an addition would have moved it to the
    // end of the list.
    EXPECT_EQ((std::vector<std::string>{"update lobby"}), list.calls);
    const TV4ContactInfo t = L().FindContact(L"lobby", 2);
    EXPECT_STREQ("200", t.achNumber);
    EXPECT_EQ(1, L().GetContactCount());
    EXPECT_FALSE(IsWindowVisible(dlg->GetHWND())) << "a saved edit closes the dialog";
    // Saving must undo the edit state, because the same dialog object serves the next addition and
    // needs its alias field enabled again.
    EXPECT_FALSE(dlg->IsEditMode());
    EXPECT_TRUE(C(L"EditAliasName")->IsEnabled());

    // Closing an edit returns to add mode as well.
    dlg->SetEditContact(t);
    TNotifyUI msg = {};
    dlg->OnClose(msg);
    EXPECT_FALSE(dlg->IsEditMode());
    EXPECT_EQ(std::wstring(LangText(L"STRING_ADD_CONTACT")), std::wstring(C(L"Title")->GetText()));
}
