/*
 * Checks the text handling behind the chat input and display: parsing tokens in a message, cutting
 * long texts for sending, splitting a saved snapshot into pieces, and stepping through the input
 * history. The parser tests run through Render, which gathers what the parser hands to its
 * callbacks into one string that can be compared at a glance. The other tests call their functions
 * directly. Each test builds its own objects, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chatdlg/ChatMarkup.h"
#include "chatdlg/ChatTextParser.h"

namespace {

// What a parse produced: plain text as it stands, objects as [n] and [@jid].
struct TParseCase
{
    const wchar_t* pszText;
    const wchar_t* pszShown;
};

// The text sink and both handlers append to the same string, so the result also proves the order
// of the callbacks. A handler that returns false has declined its token, which must then come out
// of the sink unchanged.
std::wstring Render(const std::wstring& strText, int nFlags)
{
    std::wstring out;
    CChatTextParser parser;
    parser.Init(nullptr);
    parser.SetTextSink([&](const std::wstring& s) { out += s; });
    parser.SetTokenPattern(nFlags);
    // The display's rules: faces below 58, attachment 501 only; mentions of jids with "@".
    parser.SetNumberHandler([&](int n) {
        if (n < 58 || n == 501)
        {
            out += L"[" + std::to_wstring(n) + L"]";
            return true;
        }
        return false;
    });
    parser.SetMentionHandler([&](const std::wstring& body) {
        if (body.find(L'@', 1) == std::wstring::npos)
            return false;
        out += L"[" + body + L"]";
        return true;
    });
    parser.Parse(strText);
    return out;
}

}  // namespace

TEST(ChatTextParser, TokensOfTheMessageForm)
{
    const TParseCase cases[] = {
        {L"a<\\7>b", L"a[7]b"},
        {L"<\\58>", L"<\\58>"},                       // number 58 names nothing
        {L"<\\501>x", L"[501]x"},
        {L"<\\502>", L"<\\502>"},                     // no attachment of that number
        {L"a<\\b", L"a<\\b"},                         // no token at all
        {L"<\\7", L"<\\7"},
        {L"<\\@demo2@x.cn>", L"[@demo2@x.cn]"},
        {L"<\\@00000000-0000-0000-0000-000000000000@>", L"[@00000000-0000-0000-0000-000000000000@]"},
        {L"<\\@nobody>", L"<\\@nobody>"},             // declined mention stays text
        {L"<\\12x>", L"<\\12x>"},
        {L"<\\1234567890123>", L"<\\1234567890123>"}, // too long to be a number
        {L"<\\1><\\2>", L"[1][2]"},
        {L"你好<\\3>一号", L"你好[3]一号"},
        {L"", L""},
    };
    for (const TParseCase& c : cases)
        EXPECT_EQ(std::wstring(c.pszShown), Render(c.pszText, CHAT_TOKEN_NUMBER | CHAT_TOKEN_MENTION)) << c.pszText;
}

TEST(ChatTextParser, PatternFlagsChooseTheTokens)
{
    // Both handlers would accept these tokens, so a token left as text shows that its flag alone
    // switched it off.
    const std::wstring text = L"<\\5><\\@a@b>";
    EXPECT_EQ(L"[5]<\\@a@b>", Render(text, CHAT_TOKEN_NUMBER));
    EXPECT_EQ(L"<\\5>[@a@b]", Render(text, CHAT_TOKEN_MENTION));
    EXPECT_EQ(text, Render(text, 0));   // no pattern: all plain text
}

TEST(ChatSendSegments, LongTextsAreCutIntoPiecesOfAtMost340)
{
    const std::vector<std::wstring> pieces = SplitSendText(std::wstring(4096, L'x'));
    // 12 pieces of 340 make 4080 characters, which leaves 16 of the 4096 for the thirteenth.
    ASSERT_EQ(13u, pieces.size());
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(340u, pieces[i].size());
    EXPECT_EQ(16u, pieces[12].size());
    EXPECT_EQ(1u, SplitSendText(std::wstring(340, L'x')).size());
    EXPECT_EQ(2u, SplitSendText(std::wstring(341, L'x')).size());
}

TEST(ChatSendSegments, TheCutKeepsTokensAndCharactersWhole)
{
    // With the limit at 340, a token of 5 characters starting at 337 would end at 342, so the cut
    // falls back to 337. One that ends exactly at 340 moves as well. A backslash in the last place
    // takes the character before it along, hence 338, since that could be the "<" of an opener.
    // The "b" after the surrogate pair is a separate literal because a hex escape would swallow it
    // as a digit.
    struct TCase
    {
        const char* pszName;
        std::wstring strText;
        size_t nFirst;   // length of the first piece
    } cases[] = {
        {"face token across the cut", std::wstring(337, L'a') + L"<\\12>" + L"zz", 337},
        {"token ending at the cut moves whole", std::wstring(335, L'a') + L"<\\12>" + L"zz", 335},
        {"last character <", std::wstring(339, L'a') + L"<\\1>", 339},
        {"last character \\", std::wstring(339, L'a') + L"\\x", 338},
        {"surrogate pair at 340", std::wstring(339, L'a') + L"\xD83D\xDE00" + L"b", 339},
        {"mention token across the cut", std::wstring(330, L'a') + L"<\\@demo2@x>" + L"b", 330},
    };
    for (TCase& c : cases)
    {
        // CutSendSegment shortens its argument to what remains, so piece plus rest must give back
        // the whole text with nothing lost or doubled.
        std::wstring rest = c.strText;
        const std::wstring piece = CutSendSegment(rest);
        EXPECT_EQ(c.nFirst, piece.size()) << c.pszName;
        EXPECT_EQ(c.strText, piece + rest) << c.pszName;
    }
}

TEST(ChatSnapshot, RestoresPicturesMentionsAndPlainText)
{
    const std::vector<TSnapshotPiece> pieces =
        ParseSnapshot(L"hi <\\C:\\a,b.png,501>and <\\x$$@demo2@x.cn,3> <\\nocomma> <\\<\\5>end");
    ASSERT_EQ(5u, pieces.size());
    EXPECT_EQ(TSnapshotPiece::Text, pieces[0].eKind);
    EXPECT_EQ(L"hi ", pieces[0].strValue);
    EXPECT_EQ(TSnapshotPiece::Picture, pieces[1].eKind);
    EXPECT_EQ(L"C:\\a,b.png", pieces[1].strValue);   // split at the last comma
    EXPECT_EQ(501, pieces[1].nNumber);
    EXPECT_EQ(L"and ", pieces[2].strValue);
    EXPECT_EQ(TSnapshotPiece::Mention, pieces[3].eKind);
    // The value starts after the "$$"; what stands before it is not part of the mention.
    EXPECT_EQ(L"@demo2@x.cn", pieces[3].strValue);
    EXPECT_EQ(3, pieces[3].nNumber);
    // A token without a number, a doubled opener and a message-form face stay text.
    EXPECT_EQ(TSnapshotPiece::Text, pieces[4].eKind);
    // Refused tokens join the text around them in one piece, leading space included, instead of
    // starting pieces of their own.
    EXPECT_EQ(L" <\\nocomma> <\\<\\5>end", pieces[4].strValue);
    EXPECT_TRUE(ParseSnapshot(L"").empty());
}

TEST(ChatInputHistory, UndoRedoAndTypingAfterAnUndo)
{
    CChatInputHistory h;
    EXPECT_EQ(-1, h.GetPosition());
    EXPECT_EQ(CChatInputHistory::None, h.Undo());
    h.Record(L"a");
    h.Record(L"ab");
    h.Record(L"ab");   // unchanged content records nothing
    h.Record(L"abc");
    EXPECT_EQ(3, h.GetCount());
    EXPECT_EQ(CChatInputHistory::Restore, h.Undo());
    EXPECT_EQ(L"ab", h.Current());
    EXPECT_EQ(CChatInputHistory::Restore, h.Undo());
    EXPECT_EQ(L"a", h.Current());
    // Undoing past the first record is a step of its own: it reports Empty once, then None. Redo
    // from there brings back "a".
    EXPECT_EQ(CChatInputHistory::Empty, h.Undo());
    EXPECT_EQ(0, h.GetPosition());
    EXPECT_EQ(CChatInputHistory::None, h.Undo());
    EXPECT_EQ(CChatInputHistory::Restore, h.Redo());
    EXPECT_EQ(L"a", h.Current());
    // Typing after an undo drops what could have been redone.
    h.Record(L"ax");
    // The history stood at "a" when "ax" came in, so "ab" and "abc" are dropped and two records
    // remain.
    EXPECT_EQ(2, h.GetCount());
    EXPECT_EQ(CChatInputHistory::None, h.Redo());
    h.Clear();
    // Clear returns to -1, the state of a new history, unlike the 0 reached by undoing everything.
    EXPECT_EQ(-1, h.GetPosition());
    EXPECT_EQ(CChatInputHistory::None, h.Redo());
}
