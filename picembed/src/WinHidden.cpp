/*
 * Runs picture animation from timers on one hidden dialog. AddAnimator puts an object into the
 * group of its path, or starts a new group with its own timer; WM_TIMER reaches OnTimer through
 * DialogProc, and OnTimer advances the members with NextFrame. m_groups is keyed by timer id, and
 * the last member to leave takes the timer and the group with it.
 */
#include "WinHidden.h"

#include "GifAnimator.h"
#include "PicembedLog.h"

namespace Picembed {

HMODULE ModuleHandle();

CWinHidden& CWinHidden::Instance() {
    static CWinHidden s_instance;
    return s_instance;
}

INT_PTR CALLBACK CWinHidden::DialogProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_TIMER:
        Instance().OnTimer(wParam);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            ::DestroyWindow(hWnd);
            if (Instance().m_hWnd == hWnd) Instance().m_hWnd = nullptr;
            return TRUE;
        }
        break;
    }
    return FALSE;
}

bool CWinHidden::Create() {
    if (m_hWnd && ::IsWindow(m_hWnd)) return true;
    // Creating a window must not take the focus from the editor.
    HWND hFocus = ::GetFocus();
    m_hWnd = ::CreateDialogParamW(ModuleHandle(), MAKEINTRESOURCEW(108), nullptr, DialogProc, 0);
    if (hFocus && ::GetFocus() != hFocus) ::SetFocus(hFocus);
    if (!m_hWnd) WriteLogF(L"[CWinHidden::Create] CreateDialog failed, GetLastError: %d", ::GetLastError());
    return m_hWnd != nullptr;
}

std::map<UINT_PTR, CWinHidden::Group>::iterator CWinHidden::GroupOf(CGifAnimator* pObject) {
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it)
        for (CGifAnimator* p : it->second.animators)
            if (p == pObject) return it;
    return m_groups.end();
}

void CWinHidden::AddAnimator(CGifAnimator* pObject, UINT nPeriod, const std::wstring& path) {
    if (!pObject || !Create()) return;
    // The key is cut to 259 characters, so longer paths that agree up to there share a group. An
    // empty path is not shared: each such object gets its own timer.
    std::wstring key = path.substr(0, MAX_PATH - 1);
    if (!key.empty()) {
        for (auto& g : m_groups) {
            if (g.second.path == key) {
                // The group's timer was started by its first member, so nPeriod of a later one is
                // not used.
                g.second.animators.push_back(pObject);
                return;
            }
        }
    }
    const UINT_PTR nId = m_nNextId++;
    if (!::SetTimer(m_hWnd, nId, nPeriod, nullptr)) {
        WriteLogF(L"[CWinHidden::AddAnimator] SetTimer failed, GetLastError: %d", ::GetLastError());
        return;
    }
    m_groups[nId] = Group{key, {pObject}};
}

void CWinHidden::RemoveAnimator(CGifAnimator* pObject) {
    auto it = GroupOf(pObject);
    if (it == m_groups.end()) return;
    auto& list = it->second.animators;
    for (auto p = list.begin(); p != list.end(); ++p) {
        if (*p == pObject) {
            list.erase(p);
            break;
        }
    }
    if (list.empty()) {
        if (m_hWnd) ::KillTimer(m_hWnd, it->first);
        m_groups.erase(it);
    }
}

// Sets the period for the whole group of pObject, not for that object alone.
void CWinHidden::ChangeDelay(CGifAnimator* pObject, UINT nPeriod) {
    auto it = GroupOf(pObject);
    if (it == m_groups.end() || !m_hWnd) return;
    ::KillTimer(m_hWnd, it->first);
    ::SetTimer(m_hWnd, it->first, nPeriod, nullptr);
}

void CWinHidden::OnTimer(UINT_PTR nId) {
    auto it = m_groups.find(nId);
    if (it == m_groups.end()) return;
    // Objects may leave, and the group may end, while the tick runs.
    const std::vector<CGifAnimator*> snapshot = it->second.animators;
    // Copied because the group, and its path with it, may be erased before the log line needs it.
    const std::wstring path = it->second.path;
    bool bDrawn = false;
    for (CGifAnimator* p : snapshot) {
        // Looked up again for each member, since NextFrame may have removed objects or the whole
        // group. A pointer that is no longer a member is skipped without being dereferenced.
        it = m_groups.find(nId);
        if (it == m_groups.end()) return;
        bool bMember = false;
        for (CGifAnimator* q : it->second.animators) bMember = bMember || q == p;
        if (!bMember) continue;
        try {
            // The argument is true until one member reports true, then false for the rest of this
            // tick.
            if (p->NextFrame(!bDrawn)) bDrawn = true;
        } catch (...) {
            WriteLogF(L"[CWinHidden::OnTimer] path:%s Timer id:%d", path.c_str(), static_cast<int>(nId));
        }
    }
}

}  // namespace Picembed
