#pragma once
// Reads the chat markup of a message: plain text goes to the rich edit (or a
// sink), face, attachment and mention tokens to the handlers bound to it.
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace LumoraCore {
class CRichEditUI;
}
class CChatDlg;

enum
{
    CHAT_TOKEN_NUMBER = 2,    // faces and attachments
    CHAT_TOKEN_MENTION = 4,   // @-mentions
};

class CChatTextParser
{
public:
    // Return true when the token was shown as an object; false makes it plain text.
    using NumberHandler = std::function<bool(int nNumber)>;
    using MentionHandler = std::function<bool(const std::wstring& strBody)>;   // "@" and the jid
    using TextSink = std::function<void(const std::wstring& strText)>;

    CChatTextParser();
    // Plain text is appended to the rich edit; the pattern is cleared.
    void Init(LumoraCore::CRichEditUI* pEdit);
    void SetTextSink(TextSink sink) { m_sink = std::move(sink); }
    void SetTokenPattern(int nFlags);
    void SetNumberHandler(NumberHandler fn) { m_onNumber = std::move(fn); }
    void SetMentionHandler(MentionHandler fn) { m_onMention = std::move(fn); }
    void Parse(const std::wstring& strText);
    // Face tokens standing as text in the bound input become face pictures in place; a token that names no
    // face stays text. strText is the input's content in its snapshot form.
    bool FaceTextParser(const std::wstring& strText, CChatDlg* pPane);
    // Whether the pattern matches anywhere in the text.
    bool HasTokens(const std::wstring& strText) const { return !FindMatches(strText).empty(); }
    // Selects the k-th match (from 1) of the pattern in the edit's text and removes it when it is strToken;
    // its position, or -1.
    long RemoveToken(const std::wstring& strToken, int k);

private:
    // The edit's text as the scan changes it, read once: reading it again for every token made a long
    // paste with many faces quadratic.
    struct TEditText
    {
        std::wstring strText;
        long nStart = 0;
    };
    bool ReadEditText(TEditText& t) const;
    // Selects the k-th match when it is strToken: its position, or -1.
    long SelectToken(const std::wstring& strToken, int k, const TEditText& t);
    long RemoveToken(const std::wstring& strToken, int k, TEditText& t);
    // Paragraph breaks put in for the scan, where they are; none for a short text.
    std::vector<long> SplitForScan(TEditText& t);
    void JoinAfterScan(const std::vector<long>& breaks);
    struct TMatch
    {
        size_t nPos;
        size_t nLen;
    };
    void Emit(const std::wstring& strText);
    // The pattern's matches, left to right; the face pattern alone is scanned by hand (the library's
    // expressions are slow over a long input, which is read again for every token).
    std::vector<TMatch> FindMatches(const std::wstring& strText) const;

    LumoraCore::CRichEditUI* m_pEdit;
    TextSink m_sink;
    NumberHandler m_onNumber;
    MentionHandler m_onMention;
    std::wregex m_pattern;
    bool m_bHasPattern;
    bool m_bNumbersOnly = false;
};

// Inserts face n at the input's caret: a built-in face, or a custom face the user has; false for any other number.
bool InsertFaceToInput(CChatDlg* pPane, int n);
