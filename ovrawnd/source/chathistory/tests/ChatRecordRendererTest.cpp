// Stored records drawn into a real rich edit and read back as content, colours
// and objects: headers, faces and custom faces, mentions in both chat kinds,
// keyword hits and a file tip's links.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "PaintManagerUI.h"
#include "RichEditUI.h"
#include "chathistory/ChatRecordRenderer.h"
#include "chathistory/tests/RichEditObjectServer.h"
#include "chatgroup/ChatTagReplacer.h"
#include "confctrl/tests/PaintKit.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {

// The initialiser runs before main, so picembed.dll is registered before the first test draws a
// picture or mention object. Google Test owns the environment, so it must not be deleted here.
const ::testing::Environment* const g_pRendererServer =
    ::testing::AddGlobalTestEnvironment(new CRichEditObjectServer);

// The account is "Me"; contacts' names and the user folder are the test's.
class CTestRenderer : public CChatRecordRenderer
{
public:
    using CChatRecordRenderer::CChatRecordRenderer;
    CUIString OwnDisplayName() const override { return L"Me"; }
    // The prefix makes a looked-up name differ from the bare jid, so a test can tell whether the
    // renderer asked for the contact's name.
    CUIString ContactShowName(const CUIString& strJid) const override { return L"Name of " + strJid; }
    CUIString UserFolder() const override { return m_strUser; }
    CUIString m_strUser;
};

// wcsncpy adds no terminator when it cuts a long source, so the strings rely on the record being
// zeroed first. The flags a test doesn't set, such as dwOwn and dwSent, are 0 as well.
TChatRecordItem MakeRecord(const wchar_t* pszSender, const wchar_t* pszText)
{
    TChatRecordItem item = {};
    wcsncpy(item.szSender, pszSender, 63);
    wcsncpy(item.szText, pszText, 1599);
    item.nSendTime = 1700000000;
    // The colour of the body text, which the first test reads back from the drawn character.
    item.dwWord60 = 0x112233;
    // The head is laid out like a LOGFONTA: the height is integer 0, the weight integer 4, and the
    // face name starts at byte 28.
    int32_t* pFont = reinterpret_cast<int32_t*>(item.abyHead);
    pFont[0] = 12;
    pFont[4] = FW_NORMAL;
    strcpy(reinterpret_cast<char*>(item.abyHead) + 28, "Arial");
    return item;
}

// A slot holds the face id in its first four bytes and the file name after them. Each call takes
// the next free slot, so the faces keep the order in which they were added.
void AddCustomFace(TChatRecordItem& item, int32_t nId, const char* pszFile)
{
    char* p = item.aachAttach[item.byAttachCount++];
    memcpy(p, &nId, sizeof(nId));
    strncpy(p + 4, pszFile, 255);
}

// Bit 0 of the first flag byte belongs to the record's first mention. A count of 0 stands for a
// record without flags, which differs from one whose bit is clear.
void SetMentions(TChatRecordItem& item, bool bFlag, uint8_t byBits)
{
    TChatTagRecord t = {};
    t.nCount = bFlag ? 1 : 0;
    t.abyFlags[0] = byBits;
    memcpy(item.abyExtra, &t, sizeof(t));
}

class ChatRecordRendering : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hWnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 500, 400, nullptr, nullptr, nullptr, nullptr);
        m_pm.Init(m_hWnd);
        m_pEdit = new CRichEditUI;
        m_pEdit->SetManager(&m_pm, nullptr, false);
        m_pEdit->Init();
        m_pEdit->SetPos(RECT{0, 0, 480, 380});
        // If this fails the test body is skipped but TearDown still runs; m_pRenderer is then
        // null, which delete accepts.
        ASSERT_NE(m_pEdit->GetIRichEditOle(), nullptr);
        m_pRenderer = new CTestRenderer(m_pEdit);
    }
    void TearDown() override
    {
        // The renderer was given the edit's pointer and goes first; the edit goes before the
        // window that hosts it.
        delete m_pRenderer;
        delete m_pEdit;
        DestroyWindow(m_hWnd);
    }
    std::wstring Content() { return static_cast<const wchar_t*>(m_pEdit->GetContent()); }
    // Plain text ends a paragraph with a single '\r', where Content gives "\r\n" and writes
    // objects out as tags. Only indexes into Plain can therefore serve as character positions for
    // FormatAt.
    std::wstring Plain() { return static_cast<const wchar_t*>(m_pEdit->GetTextRange(0, m_pEdit->GetTextLength())); }
    // Reads the format by selecting the one character at n, so each call moves the selection.
    CHARFORMAT2W FormatAt(long n)
    {
        m_pEdit->SetSel(n, n + 1);
        CHARFORMAT2W cf = {};
        cf.cbSize = sizeof(cf);
        m_pEdit->GetSelectionCharFormat(cf);
        return cf;
    }
    // Uses local time, so the expected header holds in whatever time zone the test runs.
    static std::wstring Stamp(int64_t t)
    {
        const time_t tt = static_cast<time_t>(t);
        wchar_t buf[64] = {};
        wcsftime(buf, 64, L"(%Y-%m-%d %H:%M:%S)", localtime(&tt));
        return buf;
    }
    static std::wstring Program(const wchar_t* pszRest)
    {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring s = path;
        return s.substr(0, s.find_last_of(L'\\') + 1) + pszRest;
    }

    HWND m_hWnd = nullptr;
    CPaintManagerUI m_pm;
    CRichEditUI* m_pEdit = nullptr;
    CTestRenderer* m_pRenderer = nullptr;
};

}  // namespace

TEST_F(ChatRecordRendering, APeersFaceSitsBetweenItsLettersUnderAPeerHeader)
{
    m_pRenderer->ShowRecord(MakeRecord(L"Bob", L"a<\\12>b"));
    const std::wstring header = L"Bob" + Stamp(1700000000);
    // In content the face's tag gains the picture's full path in front of its id.
    EXPECT_EQ(header + L"\r\na<\\" + Program(L"Face\\12.gif") + L",12>b\r\n", Content());
    // A COLORREF keeps red in its lowest byte, so 0xB76610 is red 10, green 66, blue B7.
    EXPECT_EQ(0xB76610u, FormatAt(0).crTextColor);
    // One position past the header for its '\r' gives the first character of the body.
    const long nBody = static_cast<long>(header.size()) + 1;
    EXPECT_EQ(0x112233u, FormatAt(nBody).crTextColor);
    PARAFORMAT2 pf = {};
    pf.cbSize = sizeof(pf);
    m_pEdit->SetSel(0, 0);
    m_pEdit->GetParaFormat(pf);
    EXPECT_EQ(0, pf.dxStartIndent);
    m_pEdit->SetSel(nBody, nBody);
    m_pEdit->GetParaFormat(pf);
    // The indent is in twips, so 300 is 15 points; the header paragraph has none.
    EXPECT_EQ(300, pf.dxStartIndent);
}

TEST_F(ChatRecordRendering, TheOwnDisplayNameTakesTheOwnHeaderColour)
{
    m_pRenderer->ShowRecord(MakeRecord(L"Me", L"x"));
    // MakeRecord leaves dwOwn at 0, so the header's colour follows the sender's name alone. The
    // comparison is case-sensitive.
    EXPECT_EQ(0x008212u, FormatAt(0).crTextColor);
    EXPECT_TRUE(m_pRenderer->IsOwnName(L"Me"));
    EXPECT_FALSE(m_pRenderer->IsOwnName(L"me"));
}

TEST_F(ChatRecordRendering, MentionsFollowTheirFlagBitsAndTheChatKind)
{
    struct Case
    {
        const char* pszName;
        int nKind;
        bool bFlag;
        uint8_t byBits;
        const wchar_t* pszBody;   // the body as content reads it back; %N: the element's id
    } const aCases[] = {
        {"flag, bit set: the jid's owner", 1, true, 1, L"hi <\\$$@u1@demo,%N>\r\n"},
        {"flag, bit clear: as typed", 1, true, 0, L"hi <\\@u1@demo>\r\n"},
        {"flag, bit set in a group", 2, true, 1, L"hi <\\$$@u1@demo,%N>\r\n"},
        {"no flag, one-to-one: as typed", 1, false, 0, L"hi <\\@u1@demo>\r\n"},
        {"no flag, group: the inner text", 2, false, 0, L"hi <\\$$@u1@demo,%N>\r\n"},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        // ShowRecord adds to what the pane already holds, so the pane is emptied for each case;
        // otherwise the first line break would belong to an earlier record.
        m_pEdit->SetText(L"");
        m_pRenderer->SetChatKind(c.nKind);
        TChatRecordItem item = MakeRecord(L"Bob", L"hi <\\@u1@demo>");
        SetMentions(item, c.bFlag, c.byBits);
        m_pRenderer->ShowRecord(item);
        const std::wstring content = Content();
        const std::wstring body = content.substr(content.find(L"\r\n") + 2);
        std::wstring want = c.pszBody;
        const size_t nMark = want.find(L"%N");
        if (nMark != std::wstring::npos)
        {
            // The element's id is assigned while drawing and can't be known beforehand. It is read
            // from behind the comma, where _wtoi stops at the '>', and then put in place of %N.
            const size_t nComma = body.find(L',');
            ASSERT_NE(std::wstring::npos, nComma) << std::wstring(body.begin(), body.end()).size();
            const int nId = _wtoi(body.c_str() + nComma + 1);
            EXPECT_GT(nId, 500);
            want.replace(nMark, 2, std::to_wstring(nId));
        }
        EXPECT_EQ(want, body);
        // The contact's name appears only where the flag bit is set. A group mention without flags
        // also becomes an element, but shows no looked-up name.
        const bool bNamed = c.bFlag && c.byBits;
        const std::wstring plain = static_cast<const wchar_t*>(m_pEdit->GetPureText());
        EXPECT_EQ(bNamed, plain.find(L"@Name of u1@demo") != std::wstring::npos) << plain.size();
    }
}

TEST_F(ChatRecordRendering, EveryKeywordHitInTheBodyIsMarkedButNoneInTheHeader)
{
    m_pRenderer->SetKeyword(L"CAT");
    // The three hits are "Cat", "cat" and the end of "concat", so case is ignored and a hit may
    // lie inside a word. The face keeps the first two from touching, as adjoining hits would count
    // as one run.
    m_pRenderer->ShowRecord(MakeRecord(L"cat", L"Cat<\\1>cat, concat!"));
    const std::wstring plain = Plain();
    const long nBody = static_cast<long>(plain.find(L'\r')) + 1;
    int nHits = 0;
    for (long n = 0; n < static_cast<long>(plain.size()); ++n)
    {
        const CHARFORMAT2W cf = FormatAt(n);
        // The background colour counts only if the format reports it and it isn't the automatic
        // one; crBackColor alone could hold a meaningless value.
        const bool bHit = (cf.dwMask & CFM_BACKCOLOR) && !(cf.dwEffects & CFE_AUTOBACKCOLOR) && cf.crBackColor == 0x80FFFF;
        // A hit is counted where a coloured run begins, at the body's first character or after one
        // without the colour, so a three-letter hit counts once.
        if (n < nBody)
            EXPECT_FALSE(bHit) << "header " << n;
        else if (bHit && (n == nBody || !(FormatAt(n - 1).crBackColor == 0x80FFFF)))
            ++nHits;
    }
    EXPECT_EQ(3, nHits);
}

TEST_F(ChatRecordRendering, CustomFacesResolveByTheirBaseNameWithTheErrorPictureLast)
{
    wchar_t tmp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, tmp);
    const std::wstring user = std::wstring(tmp) + L"velmora_renderer_user\\";
    CreateDirectoryW(user.c_str(), nullptr);
    CreateDirectoryW((user + L"ZQCPic").c_str(), nullptr);
    CreateDirectoryW((user + L"DefineFace").c_str(), nullptr);
    std::ofstream((user + L"ZQCPic\\peer.gif").c_str()) << "x";
    std::ofstream((user + L"DefineFace\\mine.gif").c_str()) << "x";
    // The destructor also runs when an ASSERT leaves the test early. RemoveDirectoryW takes only
    // empty folders, so the files go first and the user folder last.
    struct CUserFolderCleanup
    {
        std::wstring s;
        ~CUserFolderCleanup()
        {
            DeleteFileW((s + L"ZQCPic\\peer.gif").c_str());
            DeleteFileW((s + L"DefineFace\\mine.gif").c_str());
            RemoveDirectoryW((s + L"ZQCPic").c_str());
            RemoveDirectoryW((s + L"DefineFace").c_str());
            RemoveDirectoryW(s.c_str());
        }
    } cleanup{user};
    m_pRenderer->m_strUser = user.c_str();

    TChatRecordItem peer = MakeRecord(L"Bob", L"");
    // Only the base name may be used: the folders in front of it are dropped and peer.gif is found
    // in ZQCPic.
    AddCustomFace(peer, 600, "..\\..\\elsewhere\\peer.gif");
    AddCustomFace(peer, 601, "nowhere.gif");
    AddCustomFace(peer, 602, "mine.gif");
    TChatRecordItem own = MakeRecord(L"Me", L"");
    own.dwOwn = 1;
    AddCustomFace(own, 200, "mine.gif");
    AddCustomFace(own, 201, "peer.gif");
    AddCustomFace(own, 700, "peer.gif");
    // A peer who bears the user's name, with the same faces: not marked own.
    TChatRecordItem namesake = own;
    namesake.dwOwn = 0;
    // A peer's face is looked up in ZQCPic, then in DefineFace, and ends at the error picture. An
    // own face is looked up in DefineFace and gives an empty path if it isn't there. dwOwn decides
    // which applies, not the sender's name, and an own id above 499 takes the peer's way.
    struct Case
    {
        const char* pszName;
        const TChatRecordItem* pItem;
        int nFace;
        std::wstring strWant;
    } const aCases[] = {
        {"built-in", &peer, 12, Program(L"Face\\12.gif")},
        {"peer, a folder in the name", &peer, 600, user + L"ZQCPic\\peer.gif"},
        {"peer, nowhere", &peer, 601, Program(L"Face\\PicRecvErr.gif")},
        {"peer, found among the user's faces", &peer, 602, user + L"DefineFace\\mine.gif"},
        {"peer, no entry", &peer, 58, L""},
        {"own", &own, 200, user + L"DefineFace\\mine.gif"},
        {"own, missing: empty", &own, 201, L""},
        {"own, id above 499: a peer's lookup", &own, 700, user + L"ZQCPic\\peer.gif"},
        {"namesake: a peer's lookup", &namesake, 201, user + L"ZQCPic\\peer.gif"},
    };
    for (const Case& c : aCases)
        EXPECT_EQ(c.strWant, std::wstring(m_pRenderer->GetRecordFacePath(c.nFace, *c.pItem))) << c.pszName;

    TChatRecordItem shown = MakeRecord(L"Bob", L"<\\601><\\58>");
    AddCustomFace(shown, 601, "nowhere.gif");
    m_pRenderer->ShowRecord(shown);
    const std::wstring content = Content();
    // The text stops at the comma before the id, so it matches the error picture of either face.
    // The second search starts one past the first match and so needs a second picture.
    const std::wstring err = L"<\\" + Program(L"Face\\PicRecvErr.gif") + L",";
    size_t n = content.find(err);
    ASSERT_NE(std::wstring::npos, n) << "the error picture for 601";
    EXPECT_NE(std::wstring::npos, content.find(err, n + 1)) << "an unnamed custom face still shows the error picture";

    // The message manager's pane keeps the tag of a face it has no file for.
    m_pEdit->SetText(L"");
    // The setting changes only a face without an entry: 58 keeps its tag, while 601, which names a
    // file that can't be found, still shows the error picture.
    m_pRenderer->SetKeepUnknownFaceTags(true);
    m_pRenderer->ShowRecord(shown);
    const std::wstring kept = Content();
    EXPECT_NE(std::wstring::npos, kept.find(err)) << "601 still falls back to the error picture";
    EXPECT_NE(std::wstring::npos, kept.find(L"<\\58>")) << "58 has no entry: its tag stays";
}

TEST_F(ChatRecordRendering, AFileTipOffersItsTwoLinksAsLinks)
{
    TChatRecordItem tip = MakeRecord(L"", L"report.pdf received");
    tip.dwSent = 1;
    tip.dwWord200 = 1;
    const int32_t nKind = 3;
    // In a tip the sender field carries a number instead of a name, so the kind is copied over its
    // first four bytes.
    memcpy(tip.szSender, &nKind, sizeof(nKind));
    m_pRenderer->SetKeyword(L"report");
    m_pRenderer->ShowRecord(tip);
    const std::wstring content = Content();
    const std::wstring openFile = LangText(L"STRING_OPEN_FILE");
    const std::wstring openFolder = LangText(L"STRING_OPEN_THE_FOLDER");
    const std::wstring tail = L"report.pdf received" + openFile + L"  " + openFolder + L"\r\n";
    // Stops the test if the content is too short, since the unsigned subtraction below would wrap
    // round.
    ASSERT_GE(content.size(), tail.size());
    EXPECT_EQ(tail, content.substr(content.size() - tail.size()));
    EXPECT_NE(std::wstring::npos, content.find(L"LzMsgRecv.png")) << "the file-received icon";
    const std::wstring plain = Plain();
    const long nFile = static_cast<long>(plain.find(openFile));
    const long nFolder = static_cast<long>(plain.find(openFolder));
    const long nText = static_cast<long>(plain.find(L"report"));
    EXPECT_TRUE(FormatAt(nFile).dwEffects & CFE_LINK);
    EXPECT_EQ(0xC17200u, FormatAt(nFile).crTextColor);
    EXPECT_TRUE(FormatAt(nFolder + 1).dwEffects & CFE_LINK);
    // The character right behind the first link is one of the two spaces, so the link must end
    // with its own text and not run on into the next.
    EXPECT_FALSE(FormatAt(nFile + static_cast<long>(openFile.size())).dwEffects & CFE_LINK) << "the spaces";
    EXPECT_FALSE(FormatAt(nText).dwEffects & CFE_LINK);
    const CHARFORMAT2W cf = FormatAt(nText);
    EXPECT_FALSE((cf.dwMask & CFM_BACKCOLOR) && !(cf.dwEffects & CFE_AUTOBACKCOLOR) && cf.crBackColor == 0x80FFFF)
        << "tips are never highlighted";
    // The first '(' opens the time; its colour is red 68, green B5, blue FF, unlike either
    // sender's header.
    EXPECT_EQ(0xFFB568u, FormatAt(static_cast<long>(plain.find(L'('))).crTextColor);
}

namespace {

// Pixels near a colour, or with a null colour the green ones: only the own
// header is green.
int PaintedPixelsOf(const std::vector<DWORD>& px, COLORREF cr)
{
    int nCount = 0;
    for (DWORD p : px)
    {
        // The pixels keep red in bits 16 to 23, whereas a COLORREF has it lowest, so the channels
        // are taken apart before they are compared.
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        // The own header's colour is (18, 130, 18), and its green leads by far more than 30. For a
        // given colour the three differences must add up to less than 40: (250, 250, 140) against
        // (255, 255, 128) gives 22 and counts.
        if (cr == CLR_NONE)
            nCount += g > r + 30 && g > b + 30;
        else
            nCount += abs(r - GetRValue(cr)) + abs(g - GetGValue(cr)) + abs(b - GetBValue(cr)) < 40;
    }
    return nCount;
}

}  // namespace

TEST_F(ChatRecordRendering, APageOfRecordsPaintsItsHitsAndTheOwnHeader)
{
    m_pRenderer->SetChatKind(2);
    m_pRenderer->SetKeyword(L"lunch");
    // Two hits, at the start and near the end, with a face between them; the keyword differs in
    // case from the first.
    m_pRenderer->ShowRecord(MakeRecord(L"Bob", L"Lunch at noon? <\\12> Say lunch."));
    m_pRenderer->ShowRecord(MakeRecord(L"Me", L"Yes, <\\@all> come along"));
    TChatRecordItem tip = MakeRecord(L"", L"menu.pdf received");
    tip.dwSent = 1;
    tip.dwWord200 = 1;
    const int32_t nKind = 3;
    memcpy(tip.szSender, &nKind, sizeof(nKind));
    m_pRenderer->ShowRecord(tip);
    const std::vector<DWORD> px = confctrltest::PaintOf(m_pEdit, 480, 380, L"history-records.bmp");
    // The limits are low because letters cover part of the background and smoothed edges mix
    // colours. They show that the colours reach the painted picture, not how large the areas are.
    EXPECT_GT(PaintedPixelsOf(px, 0x80FFFF), 100) << "keyword hits";
    EXPECT_GT(PaintedPixelsOf(px, CLR_NONE), 20) << "the own header";
}
