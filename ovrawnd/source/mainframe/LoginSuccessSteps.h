#pragma once
// The login's success sequence as parts run one per posted message, in their
// order: the UI thread serves input, paints and the middleware's events
// between them. Each message carries the sequence's generation, so that a
// log-out, an exit or a new login, which drop the parts not yet run, also
// stop a message already on its way.
#include <windows.h>

#include <deque>
#include <functional>

class CLoginSuccessSteps
{
public:
    typedef std::function<void()> PFN_PART;

    static CLoginSuccessSteps& Instance();

    // A new sequence: whatever an earlier one had left is dropped.
    void Start();
    // After the parts added so far.
    void Add(const wchar_t* pszStep, PFN_PART fnPart);
    // While a part runs: its own follow-ups, before the parts after it, in the
    // order added. Outside a part the same as Add.
    void AddNext(const wchar_t* pszStep, PFN_PART fnPart);
    // Log-out, exit, a new login: the parts not yet run never run.
    void Drop();

    bool HasPending() const { return !m_parts.empty(); }
    bool InPart() const { return m_bInPart; }

private:
    struct TPart
    {
        const wchar_t* pszStep;
        PFN_PART fnPart;
    };
    CLoginSuccessSteps() = default;
    CLoginSuccessSteps(const CLoginSuccessSteps&) = delete;
    CLoginSuccessSteps& operator=(const CLoginSuccessSteps&) = delete;
    void PostNext();
    void RunNext(unsigned dwGeneration);
    HWND Wnd();
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    std::deque<TPart> m_parts;
    size_t m_nNextAt = 0;  // where a running part's follow-ups go
    unsigned m_dwGeneration = 0;
    bool m_bPosted = false;
    bool m_bInPart = false;
    HWND m_hWnd = nullptr;
};
