#include "chatdlg/ChatTextParser.h"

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
