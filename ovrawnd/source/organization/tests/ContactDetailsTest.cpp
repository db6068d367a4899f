// A person's details as a real window: the detail line element's painting,
// click area and list side, the rows for a colleague, another enterprise's
// person and an older-platform contact, the long introduction's height, the
// portrait's kind, the devices line and the updates the dialog ignores.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "ContactRecords.h"
#include "LabelUI.h"
#include "ListUI.h"
#include "LumoraImage.h"
#include "VerticalLayoutUI.h"
#include "app/ImageCache.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/tests/ChatGroupTestKit.h"
#include "mainframe/MtcSeam.h"
#include "organization/ContactInfoDlg.h"
#include "organization/ContactInfoElementUI.h"

using namespace LumoraCore;
using namespace cgkit;

namespace contactdetails {

// Answers the dialog's questions about the signed-in user and a contact's display name from plain
// test data. The fixture installs it before any dialog is opened and sets the user's own jid and
// domain in tSelf.
class CDetailsSeam : public IMtcSeam
{
public:
    const TAccountInfo* GetSelfDetailInfo() override { return &tSelf; }
    CUIString GetContactShowName(const tagTImMemberInfo_Api* p) override
    {
        return FieldText(p->tAccount.achName).c_str();
    }
    TAccountInfo tSelf = {};
};

// A colleague with every detail filled, in the domain given.
tagTImMemberInfo_Api* NewPerson(const char* pszJid, const char* pszDomain, bool bSatellite)
{
    // The caller owns the record and deletes it.
    tagTImMemberInfo_Api* p = new tagTImMemberInfo_Api;
    // Plain new leaves the record's bytes unset, so it is cleared first; each text that is not
    // filled in below then reads as an empty string.
    memset(p, 0, sizeof(*p));
    p->dwContactType = ZQVMT_IM_CONTACT_ACCOUNT;
    strcpy(p->achJid, pszJid);
    TAccountInfo& a = p->tAccount;
    // The jid is kept both in the member record and in the account inside it, and the tests give
    // both the same value.
    strcpy(a.achJid, pszJid);
    strcpy(a.achName, "Ann Lee");
    strcpy(a.achUserDomainKaid, pszDomain);
    a.bEnableSatellite = bSatellite ? 1 : 0;
    a.dwDeptCount = 1;
    strcpy(a.atDept[0].achDeptName, "Sales");
    strcpy(a.achMobileNum, "13800000001");
    strcpy(a.achExtNum, "6001");
    strcpy(a.achentMail, "ann@x.example");
    strcpy(a.achSeat, "Engineer");
    strcpy(a.achE164, "8001");
    strcpy(a.achBrief, "Hello");
    return p;
}

// Sets the contact's overall state and, when nEntry is 0 or more, the same state on that one
// terminal. With -1 the terminals stay as NewContactState left them, which the off-line case uses.
TContactState PersonState(uint32_t dwState, int nEntry)
{
    TContactState s;
    NewContactState(s);
    s.dwState = dwState;
    if (nEntry >= 0)
        s.atTerminal[nEntry].dwState = dwState;
    return s;
}

// Every pixel of a white page that is no longer white.
int InkedPixels(HDC hDC, int w, int h)
{
    // GetPixel answers CLR_INVALID outside the bitmap, and its low 24 bits equal white, so a size
    // larger than the bitmap adds nothing to the count.
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((GetPixel(hDC, x, y) & 0xFFFFFF) != 0xFFFFFF)
                ++n;
    return n;
}

// Opens real dialogs owned by a host window, with the seam and the picture source replaced for the
// length of each test. TearDown undoes both, since they are shared by the whole process.
class ContactDetails : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseEnglishTexts();
        ASSERT_NE(0, InitVerAde());
        // The earlier seam is kept so that TearDown can put it back.
        m_pOld = SetMtcSeam(&m_seam);
        strcpy(m_seam.tSelf.achJid, "me@im");
        // Persons in this domain count as colleagues in the tests; dom-other is another
        // enterprise.
        strcpy(m_seam.tSelf.achUserDomainKaid, "dom-own");
        m_host.Create(800, 600);
        // The row icons from the product's own pictures.
        m_hPictures = LoadLibraryExW(VELMORA_BIN_DIR L"\\ovraresource.dll", nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        // An image cache left by an earlier test is dropped first, so pictures are loaded from the
        // source set on the next line.
        CImageCache::DestroyInstance();
        CImageCache::SetPictureSource(m_hPictures, nullptr);
    }
    void TearDown() override
    {
        // Lets messages still waiting for a closed dialog run while the host window exists.
        Pump(20);
        m_host.Destroy();
        SetMtcSeam(m_pOld);
        // The cache goes before the picture library is freed, so that no cached picture is left
        // pointing at an unloaded module.
        CImageCache::DestroyInstance();
        CImageCache::SetPictureSource(nullptr, nullptr);
        if (m_hPictures)
            FreeLibrary(m_hPictures);
    }
    // Loaded as data only, so none of the library's code runs. Null when loading failed, and
    // TearDown then has nothing to free.
    HMODULE m_hPictures = nullptr;
    // Creates the dialog without showing it, or returns null after deleting it when the window
    // cannot be made. Once created, the tests end it through its window and do not delete the
    // object themselves.
    CContactInfoDlg* Open(bool bAll = false, bool bModal = false)
    {
        CContactInfoDlg* pDlg = new CContactInfoDlg(true);
        // Set before Create, so that the owner is already disabled by the time Open returns.
        pDlg->SetModal(bModal);
        if (!pDlg->Create(m_host.m_hWnd, L"CContactInfoDlg", 0x80CC0000, WS_EX_TOOLWINDOW))
        {
            delete pDlg;
            return nullptr;
        }
        if (bAll)
            pDlg->SetShowAllInfo();
        return pDlg;
    }
    void Show(CContactInfoDlg* pDlg)
    {
        // The dialog is shown without taking the focus from whatever is active, and the pump gives
        // it time to paint before a picture is saved or paints are counted.
        pDlg->CenterWindow();
        ShowWindow(pDlg->GetHWND(), SW_SHOWNOACTIVATE);
        Pump(50);
    }
    static CListUI* InfoList(CContactInfoDlg* pDlg)
    {
        return static_cast<CListUI*>(pDlg->GetPaintManagerPtr()->FindControl(L"InfoList"));
    }
    static CContactInfoElementUI* Row(CContactInfoDlg* pDlg, int i)
    {
        // Gives null for an index without an item. The element is asked for by its interface name,
        // which the first test checks to return this very type.
        CControlUI* p = InfoList(pDlg)->GetItemAt(i);
        return p ? static_cast<CContactInfoElementUI*>(p->GetInterface(L"ContactInfoElement")) : nullptr;
    }
    static std::vector<std::wstring> Rows(CContactInfoDlg* pDlg)
    {
        // Reads the texts from the list's own elements, top to bottom. It expects each item to be
        // a detail line, since a null from Row is not handled.
        std::vector<std::wstring> v;
        for (int i = 0; i < InfoList(pDlg)->GetCount(); ++i)
            v.push_back(Row(pDlg, i)->GetText().GetData());
        return v;
    }
    static SIZE ClientSize(CContactInfoDlg* pDlg)
    {
        RECT rc = {};
        GetClientRect(pDlg->GetHWND(), &rc);
        // A client rectangle starts at 0,0, so its right and bottom are the width and height.
        return SIZE{rc.right, rc.bottom};
    }
    CDetailsSeam m_seam;
    IMtcSeam* m_pOld = nullptr;
    CHostWindow m_host;
};

}  // namespace contactdetails
using namespace contactdetails;

TEST_F(ContactDetails, TheLineElementPaintsItsIconAndTextOnlyWithAnIconArea)
{
    CLumoraImage* pIcon = CImageCache::Instance()->GetContactInfoIcon(CImageCache::INFO_E164);
    ASSERT_NE(nullptr, pIcon);
    // The expected icon position below is worked out for a picture of this size, so another size
    // must stop the test here.
    ASSERT_EQ(16, pIcon->GetWidth());
    CVerticalLayoutUI* pRoot = new CVerticalLayoutUI;
    CContactInfoElementUI* pLine = new CContactInfoElementUI;
    pRoot->Add(pLine);
    m_host.m_pm.AttachDialog(pRoot);
    pLine->SetText(L"8001");
    // The 25 pixels on the left keep the text clear of the icon.
    pLine->SetTextPadding(RECT{25, 1, 0, 0});
    pLine->SetIcon(pIcon);
    pLine->SetPos(RECT{10, 20, 210, 45});
    // The line runs from 20 to 45, so it is 25 high; (25 - 16) / 2 gives 4, and 20 + 4 is 24.
    EXPECT_EQ(24, pLine->IconRect().top) << "a 16-pixel picture sits 4 pixels below a 25-pixel line's top";

    HDC hScreen = GetDC(nullptr);
    HDC hMem = CreateCompatibleDC(hScreen);
    // Made from the screen's context, because a new memory context holds a monochrome bitmap and a
    // bitmap compatible with it would lose the colours.
    HBITMAP hBmp = CreateCompatibleBitmap(hScreen, 240, 60);
    HGDIOBJ hOld = SelectObject(hMem, hBmp);
    const RECT rcAll = {0, 0, 240, 60};
    FillRect(hMem, &rcAll, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    pLine->DoPaint(hMem, rcAll);
    EXPECT_EQ(0, InkedPixels(hMem, 240, 60)) << "icon width 0 paints nothing, text included";

    pLine->SetIconWidth(17);
    pLine->DoPaint(hMem, rcAll);
    // The line starts at x 10 and its text 25 further right, at 35, so ink in columns 0 to 34 can
    // only come from the icon.
    EXPECT_GT(InkedPixels(hMem, 35, 60), 0) << "the icon";
    int nText = 0;
    for (int y = 20; y < 45; ++y)
        for (int x = 40; x < 210; ++x)
            nText += (GetPixel(hMem, x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(nText, 0) << "the text right of it";
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(hMem, hOld);
    DeleteObject(hBmp);
    DeleteDC(hMem);
    ReleaseDC(nullptr, hScreen);

    // The list side: found as "ListItem" exactly, and never selected.
    EXPECT_EQ(static_cast<IListItemUI*>(pLine), pLine->GetInterface(L"ListItem"));
    // The same name in lower case must not find the list side: the comparison is case-sensitive.
    EXPECT_NE(static_cast<void*>(static_cast<IListItemUI*>(pLine)), pLine->GetInterface(L"listitem"));
    EXPECT_EQ(pLine, pLine->GetInterface(L"ContactInfoElement"));
    EXPECT_EQ(std::wstring(L"ContactInfoElementUI"), pLine->GetClass());
    pLine->SetMultiLine(true);
    // Setting the same value again must leave the line multi-line rather than switch it back.
    pLine->SetMultiLine(true);
    EXPECT_TRUE(pLine->IsMultiLine());
}

TEST_F(ContactDetails, TheLineSelectsItsTextOnlyRightOfTheRightPaddingBoundary)
{
    CVerticalLayoutUI* pRoot = new CVerticalLayoutUI;
    CListUI* pList = new CListUI;
    pRoot->Add(pList);
    m_host.m_pm.AttachDialog(pRoot);
    CContactInfoElementUI* pLine = new CContactInfoElementUI;
    pLine->SetText(L"ann@x.example");
    pLine->SetIconWidth(17);
    pLine->SetReadOnly(true);
    pLine->SetTextPadding(RECT{25, 1, 53, 0});
    pLine->SetFixedHeight(25);
    ASSERT_TRUE(pList->Add(pLine));
    // Gives the list and its line real positions; the click below is aimed with the line's own
    // rectangle.
    pRoot->SetPos(RECT{0, 0, 400, 200});
    Pump(30);
    // A detail line refuses selection, so SelectItem has to report failure and not merely leave
    // the row unmarked.
    EXPECT_FALSE(pList->SelectItem(0)) << "the list cannot select a detail line";
    EXPECT_FALSE(pLine->IsSelected());

    // The focus is what brings up the line's edit window; without one there is no text selection
    // to ask about.
    pLine->SetFocus();
    HWND hEdit = pLine->GetNativeWindow();
    ASSERT_NE(nullptr, hEdit);
    const RECT rc = pLine->GetPos();
    // The two clicks lie on either side of 53, the right padding, counted from the line's left
    // edge: 40 falls short of it and leaves the text alone, 60 is past it and selects everything.
    struct
    {
        int x;
        bool bSelectsAll;
    } cases[] = {{rc.left + 40, false}, {rc.left + 60, true}};
    for (const auto& c : cases)
    {
        // Puts the caret after the second character with nothing selected, so a full selection
        // afterwards can only come from the click.
        SendMessageW(hEdit, EM_SETSEL, 2, 2);
        TEventUI event = {};
        event.Type = EVT_BUTTONDOWN;
        event.pSender = pLine;
        event.ptMouse = POINT{c.x, rc.top + 10};
        pLine->DoEvent(event);
        DWORD dwStart = 0, dwEnd = 0;
        SendMessageW(pLine->GetNativeWindow(), EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart),
                     reinterpret_cast<LPARAM>(&dwEnd));
        // The text has 13 characters, so everything is selected exactly when the range runs from 0
        // to 13.
        EXPECT_EQ(c.bSelectsAll, dwStart == 0 && dwEnd == 13) << "x " << c.x;
    }
    // Takes the focus from the line while the window and the line still exist.
    m_host.m_pm.SetFocus(nullptr);
}

TEST_F(ContactDetails, ColleaguesShowEveryDetailInOrderAndOthersOnlyNumberAndMail)
{
    // The order here is the order of the rows, with the satellite line first and the introduction
    // last.
    const std::vector<std::wstring> all = {L"Satellite link terminal", L"Sales", L"13800000001", L"6001",
                                           L"ann@x.example", L"Engineer", L"8001", L"Hello"};
    // The satellite line disappears when the flag is off, which leaves the other seven. A person
    // from another domain shows only the number and the mail, with the number first, unless the
    // dialog was told to show everything; then the domain no longer matters.
    struct
    {
        const char* pszDomain;
        bool bSatellite, bShowAll;
        std::vector<std::wstring> rows;
    } cases[] = {
        {"dom-own", true, false, all},
        {"dom-own", false, false, std::vector<std::wstring>(all.begin() + 1, all.end())},
        {"dom-other", true, false, {L"8001", L"ann@x.example"}},
        {"dom-other", true, true, all},
    };
    for (const auto& c : cases)
    {
        CContactInfoDlg* pDlg = Open(c.bShowAll);
        ASSERT_NE(nullptr, pDlg);
        tagTImMemberInfo_Api* pPerson = NewPerson("ann@im", c.pszDomain, c.bSatellite);
        pDlg->SetContactInfo(*pPerson, PersonState(CONTACT_STATE_ONLINE, 0));
        ASSERT_EQ(c.rows, Rows(pDlg)) << c.pszDomain << " all " << c.bShowAll;
        std::vector<std::wstring> texts;
        // The row texts can also be read from the dialog itself, and both ways have to agree.
        for (const CUIString& t : pDlg->GetRowTexts())
            texts.push_back(static_cast<const wchar_t*>(t));
        EXPECT_EQ(c.rows, texts) << "the rows' texts as the list's text callback answers them";
        EXPECT_EQ(L"Ann Lee", std::wstring(pDlg->GetPaintManagerPtr()->FindControl(L"InfoName")->GetText()));
        // Only the first row lies beside the close button, so it alone needs the 53 pixels on the
        // right; the second row has none.
        EXPECT_EQ(RECT({25, 1, 53, 0}).right, Row(pDlg, 0)->GetTextPadding().right) << "clear of the close button";
        EXPECT_EQ(0, Row(pDlg, 1)->GetTextPadding().right);
        EXPECT_EQ(L"ann@im", std::wstring(pDlg->GetShownJid()));
        EXPECT_FALSE(pDlg->GetPaintManagerPtr()->FindControl(L"LzLogo")->IsVisible());
        // Only the last case has both flags, so one picture is saved and it shows all eight rows.
        if (c.bSatellite && c.bShowAll)
        {
            Show(pDlg);
            SaveShot(pDlg->GetHWND(), L"contactinfo_all");
        }
        DestroyWindow(pDlg->GetHWND());
        delete pPerson;
    }
}

TEST_F(ContactDetails, EmptyDetailsAreLeftOutAndAnOlderPlatformContactShowsAliasNumberAndAddress)
{
    CContactInfoDlg* pDlg = Open();
    ASSERT_NE(nullptr, pDlg);
    // A colleague with nothing but a mail address, so any other row would come from an empty
    // field.
    tagTImMemberInfo_Api* pBare = new tagTImMemberInfo_Api;
    memset(pBare, 0, sizeof(*pBare));
    strcpy(pBare->achJid, "bare@im");
    strcpy(pBare->tAccount.achJid, "bare@im");
    strcpy(pBare->tAccount.achUserDomainKaid, "dom-own");
    strcpy(pBare->tAccount.achentMail, "bare@x");
    pDlg->SetContactInfo(*pBare, PersonState(CONTACT_STATE_OFFLINE, -1));
    EXPECT_EQ(std::vector<std::wstring>({L"bare@x"}), Rows(pDlg));
    EXPECT_EQ(L"", std::wstring(pDlg->GetLoginTypeText())) << "off line: no devices";
    // The record is freed while the dialog is still open, so from here on the dialog has to manage
    // without it.
    delete pBare;

    TV4ContactInfo tV4 = {};
    strcpy(tV4.achAlias, "Room 3");
    strcpy(tV4.achNumber, "0755");
    strcpy(tV4.achIp, "10.1.2.3");
    pDlg->SetV4ContactInfo(tV4);
    EXPECT_EQ(std::vector<std::wstring>({L"Room 3", L"0755", L"10.1.2.3"}), Rows(pDlg));
    // An older-platform contact has no account name, so the alias serves as the heading as well as
    // the first row.
    EXPECT_EQ(L"Room 3", std::wstring(pDlg->GetPaintManagerPtr()->FindControl(L"InfoName")->GetText()));
    EXPECT_EQ(CContactInfoDlg::PORTRAIT_DEFAULT, pDlg->GetPortraitKind());
    // The third row is the address, so it has to carry the address icon.
    EXPECT_EQ(CImageCache::Instance()->GetContactInfoIcon(CImageCache::INFO_IP), Row(pDlg, 2)->GetIcon());
    strcpy(tV4.achIp, "");
    // Filling the same dialog again must replace the rows, not add to them, and an emptied address
    // drops its row.
    pDlg->SetV4ContactInfo(tV4);
    EXPECT_EQ(std::vector<std::wstring>({L"Room 3", L"0755"}), Rows(pDlg));
    Show(pDlg);
    SaveShot(pDlg->GetHWND(), L"contactinfo_v4");
    DestroyWindow(pDlg->GetHWND());
}

TEST_F(ContactDetails, ALongIntroductionMakesItsRowAndTheWindowTaller)
{
    // 48 pixels of text at 16 a line are 3 lines, and 3 times 24 is 72.
    EXPECT_EQ(72, CContactInfoDlg::IntroductionRowHeight(48, 16));
    // 24 / 16 is 1 in whole numbers, so this counts as one line and keeps the ordinary row height
    // of 25.
    EXPECT_EQ(25, CContactInfoDlg::IntroductionRowHeight(24, 16));
    // 72 for the introduction, 7 times 25 for the rows and 40 more make 287.
    EXPECT_EQ(287, CContactInfoDlg::NeededWindowHeight(72, 7));

    // A one-line introduction changes nothing.
    CContactInfoDlg* pShort = Open();
    ASSERT_NE(nullptr, pShort);
    tagTImMemberInfo_Api* pPerson = NewPerson("ann@im", "dom-own", false);
    pShort->SetContactInfo(*pPerson, PersonState(CONTACT_STATE_ONLINE, 0));
    for (int i = 0; i < InfoList(pShort)->GetCount(); ++i)
        EXPECT_EQ(25, Row(pShort, i)->GetFixedHeight()) << i;
    // With a one-line introduction the sum would be 25 + 7 * 25 + 40 = 240, which is below the
    // least height of 270, so the window stays at 270.
    EXPECT_EQ(270, ClientSize(pShort).cy);
    EXPECT_EQ(400, ClientSize(pShort).cx);
    DestroyWindow(pShort->GetHWND());

    strcpy(pPerson->tAccount.achBrief,
           "Responsible for the northern region's video conference rooms, their terminals and the weekly "
           "meetings of the sales department, and for training new colleagues in the client.");
    CContactInfoDlg* pLong = Open();
    ASSERT_NE(nullptr, pLong);
    pLong->SetContactInfo(*pPerson, PersonState(CONTACT_STATE_ONLINE, 0));
    const int nRows = InfoList(pLong)->GetCount();
    // Without the satellite line seven rows remain, and the introduction is the last of them, at
    // index 6.
    ASSERT_EQ(7, nRows);
    CContactInfoElementUI* pLast = Row(pLong, nRows - 1);
    // The same measure the dialog takes, since fonts differ from machine to machine.
    HDC hDC = GetDC(nullptr);
    // Measures with the row's own font; the previous font is selected back before the context is
    // released.
    HGDIOBJ hOld = SelectObject(hDC, pLong->GetPaintManagerPtr()->GetFont(pLast->GetFont()));
    RECT rc = {0, 0, 200, 25};
    // Only measures: rc.bottom comes back as the height the wrapped text needs in a width of 200.
    DrawTextW(hDC, FieldText(pPerson->tAccount.achBrief).c_str(), -1, &rc, 0x2411);
    TEXTMETRICW tm = {};
    GetTextMetricsW(hDC, &tm);
    SelectObject(hDC, hOld);
    ReleaseDC(nullptr, hDC);
    // If the text fitted on one line, the checks below would not prove that a row grows.
    ASSERT_GT(rc.bottom, 24) << "the fixture's text wraps";
    // The division comes first and drops any remainder, which gives whole lines; 48 / 16 * 24 is
    // 72.
    const int nExpected = rc.bottom / (tm.tmHeight + tm.tmExternalLeading) * 24;
    EXPECT_EQ(nExpected, pLast->GetFixedHeight());
    EXPECT_TRUE(pLast->IsMultiLine());
    EXPECT_EQ(4, pLast->GetTextPadding().top);
    // The same sum as NeededWindowHeight, held at 270 or more. The rows' 25 each include the
    // introduction's row, whose full height is added on top.
    const int nWindow = std::max<int>(270, nExpected + 25 * nRows + 40);
    EXPECT_EQ(nWindow, ClientSize(pLong).cy);
    EXPECT_EQ(nWindow, InfoList(pLong)->GetFixedHeight());
    // Only the introduction's row grows; the others keep their height.
    EXPECT_EQ(25, Row(pLong, 0)->GetFixedHeight());
    Show(pLong);
    SaveShot(pLong->GetHWND(), L"contactinfo_long");
    DestroyWindow(pLong->GetHWND());
    delete pPerson;
}

TEST_F(ContactDetails, ThePortraitTheDevicesLineAndTheUpdatesItTakes)
{
    CContactInfoDlg* pDlg = Open(false, true);
    ASSERT_NE(nullptr, pDlg);
    EXPECT_FALSE(IsWindowEnabled(m_host.m_hWnd)) << "a modal dialog holds its owner";
    tagTImMemberInfo_Api* pPerson = NewPerson("ann@im", "dom-own", false);
    pDlg->SetContactInfo(*pPerson, PersonState(CONTACT_STATE_ONLINE, 0));
    EXPECT_EQ(CContactInfoDlg::PORTRAIT_USER, pDlg->GetPortraitKind());
    EXPECT_EQ(English(L"STRING_VELMORA_LOADED"), std::wstring(pDlg->GetLoginTypeText()));
    Show(pDlg);
    // The count once the dialog has settled on the screen, against which the two portrait updates
    // are measured.
    const int nPaints = pDlg->PortraitPaints();
    EXPECT_GT(nPaints, 0);

    pDlg->UpdatePic(L"bob@im");
    Pump(50);
    EXPECT_EQ(nPaints, pDlg->PortraitPaints()) << "another user's portrait";
    pDlg->UpdatePic(L"ann@im");
    Pump(50);
    EXPECT_GT(pDlg->PortraitPaints(), nPaints);

    // Starts as a copy of the shown account, so only the fields changed here can make a
    // difference.
    TAccountInfo* pOther = new TAccountInfo(pPerson->tAccount);
    strcpy(pOther->achJid, "bob@im");
    strcpy(pOther->achentMail, "bob@x.example");
    pDlg->UpdateAccountInfo(*pOther);
    // Without the satellite line the mail is the fourth row, after department, mobile and
    // extension.
    EXPECT_EQ(L"ann@x.example", Rows(pDlg)[3]) << "another jid's account changes nothing";
    strcpy(pOther->achJid, "ann@im");
    strcpy(pOther->achentMail, "ann@new.example");
    // An update can also take a row away: once the introduction is empty, six rows are left.
    strcpy(pOther->achBrief, "");
    pDlg->UpdateAccountInfo(*pOther);
    EXPECT_EQ(std::vector<std::wstring>({L"Sales", L"13800000001", L"6001", L"ann@new.example", L"Engineer", L"8001"}),
              Rows(pDlg));
    delete pOther;

    // A phone contact shows the phone picture, whatever portrait its number may have.
    tagTImMemberInfo_Api* pPhone = NewPerson("8001", "dom-own", false);
    pPhone->dwContactType = ZQVMT_IM_CONTACT_PHONE;
    // The dialog is filled again with another kind of contact, so the portrait kind has to follow
    // each new contact.
    pDlg->SetContactInfo(*pPhone, PersonState(CONTACT_STATE_ONLINE, 0));
    EXPECT_EQ(CContactInfoDlg::PORTRAIT_PHONE, pDlg->GetPortraitKind());
    delete pPhone;

    // Builds the click by hand and sends it through the dialog's paint manager, so the close
    // button's handling runs without a mouse.
    TNotifyUI msg = {};
    msg.sType = L"click";
    msg.pSender = pDlg->GetPaintManagerPtr()->FindControl(L"BtnClose");
    ASSERT_NE(nullptr, msg.pSender);
    EXPECT_TRUE(msg.pSender->IsVisible());
    pDlg->GetPaintManagerPtr()->SendNotify(msg, false);
    Pump(50);
    // The owner was disabled when the modal dialog opened, so closing has to enable it again or
    // the host would stay dead to input.
    EXPECT_TRUE(IsWindowEnabled(m_host.m_hWnd)) << "closing gives the owner back";
    delete pPerson;
}
