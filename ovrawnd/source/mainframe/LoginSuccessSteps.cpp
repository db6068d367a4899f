#include "mainframe/LoginSuccessSteps.h"

#include "app/StartSteps.h"
#include "log/AppLog.h"

namespace {

const wchar_t kWndClass[] = L"VelmoraLoginSteps";
const UINT WM_RUN_LOGIN_PART = WM_APP + 0x611;

}  // namespace

CLoginSuccessSteps& CLoginSuccessSteps::Instance()
{
    static CLoginSuccessSteps s_steps;
    return s_steps;
}

void CLoginSuccessSteps::Start() { Drop(); }

void CLoginSuccessSteps::Add(const wchar_t* pszStep, PFN_PART fnPart)
{
    m_parts.push_back(TPart{pszStep, std::move(fnPart)});
    PostNext();
}

void CLoginSuccessSteps::AddNext(const wchar_t* pszStep, PFN_PART fnPart)
{
    if (!m_bInPart)
    {
        Add(pszStep, std::move(fnPart));
        return;
    }
    const size_t nAt = m_nNextAt < m_parts.size() ? m_nNextAt : m_parts.size();
    m_parts.insert(m_parts.begin() + static_cast<std::ptrdiff_t>(nAt), TPart{pszStep, std::move(fnPart)});
    m_nNextAt = nAt + 1;
}

void CLoginSuccessSteps::Drop()
{
    ++m_dwGeneration;
    m_parts.clear();
    m_nNextAt = 0;
    // A message already posted carries the old generation and finds nothing.
    m_bPosted = false;
}

HWND CLoginSuccessSteps::Wnd()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        return m_hWnd;
    HINSTANCE hInst = ::GetModuleHandleW(nullptr);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &CLoginSuccessSteps::WndProc;
    wc.hInstance = hInst;
    wc.lpszClassName = kWndClass;
    ::RegisterClassW(&wc);
    m_hWnd = ::CreateWindowExW(0, kWndClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, hInst, nullptr);
    return m_hWnd;
}

void CLoginSuccessSteps::PostNext()
{
    // One message at a time, and none from inside a part: its end posts the next.
    if (m_bPosted || m_bInPart || m_parts.empty())
        return;
    HWND hWnd = Wnd();
    if (hWnd && ::PostMessageW(hWnd, WM_RUN_LOGIN_PART, static_cast<WPARAM>(m_dwGeneration), 0))
    {
        m_bPosted = true;
        return;
    }
    // Without the queue the sequence still runs, here and whole.
    UiLog("[CLoginSuccessSteps::PostNext] the next part could not be posted: run at once");
    const unsigned dwGeneration = m_dwGeneration;
    while (dwGeneration == m_dwGeneration && !m_parts.empty())
    {
        m_bPosted = true;
        RunNext(dwGeneration);
    }
}

void CLoginSuccessSteps::RunNext(unsigned dwGeneration)
{
    if (dwGeneration != m_dwGeneration || !m_bPosted)
        return;
    m_bPosted = false;
    if (m_parts.empty())
        return;
    TPart part = std::move(m_parts.front());
    m_parts.pop_front();
    m_nNextAt = 0;
    m_bInPart = true;
    part.fnPart();
    m_bInPart = false;
    if (part.pszStep)
        MarkStartStep(part.pszStep);
    // Also after a part that started another sequence: its first part waits for this one's end.
    PostNext();
}

LRESULT CALLBACK CLoginSuccessSteps::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_RUN_LOGIN_PART)
    {
        Instance().RunNext(static_cast<unsigned>(wParam));
        return 0;
    }
    return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}
