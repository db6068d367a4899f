#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ContactRecords.h"
#include "UIString.h"

enum : UINT
{
    WM_FUZZY_QUERY_RESULT = 5132,  // wParam 1: the results changed
    WM_FUZZY_QUERY_FAILED = 5133,  // wParam 0: nothing found
};

// The account search by text through the middleware: an exact query for a
// 13-digit number or an e-mail address, otherwise a text search six results
// a page. The window set here hears of every answer; the results stay until
// the next search.
class CFuzzyQueryLogic
{
public:
    enum EState
    {
        STATE_IDLE = 0,
        STATE_SENT = 1,
        STATE_MORE = 2,
        STATE_COMPLETE = 3,
        STATE_FAILED = 4,
    };
    static const uint32_t kPageSize = 6;
    // A text search's answer: the matches in all at 0, the page (a count, then records) at 72.
    static const size_t kPageAt = 72;

    static CFuzzyQueryLogic& Instance();
    void SetNotifyWindow(HWND hWnd) { m_hWnd = hWnd; }
    HWND GetWnd() const { return m_hWnd; }
    void SetWnd(HWND hWnd) { m_hWnd = hWnd; }

    // False for a text that is empty once trimmed; nothing changes then.
    bool StartQuery(const CUIString& strText);
    void QueryNextPage();
    void OnQueryFailed();
    std::vector<TAccountInfo> GetResults() const { return m_vResults; }
    bool GetResultByJid(const CUIString& strJid, TAccountInfo& tOut) const;
    size_t GetResultCount() const { return m_vResults.size(); }
    int GetState() const { return m_nState; }

    // Answers, from the contact receiver: a count, then account records; a text search's answer has the
    // matches in all before its page.
    void OnListResult(const std::vector<uint8_t>& block);
    void OnListRefused();
    void OnAccountResult(const std::vector<uint8_t>& block, HWND hAsking);
    void OnAccountRefused(HWND hAsking);

private:
    CFuzzyQueryLogic() = default;
    bool SendTextPage();
    void Tell(UINT uMsg, WPARAM wParam) const;

    HWND m_hWnd = nullptr;
    int m_nState = STATE_IDLE;
    bool m_bExact = false;
    uint32_t m_nReceived = 0;
    std::string m_strText;
    std::vector<TAccountInfo> m_vResults;
};
