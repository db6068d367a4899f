#include "contact/FuzzyQueryLogic.h"

#include <cstring>
#include <algorithm>
#include <string>

#include "IMtcContact.h"
#include "VerAde.h"
#include "ZqvMtImTypes.h"
#include "ZqvMtOrg.h"
#include "chatdlg/ChatMsgFields.h"
#include "mainframe/MtcSeam.h"
#include "system/TextHelpers.h"

namespace {

// Where the exact query's keys lie in its conditions.
const size_t kAccountField = 0;
const size_t kAccountWidth = 51;
const size_t kE164Field = 51;
const size_t kE164Width = 33;

// The records of the page at nAt, as many as the block really holds and at most a page.
std::vector<TAccountInfo> ReadPage(const std::vector<uint8_t>& block, size_t nAt = 0)
{
    std::vector<TAccountInfo> v;
    if (block.size() < nAt + sizeof(uint32_t))
        return v;
    uint32_t dwCount = 0;
    memcpy(&dwCount, block.data() + nAt, sizeof(dwCount));
    const size_t nFit = (block.size() - nAt - sizeof(uint32_t)) / sizeof(TAccountInfo);
    const size_t n = std::min<size_t>(std::min<size_t>(dwCount, nFit), CFuzzyQueryLogic::kPageSize);
    v.resize(n);
    if (n)
        memcpy(v.data(), block.data() + nAt + sizeof(uint32_t), n * sizeof(TAccountInfo));
    for (TAccountInfo& a : v)
    {
        // Every text is read as a terminated field.
        a.achJid[sizeof(a.achJid) - 1] = 0;
        a.achName[sizeof(a.achName) - 1] = 0;
    }
    return v;
}

}  // namespace

CFuzzyQueryLogic& CFuzzyQueryLogic::Instance()
{
    static CFuzzyQueryLogic s_instance;
    return s_instance;
}

bool CFuzzyQueryLogic::StartQuery(const CUIString& strText)
{
    CUIString text = strText;
    text.Trim();
    if (text.IsEmpty())
        return false;
    m_nReceived = 0;
    m_nState = STATE_SENT;
    m_vResults.clear();
    m_strText.clear();
    const std::wstring w = static_cast<const wchar_t*>(text);
    size_t nDigits = 0;
    while (nDigits < w.size() && w[nDigits] >= L'0' && w[nDigits] <= L'9')
        ++nDigits;
    if (nDigits == 13 || IsEmailAddress(text))
    {
        m_bExact = true;
        TZqvConditionQuery tQuery;
        memset(&tQuery, 0, sizeof(tQuery));
        char* pCondition = reinterpret_cast<char*>(tQuery.abyCondition);
        if (nDigits == 13)
            PutUtf8Field(pCondition + kE164Field, kE164Width, w);
        else
            PutUtf8Field(pCondition + kAccountField, kAccountWidth, w);
        const uint32_t dwTen = 10;
        memcpy(tQuery.abyReserved + 4, &dwTen, sizeof(dwTen));
        GetMtcSeam().SendAccountInfoQueryCmd(&tQuery, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_hWnd)));
        return true;
    }
    m_bExact = false;
    m_strText = ToUtf8(w);
    SendTextPage();
    return true;
}

bool CFuzzyQueryLogic::SendTextPage()
{
    TZqvListByStrQuery tQuery;
    memset(&tQuery, 0, sizeof(tQuery));
    PutUtf8Field(tQuery.achText, sizeof(tQuery.achText), FromUtf8(m_strText));
    tQuery.dwMaxCount = kPageSize;
    tQuery.dwStart = m_nReceived;
    return GetMtcSeam().SendListByStrQueryCmd(&tQuery) != 0;
}

void CFuzzyQueryLogic::QueryNextPage()
{
    if (m_nState != STATE_MORE || m_bExact)
        return;
    // One page at a time: the next is asked once this one has come.
    m_nState = STATE_SENT;
    SendTextPage();
}

void CFuzzyQueryLogic::OnQueryFailed() { m_nState = STATE_FAILED; }

bool CFuzzyQueryLogic::GetResultByJid(const CUIString& strJid, TAccountInfo& tOut) const
{
    for (const TAccountInfo& a : m_vResults)
    {
        if (FieldText(a.achJid) == static_cast<const wchar_t*>(strJid))
        {
            tOut = a;
            return true;
        }
    }
    return false;
}

void CFuzzyQueryLogic::Tell(UINT uMsg, WPARAM wParam) const
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::SendMessageW(m_hWnd, uMsg, wParam, 0);
}

void CFuzzyQueryLogic::OnListResult(const std::vector<uint8_t>& block)
{
    if (m_bExact || m_nState != STATE_SENT)
        return;
    uint32_t dwTotal = 0;
    if (block.size() >= sizeof(dwTotal))
        memcpy(&dwTotal, block.data(), sizeof(dwTotal));
    const std::vector<TAccountInfo> page = ReadPage(block, kPageAt);
    m_nReceived += static_cast<uint32_t>(page.size());
    if (dwTotal == 0)
    {
        m_nState = STATE_FAILED;
        Tell(WM_FUZZY_QUERY_FAILED, 0);
        return;
    }
    // The answer's total tells whether more pages follow: a last page that happens to be full asks for no
    // empty one after it. An answer with no record ends the search whatever it claims.
    m_nState = m_nReceived < dwTotal && !page.empty() ? STATE_MORE : STATE_COMPLETE;
    m_vResults.insert(m_vResults.end(), page.begin(), page.end());
    Tell(WM_FUZZY_QUERY_RESULT, 1);
}

void CFuzzyQueryLogic::OnListRefused()
{
    if (m_bExact || m_nState != STATE_SENT)
        return;
    // A refused further page keeps what came before.
    if (!m_vResults.empty())
    {
        m_nState = STATE_COMPLETE;
        return;
    }
    m_nState = STATE_FAILED;
    Tell(WM_FUZZY_QUERY_FAILED, 0);
}

void CFuzzyQueryLogic::OnAccountResult(const std::vector<uint8_t>& block, HWND hAsking)
{
    // Other windows (the member entry of a conference) ask exact queries of their own.
    if (!m_bExact || m_nState != STATE_SENT || hAsking != m_hWnd)
        return;
    m_vResults = ReadPage(block);
    m_nState = STATE_COMPLETE;
    Tell(WM_FUZZY_QUERY_RESULT, 1);
}

void CFuzzyQueryLogic::OnAccountRefused(HWND hAsking)
{
    if (m_bExact && m_nState == STATE_SENT && hAsking == m_hWnd)
        m_nState = STATE_FAILED;
}
