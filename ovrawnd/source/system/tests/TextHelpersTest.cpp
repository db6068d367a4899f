// Record conversions, validation rules, face tokens and display texts.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ITranslator.h"
#include "organization/BaseContact.h"
#include "system/TextHelpers.h"

namespace text_helpers_test {

const std::wstring kData = VELMORA_TEST_DATA;

std::wstring W(const CUIString& s)
{
    return static_cast<const wchar_t*>(s);
}

// For the tests whose expected texts come from the English translations or from FaceTips.ini. The
// other tests use plain TEST and need neither file.
class TextHelpers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GetLanPtr()->Init((kData + L"\\i18n\\").c_str(), L"english"));
        RedirectFaceTipsFile((kData + L"\\Face\\FaceTips.ini").c_str());
    }
    void TearDown() override { RedirectFaceTipsFile(CUIString()); }
};

TEST(ChatFont, RoundTripKeepsEveryFieldAndANonAsciiFace)
{
    LOGFONTW ui = {};
    ui.lfHeight = -14;
    ui.lfWidth = 3;
    ui.lfEscapement = 900;
    ui.lfOrientation = 450;
    ui.lfWeight = FW_BOLD;
    ui.lfItalic = 1;
    ui.lfUnderline = 1;
    ui.lfStrikeOut = 0;
    ui.lfCharSet = GB2312_CHARSET;
    ui.lfOutPrecision = 3;
    ui.lfClipPrecision = 2;
    ui.lfQuality = CLEARTYPE_QUALITY;
    ui.lfPitchAndFamily = 0x22;
    wcscpy(ui.lfFaceName, L"微软雅黑 Light");
    TMtChatFont mt;
    // Filled with a pattern first, so a field the conversion forgets holds 0xCC bytes and not a
    // plausible zero.
    memset(&mt, 0xCC, sizeof(mt));
    UiFontToMtFont(ui, mt);
    EXPECT_STREQ("\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91 Light", mt.achFaceName);
    EXPECT_EQ(-14, mt.lfHeight);
    EXPECT_EQ(FW_BOLD, mt.lfWeight);
    EXPECT_EQ(GB2312_CHARSET, mt.lfCharSet);
    EXPECT_EQ(0x22, mt.lfPitchAndFamily);

    LOGFONTW back;
    memset(&back, 0xCC, sizeof(back));
    MtFontToUiFont(mt, back);
    // Compares the fields before the face name in one step. The name is compared as a string,
    // because the bytes after its terminator need not match.
    EXPECT_EQ(0, memcmp(&ui, &back, offsetof(LOGFONTW, lfFaceName)));
    EXPECT_STREQ(ui.lfFaceName, back.lfFaceName);

    // A face name of 32 units without a terminator, and a 64-byte UTF-8
    // name without one, stay inside their fields.
    for (int i = 0; i < LF_FACESIZE; ++i)
        ui.lfFaceName[i] = L'宋';
    // Each of these characters takes three bytes in UTF-8, so 32 of them need 96 and must be cut
    // to fit the 64-byte field with its terminator.
    UiFontToMtFont(ui, mt);
    EXPECT_LT(strlen(mt.achFaceName), sizeof(mt.achFaceName));
    memset(mt.achFaceName, 'F', sizeof(mt.achFaceName));
    MtFontToUiFont(mt, back);
    // 64 letters are cut to 31, leaving the last of the 32 units for the terminator.
    EXPECT_EQ(LF_FACESIZE - 1, static_cast<int>(wcslen(back.lfFaceName)));
}

TEST(MemberState, DeviceTypesLandInTheirEntries)
{
    TRoomMemberState member = {};
    member.dwLead = 99;
    strcpy(member.achJid, "alice@velmora");
    member.dwState = CONTACT_STATE_ONLINE;
    member.dwValue1 = 11;
    member.dwValue2 = 22;
    // type, state, value; the entry it lands in, -1 for none
    struct Case { uint32_t type, state, value; int entry; } cases[] = {
        {1, 3, 101, 0}, {5, 2, 105, 1}, {2, 3, 102, 2}, {7, 3, 107, -1},
        {6, 4, 106, 4}, {8, 3, 108, 7}, {9, 3, 109, -1},
    };
    // Row i fills device i, so the table needs at least DEVICE_COUNT rows.
    for (int i = 0; i < TRoomMemberState::DEVICE_COUNT; ++i)
    {
        member.atDevice[i].dwType = cases[i].type;
        member.atDevice[i].dwState = cases[i].state;
        // A value that must not travel: adwValue[0] is expected to be 0 after the conversion.
        member.atDevice[i].adwReserved[0] = 0xDEAD;
        member.atDevice[i].dwValue = cases[i].value;
    }
    TContactState state;
    NewContactState(state);
    state.atTerminal[3].adwValue[2] = 4242;  // no input names entry 3: kept
    ConvertRoomMemberState(member, state);
    EXPECT_STREQ("alice@velmora", state.achJid);
    EXPECT_EQ(static_cast<uint32_t>(CONTACT_STATE_ONLINE), state.dwState);
    EXPECT_EQ(11u, state.dwValue1);
    EXPECT_EQ(22u, state.dwValue2);
    for (const Case& c : cases)
    {
        if (c.entry < 0)
            continue;
        EXPECT_EQ(c.state, state.atTerminal[c.entry].dwState) << c.type;
        EXPECT_EQ(c.value, state.atTerminal[c.entry].adwValue[2]) << c.type;
        EXPECT_EQ(0u, state.atTerminal[c.entry].adwValue[0]) << "values the conversion does not read";
    }
    // The conversion writes just the entries that the input names, so a value already in entry 3
    // survives, and entries 5 and 6 stay off-line as NewContactState left them.
    EXPECT_EQ(4242u, state.atTerminal[3].adwValue[2]);
    EXPECT_EQ(static_cast<uint32_t>(CONTACT_STATE_OFFLINE), state.atTerminal[5].dwState);
    EXPECT_EQ(static_cast<uint32_t>(CONTACT_STATE_OFFLINE), state.atTerminal[6].dwState);
}

TEST_F(TextHelpers, DeviceTextsInTheirOrder)
{
    // Entries not listed are off-line (1), or 0 where the case says so.
    struct Case { uint32_t state; std::vector<int> entries; std::wstring text; uint32_t off = 1; } cases[] = {
        {CONTACT_STATE_ONLINE, {0, 2}, L"[ Android login ][ Windows login ]"},
        {CONTACT_STATE_CONF, {0}, L"[ Windows login ]", 0},
        {CONTACT_STATE_ONLINE, {1, 3}, L"[ iPhone login ][ iPad login ]"},
        {CONTACT_STATE_ONLINE, {2, 4}, L"[ Android login ]"},
        {CONTACT_STATE_LEAVE, {7, 5, 0, 4, 3, 1},
         L"[ iPhone login ][ iPad login ][ Android login ][ Conference device login ][ Windows login ][TV box]"},
        {CONTACT_STATE_ONLINE, {6}, L""},
        {CONTACT_STATE_ONLINE, {}, L""},
        {CONTACT_STATE_OFFLINE, {0, 1}, L""},
        {0, {0}, L""},
    };
    for (const Case& c : cases)
    {
        TContactState state;
        NewContactState(state);
        state.dwState = c.state;
        for (TContactTerminalState& device : state.atTerminal)
            device.dwState = c.off;
        // Entry 5 is set to "leave" instead of "online" to show that such a device still counts as
        // logged in.
        for (int e : c.entries)
            state.atTerminal[e].dwState = e == 5 ? CONTACT_STATE_LEAVE : CONTACT_STATE_ONLINE;
        EXPECT_EQ(c.text, W(GetDeviceLoginText(state))) << c.entries.size();
    }
}

TEST(StateIcon, CellsOfTheStrip)
{
    // Cells are 8 pixels wide, so CONTACT_STATE_LEAVE gives source='8,0,16,8'. States outside the
    // known ones (0, 6, -3) get the off-line cell at 32.
    struct Case { int state; int left; } cases[] = {
        {CONTACT_STATE_ONLINE, 0}, {CONTACT_STATE_LEAVE, 8},    {CONTACT_STATE_CONF, 16},
        {CONTACT_STATE_NODISTURB, 24}, {CONTACT_STATE_OFFLINE, 32}, {0, 32}, {6, 32}, {-3, 32},
    };
    for (const Case& c : cases)
    {
        std::wstring expected = L"res='IDB_STATE_ICON' restype='png' source='" + std::to_wstring(c.left) + L",0," +
                                std::to_wstring(c.left + 8) + L",8'";
        EXPECT_EQ(expected, std::wstring(GetStateIconImage(c.state).GetData())) << c.state;
    }
}

TEST(TerminalType, StartsOrdinaryAndFollowsTheAccount)
{
    // Holds only if nothing earlier in the same run has set the type; the last step sets the
    // starting value again for the same reason.
    EXPECT_EQ(L"ordinaryVL", W(GetTerminalType()));
    SetTerminalType(L"statelliteVL");
    EXPECT_EQ(L"statelliteVL", W(GetTerminalType()));
    SetTerminalType(L"ordinaryVL");
    EXPECT_EQ(L"ordinaryVL", W(GetTerminalType()));
}

TEST(CallMode, EightModes)
{
    // The mode works out as 1, plus 1 if the call was not placed, plus 2 without the third party,
    // plus 4 for audio. An audio call that was received without one gives 1 + 1 + 2 + 4 = 8.
    struct Case { bool audio, placed, third; int mode; } cases[] = {
        {false, true, true, 1}, {false, false, true, 2}, {false, true, false, 3}, {false, false, false, 4},
        {true, true, true, 5},  {true, false, true, 6},  {true, true, false, 7},  {true, false, false, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mode, GetCallMode(c.audio, c.placed, c.third)) << c.audio << c.placed << c.third;
}

TEST(Validation, EmailRule)
{
    struct Case { const wchar_t* text; BOOL ok; } cases[] = {
        {L"a@b.c", TRUE},          {L"a@bc", FALSE},         {L"a@.bc", FALSE},
        {L"a.@b.c", FALSE},        {L"a@b@c.d", FALSE},      {L"a@b.c.d.e.f", FALSE},
        {L"a@b.c.d.e", TRUE},      {L"a@b.", FALSE},         {L"ab.c@", FALSE},
        {L"@ab.c", FALSE},         {L"_a@b.c", FALSE},       {L"a@b.c", TRUE},
        {L"a b@c.d", FALSE},       {L"张@b.cn", FALSE},       {L"a@b", FALSE},
        {L"first.last-x_y@mail.velmora.cn", TRUE},           {L"9x@y.z", TRUE},
        {L"a@b.c!", FALSE},        {L"", FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.ok, IsEmailAddress(c.text)) << c.text;
}

TEST(Validation, AccountPattern)
{
    // Two forms are accepted, names and dial strings, and a space is allowed in the second alone:
    // "1234 5678" passes and "a b" does not. A name may contain "_", "-" or "." but not start or
    // end with them, as "_ab" and "ab-" show.
    struct Case { std::wstring text; BOOL ok; } cases[] = {
        {L"zhangsan", TRUE},
        {L"张三", TRUE},
        {L"张三_01", TRUE},
        {L"a.b@c", TRUE},
        {L"_ab", FALSE},
        {L"ab-", FALSE},
        {L"a", TRUE},
        {L"user.name@mail.velmora.cn", TRUE},
        {L"010-8888*123#", TRUE},
        {L"#", TRUE},
        {L"1234 5678", TRUE},
        {L"1234567890123", TRUE},
        {L"123*456*789*012*34", FALSE},  // a dial string of 18
        {L"a b", FALSE},
        {L"ab!", FALSE},
        {L"", FALSE},
        {L"にほん", FALSE},                // kana lie outside the ideograph range
        {std::wstring(256, L'a'), TRUE},
        {std::wstring(257, L'a'), FALSE},  // longer than any field: refused unmatched
        {L"a" + std::wstring(300, L'.') + L"b", FALSE},
    };
    // The text is cut to 20 characters in the message to keep the long rows readable.
    for (const Case& c : cases)
        EXPECT_EQ(c.ok, IsValidAccountInput(c.text.c_str())) << c.text.size() << " " << c.text.substr(0, 20);
}

TEST(Guid, LowerCaseWithoutBraces)
{
    CUIString first, second;
    ASSERT_TRUE(CreateGuidString(first));
    ASSERT_TRUE(CreateGuidString(second));
    std::wstring g = W(first);
    // 32 hex digits and four hyphens, which stand at 8, 13, 18 and 23.
    ASSERT_EQ(36u, g.size());
    for (size_t i = 0; i < g.size(); ++i)
    {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(L'-', g[i]) << g;
        else
            EXPECT_TRUE(iswxdigit(g[i]) && !iswupper(g[i])) << g;
    }
    EXPECT_NE(g, W(second));
}

// Read by TestGroupNames, which is registered as a plain function and so cannot hold state of its
// own.
std::vector<std::string> g_groups;
void TestGroupNames(std::vector<std::string>& names) { names = g_groups; }

TEST(ChatGroupName, FirstFreeCandidate)
{
    SetChatGroupNameSource(TestGroupNames);
    // The proposed name is tried first, then the name with 2, 3 and so on; with only "X2" taken,
    // "X" itself is free. The existing names are UTF-8 and the proposed one is wide, so a match
    // needs a conversion. The "2" is a separate literal because it would otherwise be read as part
    // of the hex escape before it.
    struct Case { std::vector<std::string> groups; std::wstring proposed; std::wstring result; } cases[] = {
        {{"X", "X2"}, L"X", L"X3"},
        {{}, L"X", L"X"},
        {{"X2"}, L"X", L"X"},
        {{"x"}, L"X", L"X"},  // compared with case
        {{"\xE9\xA1\xB9\xE7\x9B\xAE", "\xE9\xA1\xB9\xE7\x9B\xAE" "2"}, L"项目", L"项目3"},
    };
    for (const Case& c : cases)
    {
        g_groups = c.groups;
        EXPECT_EQ(c.result, W(MakeUniqueChatGroupName(c.proposed.c_str()))) << c.result;
    }
    // Every candidate taken: the proposed name comes back.
    g_groups.assign(1, "G");
    // "G" and "G2" to "G4095" are all taken. Removing the last one below makes "G4095" free again,
    // which shows that the search really goes that far.
    for (int n = 2; n <= 4095; ++n)
        g_groups.push_back("G" + std::to_string(n));
    EXPECT_EQ(L"G", W(MakeUniqueChatGroupName(L"G")));
    g_groups.pop_back();
    EXPECT_EQ(L"G4095", W(MakeUniqueChatGroupName(L"G")));
    SetChatGroupNameSource(nullptr);
    // With no source to ask, the name comes back unchecked.
    EXPECT_EQ(L"G", W(MakeUniqueChatGroupName(L"G")));
}

TEST(HexText, TwoDigitsPerUnitWithinTheCapacity)
{
    // Each unit gives two characters, the high one from the unit divided by 16. 0x0100 gives 16,
    // which is 'A' + 6 = 'G', so values past one byte yield characters that are no hex digits. A
    // unit is written only if both characters fit: capacity 5 holds two units, the same as 4.
    struct Case { std::wstring text; int capacity; std::wstring hex; } cases[] = {
        {L"Az09", 8, L"417A3039"},
        {L"\x9F\xA0\xFF", 6, L"9FA0FF"},  // high digit from "A" upwards at 160
        {L"\x0100\x4E2D", 4, std::wstring{L'G', L'0', wchar_t(L'A' + 0x4E2 - 10), L'D'}},  // past one byte
        {L"abc", 4, L"6162"},             // the capacity ends it
        {L"abc", 5, L"6162"},
        {L"", 8, L""},
    };
    for (const Case& c : cases)
    {
        // Filled with "#", so a terminator or a surplus digit after the result would be seen.
        std::vector<wchar_t> out(12, L'#');
        EXPECT_TRUE(WideToHexText(c.text.c_str(), static_cast<int>(c.text.size()), out.data(), c.capacity));
        EXPECT_EQ(c.hex, std::wstring(out.data(), c.hex.size())) << c.hex;
        EXPECT_EQ(L'#', out[c.hex.size()]) << "no terminator";
    }
}

TEST_F(TextHelpers, FaceTokensBecomePlainText)
{
    // Numbers up to 57 take their tip from the redirected ini, 58 to 499 are custom emoticons, 500
    // stays as written and larger ones are pictures, even one too long for a 64-bit integer. A
    // missing tip leaves empty brackets. A token that is not a number is unwrapped if it is an
    // account such as "bob@velmora", and otherwise copied as it stands.
    struct Case { const wchar_t* text; const wchar_t* plain; } cases[] = {
        {L"hi <\\12> there", L"hi [Laugh] there"},
        {L"<\\0>", L"[Smile]"},
        {L"<\\7><\\57>", L"[Wink][Last]"},
        {L"a<\\9>b", L"a[]b"},             // a tip without "<"
        {L"a<\\30>b", L"a[]b"},            // no tip at all
        {L"<\\58>", L"[custom emoticon]"},
        {L"<\\499>", L"[custom emoticon]"},
        {L"<\\500>", L"<\\500>"},
        {L"x<\\600>y", L"x[picture]y"},
        {L"<\\99999999999999999999>", L"[picture]"},
        {L"@<\\bob@velmora> hello", L"@bob@velmora hello"},
        {L"<\\abc>", L"<\\abc>"},
        {L"<\\>", L"<\\>"},
        {L"a <\\12 b <\\600>", L"a <\\12 b [picture]"},  // unbalanced: copied to the next "<\"
        {L"open <\\12", L"open <\\12"},
        {L"plain text", L"plain text"},
        {L"1 > 0 <\\12>", L"1 > 0 [Laugh]"},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.plain, W(ReplaceFaceCodeWithTip(c.text))) << c.text;
}

TEST(HotKey, ModifierNamesThenTheKey)
{
    // Key names depend on the keyboard layout, so the expected texts are asked from Windows.
    // GetKeyNameTextW takes the scan code from bit 16 upwards and the extended-key flag in bit 24.
    auto name = [](UINT vk, bool ext) {
        wchar_t buffer[64] = {};
        LONG param = static_cast<LONG>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC) << 16) | (ext ? 1 << 24 : 0);
        GetKeyNameTextW(param, buffer, 64);
        return std::wstring(buffer);
    };
    const std::wstring ctrl = name(VK_CONTROL, false), alt = name(VK_MENU, false), shift = name(VK_SHIFT, false);
    // With empty names the comparisons below could agree without proving anything.
    ASSERT_FALSE(ctrl.empty());
    ASSERT_FALSE(name('A', false).empty());
    // The names come in the order Ctrl, Shift, Alt, whatever the order of the flags. HOTKEYF_EXT
    // adds no name; it changes which key is looked up.
    struct Case { WORD vk; WORD mods; std::wstring text; } cases[] = {
        {'A', HOTKEYF_CONTROL | HOTKEYF_ALT, ctrl + L" + " + alt + L" + " + name('A', false)},
        {'Z', HOTKEYF_ALT | HOTKEYF_SHIFT | HOTKEYF_CONTROL,
         ctrl + L" + " + shift + L" + " + alt + L" + " + name('Z', false)},
        {VK_F5, 0, name(VK_F5, false)},
        {VK_HOME, HOTKEYF_EXT | HOTKEYF_SHIFT, shift + L" + " + name(VK_HOME, true)},
        {0, 0, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, W(GetHotKeyText(c.vk, c.mods))) << c.vk;
    EXPECT_NE(W(GetHotKeyText(VK_HOME, 0)), W(GetHotKeyText(VK_HOME, HOTKEYF_EXT)))
        << "the extended key has a name of its own";
}

TEST(TextLength, Utf8LengthWithTerminator)
{
    // The text is over when its UTF-8 bytes plus the terminator exceed the limit minus one. Even
    // an empty text, with its one byte, is over a limit of 1.
    struct Case { const wchar_t* text; int limit; BOOL over; } cases[] = {
        {L"abc", 5, FALSE}, {L"abc", 4, TRUE},   // 4 bytes with the terminator, more than 3
        {L"中文", 8, FALSE}, {L"中文", 7, TRUE},   // 6 + 1
        {L"", 2, FALSE},    {L"", 1, TRUE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.over, IsUtf8LengthOver(c.text, c.limit)) << c.text << " " << c.limit;
}

TEST(TextLength, CutsSplitOnlySurrogatePairs)
{
    const CUIString text(L"a\xD83D\xDE00中文b");  // a, U+1F600, two CJK, b
    // The text has six units: a, the two halves of the emoji, two ideographs and b. Position 2 is
    // the one cut between the halves. Positions outside the text, such as 7 and -1, give FALSE.
    struct Case { int pos; BOOL split; } cases[] = {
        {0, FALSE}, {1, FALSE}, {2, TRUE}, {3, FALSE}, {4, FALSE}, {5, FALSE}, {6, FALSE}, {7, FALSE}, {-1, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.split, IsCutInDoubleByteChar(text, c.pos)) << c.pos;
    // A lone high surrogate at the end has nothing to split from.
    EXPECT_FALSE(IsCutInDoubleByteChar(CUIString(L"x\xD83D"), 2));
    // A low half followed by a high half is no pair, so a cut between them splits nothing.
    EXPECT_FALSE(IsCutInDoubleByteChar(CUIString(L"\xDE00\xD83D"), 1));
}

TEST(ShowName, SortsByTheLocale)
{
    std::vector<CBaseContact> contacts = {CBaseContact(L"zeta"), CBaseContact(L"Alpha"), CBaseContact(L"beta")};
    std::sort(contacts.begin(), contacts.end(), LessByShowName);
    EXPECT_EQ(L"Alpha", W(contacts[0].GetShowName()));
    EXPECT_EQ(L"beta", W(contacts[1].GetShowName()));
    EXPECT_EQ(L"zeta", W(contacts[2].GetShowName()));
    // std::sort requires that an element is never less than an equal one; a comparison that
    // returned true here would make the sort's behaviour undefined.
    EXPECT_FALSE(LessByShowName(CBaseContact(L"same"), CBaseContact(L"same")));
}

}  // namespace text_helpers_test
