// The member dialog's rows, built from a member record as the dialog builds them: what each kind of member
// shows, and where the columns put the controls before and after the row has a height.
#include <gtest/gtest.h>

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "ButtonUI.h"
#include "ComboUI.h"
#include "HorizontalLayoutUI.h"
#include "LabelUI.h"
#include "conference/tests/ConfTestKit.h"
#include "confctrl/ConfMemListHeaderItemUI.h"
#include "confctrl/ConfMemListItemUI.h"
#include "controls/PictureUI.h"

using namespace LumoraCore;

namespace {

// The record is zeroed first, so the content stream flag and both device states are off unless a
// test sets them. The MCU id is 1 for everybody, and name and alias are the same.
TConfMemberInfo Member(uint32_t dwMt, const wchar_t* pszName, uint32_t dwType, uint32_t dwRole)
{
    TConfMemberInfo t = {};
    t.McuId = 1;
    t.MtID = dwMt;
    wcscpy(t.achName, pszName);
    wcscpy(t.achAlias, pszName);
    wcscpy(t.achE164, L"0512000008001");
    wcscpy(t.achXMPP, L"demo1@velmora");
    t.m_emMtType = dwType;
    t.dwRole = dwRole;
    return t;
}

// A null control gives a text no row shows, so a missing child turns up as a failed comparison and
// not as a crash.
std::wstring Text(CControlUI* p) { return p ? p->GetText().GetData() : L"<none>"; }

// A button keeps its picture as the normal image, other controls as the background image; the
// button type is tried first.
std::wstring Image(CControlUI* p)
{
    if (CButtonUI* b = dynamic_cast<CButtonUI*>(p))
        return b->GetNormalImage();
    return p ? p->GetBkImage() : L"<none>";
}

// Rectangles are compared as text so that a failure prints both sets of coordinates, such as
// "15,4,47,36".
std::string Rc(const RECT& rc)
{
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
           std::to_string(rc.bottom);
}

bool Has(const std::wstring& s, const wchar_t* pszPart) { return s.find(pszPart) != std::wstring::npos; }

// Keeps the order of the entries, which the tests compare too; a null combo gives an empty list.
std::vector<std::wstring> ComboItems(CComboUI* p)
{
    std::vector<std::wstring> v;
    for (int i = 0; p && i < p->GetCount(); ++i)
        v.push_back(p->GetItemAt(i)->GetText().GetData());
    return v;
}

class ConfMemberRows : public ::testing::Test
{
protected:
    void SetUp() override { conftest::UseEnglishTexts(); }
    std::wstring E(const wchar_t* pszKey) { return conftest::English(pszKey); }
};

struct TRowCase
{
    const char* pszWhat;
    // dwRole is a set of bits: 1 audience, 2 chairman, 4 speaker. 6 is 2 | 4, chairman and speaker
    // at once.
    uint32_t dwType, dwRole, bDual, bMute, bQuiet;
    bool bCollab, bOperator;
    const wchar_t* pszKindIcon;   // part of the kind icon's picture, empty for none
    int nUserType;                // the avatar's kind
    std::vector<const wchar_t*> items;
    // Index into items of the entry that must be selected, so it shifts with the list: audience is
    // 1 for a telephone but 2 for an ordinary participant.
    int nSel;
    const wchar_t* pszMicro;
    // 1 while the microphone is on, 0 when muted.
    UINT_PTR nMicroTag;
    const wchar_t* pszDataOper;   // null: the collaboration button is hidden
};

// Builds a manage-mode row from each record without a dialog or a window and checks its children
// from left to right.
TEST_F(ConfMemberRows, ManageRowsShowTheirMembersKindStateAndRole)
{
    // The first two cases are both telephones: sending the content stream wins over the telephone
    // kind, for the icon as well as for the avatar. Telephones are not offered the chairman role,
    // and the combined role appears only in the list of the member who holds it.
    const TRowCase cases[] = {
        {"a telephone that sends the content stream", 1, 1, 1, 0, 0, false, false, L"IDB_ICON_CONF_DUAL", 1,
         {L"STRING_SPEAKER", L"STRING_AUDIENCE"}, 1, L"MICRO_ON", 1, nullptr},
        {"a telephone speaker", 1, 4, 0, 0, 0, false, false, L"IDB_ICON_CONF_TYPE_TELE", 2,
         {L"STRING_SPEAKER", L"STRING_AUDIENCE"}, 0, L"MICRO_ON", 1, nullptr},
        {"chairman and speaker", 0, 6, 0, 0, 0, true, true, L"", 1,
         {L"STRING_MGR_SPEAKER", L"STRING_MGR", L"STRING_SPEAKER", L"STRING_AUDIENCE"}, 0, L"MICRO_ON", 1,
         L"DATA_OPER_ON_MGR"},
        {"a muted participant in the collaboration", 0, 1, 0, 1, 1, true, false, L"", 1,
         {L"STRING_MGR", L"STRING_SPEAKER", L"STRING_AUDIENCE"}, 2, L"MICRO_OFF", 0, L"DATA_OPER_OFF_MGR"},
        {"a chairman outside the data conference", 2, 2, 0, 0, 0, false, false, L"", 1,
         {L"STRING_MGR", L"STRING_SPEAKER", L"STRING_AUDIENCE"}, 0, L"MICRO_ON", 1, nullptr},
    };
    for (const TRowCase& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        TConfMemberInfo t = Member(5, L"demo5", c.dwType, c.dwRole);
        t.bSendDual = c.bDual;
        t.tStatus.bIsMute = c.bMute;
        t.tStatus.bIsQuiet = c.bQuiet;
        CConfMemListItemUI row;
        row.SetMemberInfo(t, true, c.bCollab, c.bOperator);
        ASSERT_EQ(6, row.GetCount());
        EXPECT_EQ(L"demo5", Text(row.GetNameLabel()));
        EXPECT_EQ(L"demo5", std::wstring(row.GetNameLabel()->GetToolTip().GetData()));
        const std::wstring strIcon = Image(row.GetKindIcon());
        // An empty part would be found in any string, so the case without an icon needs its own
        // check that the picture is empty.
        if (*c.pszKindIcon)
        {
            EXPECT_TRUE(Has(strIcon, c.pszKindIcon)) << strIcon;
        }
        else
        {
            EXPECT_TRUE(strIcon.empty()) << strIcon;
        }
        EXPECT_EQ(c.nUserType, row.GetAvatar()->GetUserType());
        // Checks both directions: kind 2 must have the telephone avatar, and the other kinds must
        // not.
        EXPECT_EQ(c.nUserType == 2, Has(Image(row.GetAvatar()), L"IDB_ICON_CONT_TELE_AVATAR"));

        CControlUI* pMicro = row.GetItemAt(1);
        CControlUI* pSpeak = row.GetItemAt(2);
        EXPECT_EQ(L"OptItemMicro", std::wstring(pMicro->GetName().GetData()));
        EXPECT_TRUE(Has(Image(pMicro), c.pszMicro)) << Image(pMicro);
        EXPECT_EQ(c.nMicroTag, pMicro->GetTag());
        EXPECT_TRUE(Has(Image(pSpeak), c.bQuiet ? L"SPEAK_OFF" : L"SPEAK_ON")) << Image(pSpeak);
        EXPECT_EQ(c.bQuiet ? 0u : 1u, pSpeak->GetTag());

        CComboUI* pRole = dynamic_cast<CComboUI*>(row.GetItemAt(3));
        ASSERT_NE(nullptr, pRole);
        std::vector<std::wstring> want;
        for (const wchar_t* k : c.items)
            want.push_back(E(k));
        // Compares texts and order together, because the selected entry is checked by its index.
        EXPECT_EQ(want, ComboItems(pRole));
        EXPECT_EQ(c.nSel, pRole->GetCurSel());

        CControlUI* pOper = row.GetItemAt(4);
        EXPECT_EQ(L"BtnItemDataOper", std::wstring(pOper->GetName().GetData()));
        EXPECT_EQ(c.pszDataOper != nullptr, pOper->IsVisible());
        // The picture and tag of the collaboration button matter only for members of the data
        // conference; for the others it is enough that it is hidden.
        if (c.pszDataOper)
        {
            EXPECT_TRUE(Has(Image(pOper), c.pszDataOper)) << Image(pOper);
            EXPECT_EQ(c.bOperator ? 1u : 0u, pOper->GetTag());
        }
        EXPECT_EQ(L"BtnItemDown", std::wstring(row.GetItemAt(5)->GetName().GetData()));
        uint32_t dwMcu = 0, dwMt = 0;
        EXPECT_TRUE(row.GetLabel(dwMcu, dwMt));
        EXPECT_EQ(1u, dwMcu);
        EXPECT_EQ(5u, dwMt);
    }
}

// Information rows have three children and show the role as a plain label. Role 6 must give the
// combined text and not that of one of its two bits.
TEST_F(ConfMemberRows, InformationRowsNameTheRoleAndMarkTheOperator)
{
    struct
    {
        uint32_t dwRole;
        const wchar_t* pszKey;
        bool bCollab, bOperator;
    } const cases[] = {
        {6, L"STRING_MGR_SPEAKER", true, true},
        {2, L"STRING_MGR", true, false},
        {4, L"STRING_SPEAKER", false, false},
        {1, L"STRING_AUDIENCE", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "role " << c.dwRole);
        CConfMemListItemUI row;
        row.SetMemberInfo(Member(7, L"demo7", 0, c.dwRole), false, c.bCollab, c.bOperator);
        ASSERT_EQ(3, row.GetCount());
        EXPECT_EQ(L"LabItemRole", std::wstring(row.GetItemAt(1)->GetName().GetData()));
        EXPECT_EQ(E(c.pszKey), Text(row.GetItemAt(1)));
        CControlUI* pOper = row.GetItemAt(2);
        EXPECT_EQ(c.bCollab, pOper->IsVisible());
        // The closing quote belongs to the pattern: without it DATA_OPER_ON would also match the
        // manage-mode picture DATA_OPER_ON_MGR.
        EXPECT_TRUE(Has(Image(pOper), c.bOperator ? L"DATA_OPER_ON'" : L"DATA_OPER_OFF'")) << Image(pOper);
    }
}

TEST_F(ConfMemberRows, ALabelWithAZeroIdIsNoLabel)
{
    CConfMemListItemUI row;
    TConfMemberInfo t = Member(0, L"x", 0, 1);
    row.SetMemberInfo(t, true, false, false);
    // Preset to 9 so that the zero read back is known to have been written by GetLabel, which
    // fills in the ids even when it returns false. One zero id is enough for false; the MCU id is
    // 1 here.
    uint32_t dwMcu = 9, dwMt = 9;
    EXPECT_FALSE(row.GetLabel(dwMcu, dwMt));
    EXPECT_EQ(0u, dwMt);
}

// A change of microphone or speaker alone shows on the row's own buttons; any other change, or another mode,
// is no in-place change and the row is built again.
TEST_F(ConfMemberRows, AStateChangeAloneShowsOnTheButtonsWithoutABuild)
{
    CConfMemListItemUI row;
    TConfMemberInfo t = Member(5, L"demo5", 0, 1);
    row.SetMemberInfo(t, true, false, false);
    // Held across the updates to show that the row changed these same buttons and did not replace
    // them.
    CControlUI* pMicro = row.GetItemAt(1);
    CControlUI* pSpeak = row.GetItemAt(2);
    const int nChildren = row.GetCount();

    t.tStatus.bIsMute = 1;
    ASSERT_TRUE(row.ShowStatus(t, true, false, false));
    EXPECT_EQ(pMicro, row.GetItemAt(1));
    EXPECT_EQ(nChildren, row.GetCount());
    EXPECT_EQ(0u, pMicro->GetTag());
    // The first argument picks the microphone or the speaker, the second says whether it is on, so
    // this is the muted microphone.
    EXPECT_EQ(std::wstring(CConfMemListItemUI::DeviceImage(true, false)), Image(pMicro));
    EXPECT_EQ(1u, pSpeak->GetTag());
    EXPECT_TRUE(row.Shows(t, true, false, false));

    // Both devices change in one call, in opposite directions, so each button must follow its own
    // flag.
    t.tStatus.bIsMute = 0;
    t.tStatus.bIsQuiet = 1;
    ASSERT_TRUE(row.ShowStatus(t, true, false, false));
    EXPECT_EQ(1u, pMicro->GetTag());
    EXPECT_EQ(0u, pSpeak->GetTag());
    EXPECT_EQ(std::wstring(CConfMemListItemUI::DeviceImage(false, false)), Image(pSpeak));

    // Each of the three calls below differs from the shown row in one thing: the name, the mode,
    // or membership of the data conference. Each must return false.
    TConfMemberInfo tRenamed = t;
    wcscpy(tRenamed.achName, L"other");
    EXPECT_FALSE(row.ShowStatus(tRenamed, true, false, false));
    EXPECT_FALSE(row.ShowStatus(t, false, false, false));
    EXPECT_FALSE(row.ShowStatus(t, true, true, false));
    EXPECT_TRUE(row.Shows(t, true, false, false)) << "a refused change left the row as it was";
}

TEST_F(ConfMemberRows, ColumnsPlaceTheChildrenAndCentreInFortyPixelsBeforeALayout)
{
    CConfMemListItemUI row;
    row.SetMemberInfo(Member(5, L"demo5", 0, 1), true, false, false);
    // The columns start at 0, 254, 314, 374, 540 and 606. A 22-pixel button in the 60-pixel column
    // at 254 gets (60 - 22) / 2 = 19 pixels on its left and so begins at 273; in 40 pixels of
    // height its top is (40 - 22) / 2 = 9.
    const int widths[] = {254, 60, 60, 166, 66, 66};
    row.LayoutColumns(widths, 6);
    // Nothing laid out yet: the row's 40 px give the vertical centre.
    auto rect = [&](int i) { return row.GetItemAt(i)->GetPos(); };
    EXPECT_EQ("0,0,254,40", Rc(rect(0)));
    EXPECT_EQ("15,4,47,36", Rc(row.GetAvatar()->GetPos()));
    EXPECT_EQ("47,4,207,36", Rc(row.GetNameLabel()->GetPos()));
    EXPECT_EQ("217,4,249,36", Rc(row.GetKindIcon()->GetPos()));
    EXPECT_EQ("273,9,295,31", Rc(rect(1)));
    EXPECT_EQ("333,9,355,31", Rc(rect(2)));
    EXPECT_EQ("374,3,540,35", Rc(rect(3)));
    // Hidden outside the data conference, the collaboration button keeps its column.
    EXPECT_EQ("550,9,595,31", Rc(rect(4)));
    EXPECT_EQ("628,9,650,31", Rc(rect(5)));

    // Laid out in a taller band further down, the row centres in the first child's height.
    row.GetItemAt(0)->SetPos(RECT{10, 100, 264, 151});
    row.LayoutColumns(widths, 6);
    EXPECT_EQ("283,114,305,136", Rc(rect(1)));
    EXPECT_EQ("384,109,550,141", Rc(rect(3)));

    CConfMemListItemUI info;
    info.SetMemberInfo(Member(6, L"demo6", 0, 2), false, true, false);
    // Three equal columns put the last one at 448; the 23-pixel mark is centred there at 448 +
    // (224 - 23) / 2 = 548, rounded down.
    const int infoWidths[] = {224, 224, 224};
    info.LayoutColumns(infoWidths, 3);
    EXPECT_EQ("224,0,448,40", Rc(info.GetItemAt(1)->GetPos()));
    EXPECT_EQ("548,9,571,31", Rc(info.GetItemAt(2)->GetPos()));
    // No widths: nothing moves.
    info.LayoutColumns(infoWidths, 0);
    EXPECT_EQ("224,0,448,40", Rc(info.GetItemAt(1)->GetPos()));
}

// Sends mouse events straight to a header cell without a window and reads the pushed bit after
// each, to tell the separator's zone from the cell's body.
TEST_F(ConfMemberRows, TheHeaderCellTakesItsSeparatorAndPressesOnlyOutsideIt)
{
    CConfMemListHeaderItemUI cell;
    EXPECT_EQ(L"res='IDB_CONF_CTRL_HEADER_SEP' restype='png' dest='0,0,4,28'", std::wstring(cell.GetSepImage()));
    cell.SetSepWidth(4);
    cell.SetPos(RECT{0, 0, 100, 30});
    TEventUI e = {};
    e.Type = EVT_BUTTONDOWN;
    // The cell is 100 wide with a 4-pixel separator, which covers 96 to 100. 93 lies outside that,
    // yet must count as the separator, because the zone for grabbing it is wider than its picture.
    e.ptMouse = {93, 10};
    cell.DoEvent(e);
    EXPECT_EQ(0u, cell.GetButtonState() & STATE_PUSHED) << "inside the separator's widened zone";
    e.ptMouse = {50, 10};
    cell.DoEvent(e);
    EXPECT_NE(0u, cell.GetButtonState() & STATE_PUSHED);
    // Reuses the event with the mouse still at 50, so the release happens over the body and must
    // clear the pushed bit.
    e.Type = EVT_BUTTONUP;
    cell.DoEvent(e);
    EXPECT_EQ(0u, cell.GetButtonState() & STATE_PUSHED);
}

}  // namespace
