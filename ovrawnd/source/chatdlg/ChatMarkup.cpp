/*
 * Cuts long chat text into sendable pieces, parses input snapshots into text, mentions and
 * pictures, and keeps the undo history of the input. SplitSendText calls CutSendSegment until the
 * rest fits, and the pieces joined in order give the original text. ParseSnapshot turns malformed
 * tokens back into text, so no characters are lost. The history stores whole snapshots and moves a
 * position through them; after Undo or Redo answers Restore, Current gives the snapshot to show.
 */
#include "chatdlg/ChatMarkup.h"

#include <stdlib.h>

namespace {

bool IsLeadSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// At most nine digits are taken, so the largest value, 999999999, fits an int. Anything else gives
// -1, which callers treat as no number.
int SnapshotNumber(const std::wstring& s)
{
    if (s.empty() || s.size() > 9 || s.find_first_not_of(L"0123456789") != std::wstring::npos)
        return -1;
    return _wtoi(s.c_str());
}

}  // namespace

// Removes the first piece from strText and returns it. The piece may be shorter than the limit,
// because the cut moves back to avoid splitting a token, an escape or a surrogate pair.
std::wstring CutSendSegment(std::wstring& strText)
{
    std::wstring strPiece = strText.substr(0, CHAT_SEGMENT_CHARS);
    if (strText.size() > static_cast<size_t>(CHAT_SEGMENT_CHARS) && !strPiece.empty())
    {
        const size_t nLast = strPiece.size() - 1;
        // Both searches start at the piece's last character: a closing bracket found before the
        // next opening one means the cut falls within a token.
        const size_t nClose = strText.find(L'>', nLast);
        const size_t nOpen = strText.find(L'<', nLast);
        if (nClose != std::wstring::npos && (nOpen == std::wstring::npos || nOpen > nClose))
        {
            // The piece ends inside a token: the token goes whole into the next one.
            const size_t nCut = strPiece.rfind(L'<');
            // A token that starts the piece is not moved, since that would leave the piece empty;
            // it is split instead.
            if (nCut != std::wstring::npos && nCut != 0)
                strPiece.erase(nCut);
        }
        else if (strPiece[nLast] == L'\\')
            strPiece.erase(strPiece.size() >= 2 ? strPiece.size() - 2 : 0);
        else if (strPiece[nLast] == L'<')
            strPiece.erase(nLast);
        // Cut between characters, never between the halves of a pair.
        if (!strPiece.empty() && IsLeadSurrogate(strPiece.back()))
            strPiece.pop_back();
    }
    strText.erase(0, strPiece.size());
    return strPiece;
}

std::vector<std::wstring> SplitSendText(const std::wstring& strText)
{
    std::vector<std::wstring> vecPieces;
    std::wstring strRest = strText;
    while (strRest.size() > static_cast<size_t>(CHAT_SEGMENT_CHARS))
    {
        const size_t nBefore = strRest.size();
        vecPieces.push_back(CutSendSegment(strRest));
        if (strRest.size() == nBefore)
            break;   // nothing could be cut: the rest goes as it is
    }
    if (!strRest.empty())
        vecPieces.push_back(strRest);
    return vecPieces;
}

std::vector<TSnapshotPiece> ParseSnapshot(const std::wstring& strSnapshot)
{
    std::vector<TSnapshotPiece> vecOut;
    // Joins neighbouring text, so a rejected token merges with the words around it.
    auto text = [&](const std::wstring& s) {
        if (s.empty())
            return;
        if (!vecOut.empty() && vecOut.back().eKind == TSnapshotPiece::Text)
            vecOut.back().strValue += s;
        else
            vecOut.push_back({TSnapshotPiece::Text, s, 0, std::wstring()});
    };
    std::wstring r = strSnapshot;
    while (!r.empty())
    {
        const size_t nOpen = r.find(L"<\\");
        const size_t nClose = nOpen == std::wstring::npos ? std::wstring::npos : r.find(L'>', nOpen);
        if (nOpen == std::wstring::npos || nClose == std::wstring::npos)
        {
            text(r);
            break;
        }
        const size_t nNext = r.find(L"<\\", nOpen + 2);
        // Another opening before the close means the first one was plain text, and the scan
        // resumes right behind it.
        if (nNext != std::wstring::npos && nNext < nClose)
        {
            text(r.substr(0, nOpen + 2));
            r.erase(0, nOpen + 2);
            continue;
        }
        const std::wstring strToken = r.substr(nOpen, nClose - nOpen + 1);
        text(r.substr(0, nOpen));
        const size_t nMention = r.find(L"$$@", nOpen);
        if (nMention != std::wstring::npos && nMention < nClose)
        {
            // Skips the two dollar signs but keeps the at sign: $$@Ann,3 gives the value @Ann and
            // the number 3.
            const std::wstring part = r.substr(nMention + 2, nClose - nMention - 2);
            const size_t nComma = part.find(L',');
            const int nNumber = nComma == std::wstring::npos ? -1 : SnapshotNumber(part.substr(nComma + 1));
            if (nNumber < 0)
                text(strToken);
            else
                vecOut.push_back({TSnapshotPiece::Mention, part.substr(0, nComma), nNumber, strToken});
        }
        else
        {
            const std::wstring body = r.substr(nOpen + 2, nClose - nOpen - 2);
            // Split at the last comma, as a path may contain commas itself.
            const size_t nComma = body.rfind(L',');
            const int nNumber = nComma == std::wstring::npos ? -1 : SnapshotNumber(body.substr(nComma + 1));
            if (nNumber < 0 || nComma == 0)
                text(strToken);
            else
                vecOut.push_back({TSnapshotPiece::Picture, body.substr(0, nComma), nNumber, strToken});
        }
        r.erase(0, nClose + 1);
    }
    return vecOut;
}

// The position counts the snapshots up to the current one, with -1 before the first. Text equal to
// the current snapshot is not stored again.
void CChatInputHistory::Record(const std::wstring& strContent)
{
    const int nCount = GetCount();
    if (m_nPos > 0 && m_nPos <= nCount && m_vecSnapshots[m_nPos - 1] == strContent)
        return;
    // Typing after an undo drops the undone snapshots: with three stored and the position at 2,
    // the third goes and the new one takes its place.
    if (m_nPos != -1 && m_nPos < nCount)
        m_vecSnapshots.resize(m_nPos);
    m_vecSnapshots.push_back(strContent);
    m_nPos = GetCount();
}

CChatInputHistory::Action CChatInputHistory::Undo()
{
    if (m_nPos >= 2)
    {
        --m_nPos;
        return Restore;
    }
    // Undoing the first snapshot leaves position 0, the empty input, from which Redo can still
    // return.
    if (m_nPos == 1)
    {
        m_nPos = 0;
        return Empty;
    }
    return None;
}

CChatInputHistory::Action CChatInputHistory::Redo()
{
    if (m_nPos >= 0 && m_nPos < GetCount())
    {
        ++m_nPos;
        return Restore;
    }
    return None;
}

void CChatInputHistory::Clear()
{
    m_vecSnapshots.clear();
    m_nPos = -1;
}

const std::wstring& CChatInputHistory::Current() const
{
    // Static, so the returned reference outlives the call.
    static const std::wstring s_empty;
    return m_nPos >= 1 && m_nPos <= GetCount() ? m_vecSnapshots[m_nPos - 1] : s_empty;
}
