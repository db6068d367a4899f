#include "chatdlg/ChatTextParser.h"

#include <vector>

#include "RichEditUI.h"

CChatTextParser::CChatTextParser() : m_pEdit(nullptr), m_bHasPattern(false) {}

void CChatTextParser::Init(LumoraCore::CRichEditUI* pEdit)
{
    m_pEdit = pEdit;
    m_bHasPattern = false;
}

void CChatTextParser::SetTokenPattern(int nFlags)
{
    const bool bNumber = (nFlags & CHAT_TOKEN_NUMBER) != 0;
    const bool bMention = (nFlags & CHAT_TOKEN_MENTION) != 0;
    m_bNumbersOnly = bNumber && !bMention;
    if (bNumber && bMention)
        m_pattern.assign(L"<\\\\((\\d+)|(@.*?))>");
    else if (bNumber)
        m_pattern.assign(L"<\\\\\\d+?>");
    else if (bMention)
        m_pattern.assign(L"<\\\\@.*?>");
    else
        return;
    m_bHasPattern = true;
}

void CChatTextParser::Emit(const std::wstring& strText)
{
    if (strText.empty())
        return;
    if (m_sink)
        m_sink(strText);
    else if (m_pEdit)
        m_pEdit->AppendText(strText.c_str(), false);
}

void CChatTextParser::Parse(const std::wstring& strText)
{
    if (!m_bHasPattern)
    {
        Emit(strText);
        return;
    }
    std::wstring strPlain;
    auto flush = [&] {
        Emit(strPlain);
        strPlain.clear();
    };
    size_t nDone = 0;
    for (std::wsregex_iterator it(strText.begin(), strText.end(), m_pattern), end; it != end; ++it)
    {
        const std::wsmatch& m = *it;
        const size_t nPos = static_cast<size_t>(m.position(0));
        strPlain.append(strText, nDone, nPos - nDone);
        const std::wstring strToken = m.str(0);
        const std::wstring strBody = strToken.substr(2, strToken.size() - 3);
        bool bShown = false;
        if (!strBody.empty() && strBody[0] == L'@')
        {
            if (m_onMention)
            {
                flush();
                bShown = m_onMention(strBody);
            }
        }
        else if (m_onNumber && strBody.size() <= 9)
        {
            // Nine digits at most: a longer number names no face or attachment.
            flush();
            bShown = m_onNumber(std::stoi(strBody));
        }
        if (!bShown)
            strPlain += strToken;
        nDone = nPos + strToken.size();
    }
    strPlain.append(strText, nDone, std::wstring::npos);
    flush();
}

std::vector<CChatTextParser::TMatch> CChatTextParser::FindMatches(const std::wstring& strText) const
{
    std::vector<TMatch> matches;
    if (!m_bHasPattern)
        return matches;
    if (!m_bNumbersOnly)
    {
        for (std::wsregex_iterator it(strText.begin(), strText.end(), m_pattern), end; it != end; ++it)
            matches.push_back({static_cast<size_t>(it->position()), static_cast<size_t>(it->length())});
        return matches;
    }
    // "<\", one or more digits, ">".
    for (size_t i = strText.find(L"<\\"); i != std::wstring::npos; i = strText.find(L"<\\", i))
    {
        size_t j = i + 2;
        while (j < strText.size() && strText[j] >= L'0' && strText[j] <= L'9')
            ++j;
        if (j > i + 2 && j < strText.size() && strText[j] == L'>')
        {
            matches.push_back({i, j + 1 - i});
            i = j + 1;
        }
        else
            ++i;
    }
    return matches;
}

bool CChatTextParser::ReadEditText(TEditText& t) const
{
    if (!m_pEdit)
        return false;
    m_pEdit->SetSel(0, -1);
    long nEnd = 0;
    m_pEdit->GetSel(t.nStart, nEnd);
    t.strText = m_pEdit->GetSelText().GetData();
    return true;
}

long CChatTextParser::RemoveToken(const std::wstring& strToken, int k)
{
    TEditText t;
    if (!m_pEdit || !m_bHasPattern || k < 1 || !ReadEditText(t))
        return -1;
    return RemoveToken(strToken, k, t);
}

long CChatTextParser::SelectToken(const std::wstring& strToken, int k, const TEditText& t)
{
    if (!m_pEdit || !m_bHasPattern || k < 1)
        return -1;
    const std::vector<TMatch> matches = FindMatches(t.strText);
    if (static_cast<size_t>(k) > matches.size())
        return -1;
    const TMatch& m = matches[k - 1];
    if (t.strText.compare(m.nPos, m.nLen, strToken) != 0)
        return -1;
    const long nPos = t.nStart + static_cast<long>(m.nPos);
    m_pEdit->SetSel(nPos, nPos + static_cast<long>(m.nLen));
    return nPos;
}

long CChatTextParser::RemoveToken(const std::wstring& strToken, int k, TEditText& t)
{
    const long nPos = SelectToken(strToken, k, t);
    if (nPos < 0)
        return -1;
    m_pEdit->ReplaceSel(L"", true);
    t.strText.erase(static_cast<size_t>(nPos - t.nStart), strToken.size());
    return nPos;
}

bool CChatTextParser::FaceTextParser(const std::wstring& strText, CChatDlg* pPane)
{
    if (!m_pEdit || !m_bHasPattern)
        return true;
    // Every match is numbered, skipped ones too: k counts matches still standing as text in the edit.
    std::vector<std::wstring> tokens;
    for (const TMatch& m : FindMatches(strText))
        tokens.push_back(strText.substr(m.nPos, m.nLen));
    // The scan selects token after token: the caret is followed through it and put back.
    long nCaret[2] = {0, 0};
    m_pEdit->GetSel(nCaret[0], nCaret[1]);
    TEditText t;
    if (tokens.empty() || !ReadEditText(t))
        return true;
    // The rich edit lays the whole paragraph out again after every edit: a long paste with many tokens
    // is cut into short paragraphs while its tokens are replaced, and joined again after.
    std::vector<long> breaks = SplitForScan(t);
    long nShift[2] = {0, 0};
    for (size_t i = 0; i < breaks.size(); ++i)
        for (int e = 0; e < 2; ++e)
            nShift[e] += breaks[i] - static_cast<long>(i) < nCaret[e] ? 1 : 0;
    nCaret[0] += nShift[0];
    nCaret[1] += nShift[1];
    int k = 0;
    for (const std::wstring& strToken : tokens)
    {
        ++k;
        if (strToken.size() > 2 && strToken[2] == L'@')
            continue;
        const std::wstring strDigits = strToken.substr(2, strToken.size() - 3);
        // Digits beyond any face number name none: such a token stays text, untouched.
        const int n = strDigits.size() > 6 ? -1 : static_cast<int>(wcstol(strDigits.c_str(), nullptr, 10));
        const long nPos = SelectToken(strToken, k, t);
        if (nPos < 0)
            continue;
        const long nLen = static_cast<long>(strToken.size());
        if (n < 0 || !InsertFaceToInput(pPane, n))
        {
            // The caret goes after the token, as after typing it; it must not stay selected.
            m_pEdit->SetSel(nPos + nLen, nPos + nLen);
            continue;
        }
        // Every edit re-lays the whole paragraph out, so the picture replaces the selected token in one.
        // Should the edit have put it before the token instead, the token goes in a second.
        if (m_pEdit->GetTextRange(nPos + 1, nPos + 1 + nLen).GetData() == strToken)
        {
            m_pEdit->SetSel(nPos + 1, nPos + 1 + nLen);
            m_pEdit->ReplaceSel(L"", true);
        }
        // A picture takes one character of the edit's text.
        t.strText.replace(static_cast<size_t>(nPos - t.nStart), strToken.size(), 1, L'\xFFFC');
        for (long& nBreak : breaks)
            if (nBreak > nPos)
                nBreak -= nLen - 1;
        for (long& nAt : nCaret)
            if (nAt >= nPos + nLen)
                nAt -= nLen - 1;
            else if (nAt > nPos)
                nAt = nPos + 1;
        --k;
    }
    m_pEdit->SetSel(nCaret[0], nCaret[1]);
    JoinAfterScan(breaks);
    return true;
}

namespace {

const size_t kTokensPerScanParagraph = 16;

// The order that halves the paragraphs: the middle first, then each half's middle.
void HalvingOrder(size_t nFrom, size_t nTo, std::vector<size_t>& order)
{
    if (nFrom >= nTo)
        return;
    const size_t nMid = nFrom + (nTo - nFrom) / 2;
    order.push_back(nMid);
    HalvingOrder(nFrom, nMid, order);
    HalvingOrder(nMid + 1, nTo, order);
}

}  // namespace

std::vector<long> CChatTextParser::SplitForScan(TEditText& t)
{
    std::vector<long> breaks;
    const std::vector<TMatch> matches = FindMatches(t.strText);
    if (matches.size() <= 2 * kTokensPerScanParagraph)
        return breaks;
    // A break goes in before every 32nd token, never inside one.
    std::vector<size_t> at;
    for (size_t i = kTokensPerScanParagraph; i < matches.size(); i += kTokensPerScanParagraph)
        at.push_back(matches[i].nPos);
    std::vector<size_t> order;
    HalvingOrder(0, at.size(), order);
    std::vector<bool> done(at.size(), false);
    for (size_t i : order)
    {
        // Breaks already in before this one moved it on.
        size_t nPos = at[i];
        for (size_t j = 0; j < i; ++j)
            nPos += done[j] ? 1 : 0;
        const long nCp = t.nStart + static_cast<long>(nPos);
        m_pEdit->SetSel(nCp, nCp);
        m_pEdit->ReplaceSel(L"\r", true);
        t.strText.insert(nPos, 1, L'\r');
        done[i] = true;
    }
    for (size_t i = 0; i < at.size(); ++i)
        breaks.push_back(t.nStart + static_cast<long>(at[i] + i));
    return breaks;
}

void CChatTextParser::JoinAfterScan(const std::vector<long>& breaks)
{
    if (breaks.empty())
        return;
    long nSelStart = 0, nSelEnd = 0;
    m_pEdit->GetSel(nSelStart, nSelEnd);
    // The smallest paragraphs join first, the reverse of the split.
    std::vector<size_t> order;
    HalvingOrder(0, breaks.size(), order);
    std::vector<bool> gone(breaks.size(), false);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
    {
        const size_t i = *it;
        long nCp = breaks[i];
        for (size_t j = 0; j < i; ++j)
            nCp -= gone[j] ? 1 : 0;
        m_pEdit->SetSel(nCp, nCp + 1);
        m_pEdit->ReplaceSel(L"", true);
        gone[i] = true;
    }
    // The caret stays where the scan left it.
    long nBefore = 0;
    for (long nBreak : breaks)
        nBefore += nBreak < nSelStart ? 1 : 0;
    m_pEdit->SetSel(nSelStart - nBefore, nSelEnd - nBefore);
}
