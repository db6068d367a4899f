/*
 * Lays a system edit window over a CEditUI while it has the focus and keeps the two in step. Open
 * creates and fills the window; text changes then reach OnTextChanged through HandleMessage, where
 * they are filtered, stored in the owner and announced. A change after a completing key also
 * starts a worker thread on a copied job, whose result returns as a posted message, so workers
 * never touch the owner. m_jobs holds the jobs still to be collected, and m_uGeneration tells a
 * current result from an old one. Losing the focus posts WM_CLOSE; OnFinalMessage unlinks the
 * owner and deletes the object.
 */
#include "EditWnd.h"
#include "EditUI.h"
#include "LumoraLanguage.h"
#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "PaintManagerUI.h"
#include <algorithm>
#include <process.h>

namespace LumoraCore {

namespace {

// The lParam carries an AutoCompleteJob pointer, which OnAutoCompleteResult looks up in m_jobs
// before it reads through it.
const UINT WMU_AUTOCOMPLETE_DONE = WM_APP + 0x110;

// Drops the alpha and swaps red and blue, since a COLORREF keeps red in the low byte: 0xFF336699
// becomes 0x00996633.
DWORD ToColorRef(DWORD argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

// One auto-complete run: its own copies in, the sorted list and the choice out.
struct AutoCompleteJob {
    HWND hWnd;
    // The value of m_uGeneration when the run began; a later run raises that counter, so the two
    // then differ.
    unsigned uGeneration;
    int nMode;
    CStdString sText;
    std::vector<CStdString> candidates;
    // Set only when bFound is true.
    CStdString sChosen;
    bool bFound;
};

// Runs on its own thread and works only on the job. Because the list is sorted first, the first
// match is also the smallest: for "ap" with "apt" and "apple" it picks "apple". The comparison is
// case-sensitive. Once the message is posted the window may free the job, so nothing here may use
// pJob after that.
unsigned __stdcall AutoCompleteWorker(void* pParam) {
    AutoCompleteJob* pJob = static_cast<AutoCompleteJob*>(pParam);
    std::sort(pJob->candidates.begin(), pJob->candidates.end(),
              [](const CStdString& a, const CStdString& b) { return wcscmp(a, b) < 0; });
    pJob->bFound = false;
    int n = pJob->sText.GetLength();
    for (const CStdString& c : pJob->candidates) {
        // Only a candidate that goes on from what was typed can complete it.
        if (n > 0 && c.GetLength() > n && wcsncmp(c, pJob->sText, static_cast<size_t>(n)) == 0) {
            pJob->sChosen = c;
            pJob->bFound = true;
            break;
        }
    }
    // Not posted: the window is going, and frees the job once its workers are done.
    ::PostMessageW(pJob->hWnd, WMU_AUTOCOMPLETE_DONE, 0, reinterpret_cast<LPARAM>(pJob));
    return 0;
}

// Drops the characters the filter refuses; counts those before the caret.
CStdString FilterText(const CStdString& sText, const CStdString& sFilter, bool bAllow, int nCaret, int& nCaretOut) {
    // With the text "a1b2", the filter "0123456789", bAllow true and the caret at 3, "a" and "b"
    // are dropped. Both stood before the caret, so the result is "12" with the caret at 1.
    CStdString sKept;
    nCaretOut = nCaret;
    for (int i = 0; i < sText.GetLength(); i++) {
        WCHAR ch = sText.GetAt(i);
        bool bListed = sFilter.Find(ch) >= 0;
        // One test serves both filters: an allow list keeps the listed characters, an inhibit list
        // keeps the unlisted ones.
        if (bListed == bAllow) {
            sKept += ch;
        } else if (i < nCaret) {
            nCaretOut--;
        }
    }
    return sKept;
}

}  // namespace

CEditWnd::CEditWnd()
    : m_pOwner(NULL), m_pMenu(NULL), m_hMenuWnd(NULL), m_hBkBrush(NULL), m_bInit(false), m_bMenuOpening(false),
      m_bRegistered(false), m_bCompletePending(false), m_uGeneration(0) {}

CEditWnd::~CEditWnd() {
    StopWorkers();
    // The window procedure only lends this brush to the system, so it has to be deleted here.
    if (m_hBkBrush) ::DeleteObject(m_hBkBrush);
}

LPCWSTR CEditWnd::GetWindowClassName() const { return L"EditWnd"; }
LPCWSTR CEditWnd::GetSuperClassName() const { return WC_EDITW; }

bool CEditWnd::Open(CEditUI* pOwner) {
    m_pOwner = pOwner;
    CPaintManagerUI* pManager = pOwner->GetManager();
    if (pOwner->IsContextMenuUsed()) {
        ContextMenuObserver.AddReceiver(this);
        pManager->AddNotifier(this);
        // Remembered so that OnFinalMessage undoes the registration even if the owner's menu
        // setting has changed by then.
        m_bRegistered = true;
    }
    // WS_VISIBLE is left out, so the window appears only after its font, text and state are set.
    DWORD dwStyle = WS_CHILD;
    if (pOwner->m_bMultiLine) {
        dwStyle |= ES_MULTILINE;
    } else {
        dwStyle |= ES_AUTOHSCROLL;
        // Only the horizontal alignment carries over; the other text bits mean other edit styles.
        UINT uAlign = pOwner->GetTextStyle() & (DT_CENTER | DT_RIGHT);
        if (uAlign & DT_CENTER) dwStyle |= ES_CENTER;
        else if (uAlign & DT_RIGHT) dwStyle |= ES_RIGHT;
    }
    if (pOwner->m_bPasswordMode) dwStyle |= ES_PASSWORD;
    Create(pManager->GetPaintWindow(), NULL, dwStyle, 0, pOwner->GetNativeRect());
    if (m_hWnd == NULL) return false;

    HFONT hFont = pManager->GetFont(pOwner->GetFont());
    // Without a font of the owner's own, the manager's default is used.
    if (hFont == NULL) hFont = pManager->GetDefaultFontInfo()->hFont;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);
    SendMessage(EM_LIMITTEXT, pOwner->m_uMaxChar);
    if (pOwner->m_bPasswordMode) SendMessage(EM_SETPASSWORDCHAR, pOwner->m_cPasswordChar);
    ::SetWindowTextW(m_hWnd, pOwner->m_sText);
    SendMessage(EM_SETMODIFY, FALSE);
    SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 0));
    ::EnableWindow(m_hWnd, pOwner->IsEnabled() ? TRUE : FALSE);
    SendMessage(EM_SETREADONLY, pOwner->m_bReadOnly ? TRUE : FALSE);
    ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    ::SetFocus(m_hWnd);
    // Set last: filling in the text above can raise EN_CHANGE, and HandleMessage ignores that
    // until this flag is true, so opening the edit is not announced as a change by the user.
    m_bInit = true;
    return true;
}

CStdString CEditWnd::WindowText() const {
    int n = ::GetWindowTextLengthW(m_hWnd);
    // One more than the length, for the terminating null; an empty edit still gets a valid buffer
    // of one character.
    std::vector<WCHAR> buf(static_cast<size_t>(n) + 1, 0);
    ::GetWindowTextW(m_hWnd, buf.data(), n + 1);
    return CStdString(buf.data());
}

void CEditWnd::SelectAllText() {
    int n = ::GetWindowTextLengthW(m_hWnd);
    SendMessage(EM_SETSEL, 0, n > 0 ? n : 1);
}

void CEditWnd::OnTextChanged() {
    if (m_pOwner == NULL) return;
    CStdString sText = WindowText();
    DWORD dwStart = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart), 0);
    const CStdString* pFilter = NULL;
    bool bAllow = false;
    // The allow filter wins when both are set; the inhibit filter is then not looked at.
    if (m_pOwner->m_bHasAllowFilter) {
        pFilter = &m_pOwner->m_sAllowFilter;
        bAllow = true;
    } else if (m_pOwner->m_bHasInhibitFilter) {
        pFilter = &m_pOwner->m_sInhibitFilter;
    }
    if (pFilter != NULL) {
        int nCaret = 0;
        CStdString sKept = FilterText(sText, *pFilter, bAllow, static_cast<int>(dwStart), nCaret);
        if (sKept != sText) {
            // Setting the text raises a change of its own, which then passes and is announced.
            m_pOwner->m_sText = sKept;
            ::SetWindowTextW(m_hWnd, sKept);
            // Replacing the text loses the caret, so it goes back to its place among the
            // characters that were kept.
            SendMessage(EM_SETSEL, nCaret, nCaret);
            ::InvalidateRect(m_hWnd, NULL, TRUE);
            return;
        }
    }
    m_pOwner->m_sText = sText;
    if (m_pOwner->GetManager()) m_pOwner->GetManager()->SendNotify(m_pOwner, L"textchanged");
    if (m_bCompletePending) {
        // Cleared before the run starts: when the result is written into the edit it raises
        // EN_CHANGE again, and with the flag still set that change would start another run.
        m_bCompletePending = false;
        StartAutoComplete();
    }
    ::InvalidateRect(m_hWnd, NULL, TRUE);
}

void CEditWnd::StartAutoComplete() {
    if (m_pOwner == NULL) return;
    // An earlier run is abandoned: its result no longer matches the generation.
    m_uGeneration++;
    // Closes the handles of workers that have ended. The zero timeout keeps the window's thread
    // from waiting, and the index stays put after an erase because the next handle has moved into
    // that slot.
    for (size_t i = 0; i < m_workers.size();) {
        if (::WaitForSingleObject(m_workers[i], 0) == WAIT_OBJECT_0) {
            ::CloseHandle(m_workers[i]);
            m_workers.erase(m_workers.begin() + static_cast<ptrdiff_t>(i));
        } else {
            i++;
        }
    }
    AutoCompleteJob* pJob = new AutoCompleteJob;
    pJob->hWnd = m_hWnd;
    pJob->uGeneration = m_uGeneration;
    pJob->nMode = m_pOwner->m_eAutoCompleteMode;
    // Copied, so that typing or a new candidate list in the owner cannot disturb the sort going on
    // in the worker.
    pJob->sText = m_pOwner->m_sText;
    pJob->candidates = m_pOwner->m_vecAutoCompleteSource;
    pJob->bFound = false;
    m_jobs.insert(pJob);
    HANDLE h = reinterpret_cast<HANDLE>(_beginthreadex(NULL, 0, AutoCompleteWorker, pJob, 0, NULL));
    // With no thread there will be no message to hand the job back, so it is taken out of m_jobs
    // and freed on the spot.
    if (h == NULL) {
        m_jobs.erase(pJob);
        delete pJob;
        return;
    }
    m_workers.push_back(h);
    if (m_pOwner->GetManager()) m_pOwner->GetManager()->SendNotify(m_pOwner, L"edit");
}

void CEditWnd::OnAutoCompleteResult(LPARAM lParam) {
    AutoCompleteJob* pJob = reinterpret_cast<AutoCompleteJob*>(lParam);
    // The pointer is only compared as a value here, not followed. A successful erase also passes
    // ownership to this method, which therefore has to delete the job on each path below, current
    // or not.
    if (pJob == NULL || m_jobs.erase(pJob) == 0) return;
    // A result for older typing is dropped.
    bool bCurrent = m_pOwner != NULL && pJob->uGeneration == m_uGeneration && pJob->sText == WindowText();
    if (bCurrent) {
        // The sorted list goes back to the owner even when nothing matched; the next run then
        // copies a list that is already in order.
        m_pOwner->m_vecAutoCompleteSource = pJob->candidates;
        if (pJob->bFound && pJob->nMode == AutoCompleteAppend) {
            int nTyped = pJob->sText.GetLength();
            ::SetWindowTextW(m_hWnd, pJob->sChosen);
            // Selects just the part that was added: for "ap" completed to "apple" the selection
            // runs from 2 to 5, so the next typed character replaces the suggestion.
            SendMessage(EM_SETSEL, nTyped, pJob->sChosen.GetLength());
        }
    }
    delete pJob;
}

// Called from WM_DESTROY, OnFinalMessage and the destructor. Both lists are emptied at the end, so
// a repeated call finds nothing left to release.
void CEditWnd::StopWorkers() {
    if (!m_workers.empty()) {
        ::WaitForMultipleObjects(static_cast<DWORD>(m_workers.size()), m_workers.data(), TRUE, INFINITE);
        for (HANDLE h : m_workers) ::CloseHandle(h);
        m_workers.clear();
    }
    if (m_hWnd != NULL) {
        MSG msg;
        // Takes queued results out unread, since the jobs they point to are freed just below.
        while (::PeekMessageW(&msg, m_hWnd, WMU_AUTOCOMPLETE_DONE, WMU_AUTOCOMPLETE_DONE, PM_REMOVE)) {
        }
    }
    // The set stores void pointers, so the cast is needed for the strings and the vector inside
    // each job to be destroyed.
    for (void* p : m_jobs) delete static_cast<AutoCompleteJob*>(p);
    m_jobs.clear();
}

// Describes the menu's fonts, item look and width but holds no items; OpenContextMenu adds those
// in code.
LPCWSTR CEditWnd::ContextMenuLayout() {
    return L"<Window>"
           L"<Font name=\"\u5FAE\u8F6F\u96C5\u9ED1\" size=\"14\" default=\"true\" />"
           L"<Font name=\"\u5FAE\u8F6F\u96C5\u9ED1\" size=\"14\" bold=\"true\" />"
           L"<Default name=\"Menu\" value=\"itemtextpadding=&quot;22,0,22,0&quot; "
           L"itemselectedtextcolor=&quot;#FFFFFFFF&quot; itemdisabletextcolor=&quot;#FFB4A7A7&quot; "
           L"itembkimage=&quot;res='IDB_MENU_ITEM_NORMAL_BK' restype='png' &quot; "
           L"itemselectedimage=&quot;res='IDB_MENU_ITEM_HOT_BK' restype='png' &quot;\" />"
           L"<Menu name=\"default_menu\" width=\"163\" />"
           L"</Window>";
}

void CEditWnd::OpenContextMenu() {
    if (m_pOwner == NULL || m_pOwner->GetManager() == NULL) return;
    CMenuWnd* pMenu = new CMenuWnd(STRINGorID(ContextMenuLayout()), NULL, m_pOwner->GetManager());
    static const struct {
        LPCWSTR name;
        LPCWSTR key;
    } items[] = {{L"Cut", L"STRING_CUT"}, {L"Copy", L"STRING_COPY"}, {L"Paste", L"STRING_PASTE"},
                 {L"All", L"STRING_SELECT_ALL"}};
    DWORD dwStart = 0, dwEnd = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart), reinterpret_cast<LPARAM>(&dwEnd));
    // An empty selection has its start and end at the caret.
    bool bNoSelection = dwStart == dwEnd;
    bool bNoClipText = !::IsClipboardFormatAvailable(CF_UNICODETEXT);
    bool bEmpty = ::GetWindowTextLengthW(m_hWnd) == 0;
    for (const auto& it : items) {
        CMenuElementUI* pItem = new CMenuElementUI;
        // Notify recognises the chosen item by this name, so the two lists of names must stay the
        // same.
        pItem->SetName(it.name);
        pItem->SetTextKey(it.key);
        pItem->SetFixedHeight(32);
        pMenu->AddMenuItem(pItem);
    }
    // Each test only disables items, so their order does not matter and an item may be disabled
    // twice. A read-only edit with some text selected loses Cut and Paste but keeps Copy and All.
    if (m_pOwner->m_bReadOnly) {
        pMenu->EnableMenuItem(L"Cut", false);
        pMenu->EnableMenuItem(L"Paste", false);
    }
    if (bNoSelection) {
        pMenu->EnableMenuItem(L"Cut", false);
        pMenu->EnableMenuItem(L"Copy", false);
    }
    if (bNoClipText) pMenu->EnableMenuItem(L"Paste", false);
    if (bEmpty) pMenu->EnableMenuItem(L"All", false);
    POINT pt = {0, 0};
    ::GetCursorPos(&pt);
    // Stored before the menu is shown, so GetContextMenu can already return it; the window handle
    // that Receive compares is read afterwards.
    m_pMenu = pMenu;
    pMenu->TrackPopupMenu(MENU_ALIGN_LEFT | MENU_ALIGN_TOP, pt, m_hWnd);
    m_hMenuWnd = pMenu->GetHWND();
}

// Open registers this window as a notifier, which is how a menu choice arrives. Cut and Paste go
// to the edit as ordinary window messages, so the changes they make come back as EN_CHANGE and
// pass the filter like typed text.
bool CEditWnd::Notify(TNotifyUI& msg) {
    if (msg.pSender == NULL || m_hWnd == NULL) return false;
    CStdString sName = msg.pSender->GetName();
    if (_wcsicmp(sName, L"Cut") == 0) {
        SendMessage(WM_CUT);
        return true;
    }
    if (_wcsicmp(sName, L"Copy") == 0) {
        SendMessage(WM_COPY);
        return true;
    }
    if (_wcsicmp(sName, L"Paste") == 0) {
        SendMessage(WM_PASTE);
        return true;
    }
    if (_wcsicmp(sName, L"All") == 0) {
        SelectAllText();
        return true;
    }
    return CWindowWnd::Notify(msg);
}

int CEditWnd::Receive(ContextMenuParam param) {
    // The observer is shared, so a message about another menu's window must leave this one's
    // pointers alone.
    if (param.nType == 1 && m_hMenuWnd != NULL && param.hWnd == m_hMenuWnd) {
        m_pMenu = NULL;
        m_hMenuWnd = NULL;
        // The menu had taken the focus; the edit may have been destroyed in the meantime, hence
        // the check.
        if (::IsWindow(m_hWnd)) ::SetFocus(m_hWnd);
    }
    return 0;
}

LRESULT CEditWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
    case WM_KILLFOCUS: {
        LRESULT lRes = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
        // Posted rather than sent, so the window is not destroyed in the middle of the focus
        // change. While its own menu is opening, the edit must survive losing the focus.
        if (!m_bMenuOpening) PostMessage(WM_CLOSE);
        return lRes;
    }
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            if (m_pOwner && m_pOwner->GetManager()) m_pOwner->GetManager()->SendNotify(m_pOwner, L"return");
            return 0;
        }
        if (wParam == VK_TAB || wParam == VK_CAPITAL) {
            // Handed to the manager's window, because these keys concern the whole dialog and not
            // the text.
            if (m_pOwner && m_pOwner->GetManager())
                ::SendMessageW(m_pOwner->GetManager()->GetPaintWindow(), WM_KEYDOWN, wParam, lParam);
            return 0;
        }
        // Completing after a deletion would put back what was just removed.
        if (m_pOwner && m_pOwner->m_eAutoCompleteMode != AutoCompleteNone)
            m_bCompletePending = wParam != VK_BACK && wParam != VK_DELETE;
        break;
    case WM_CHAR:
        // The key-down of Enter and Tab did their work; their characters must not land in the text.
        if (wParam == L'\r' || wParam == L'\n' || wParam == L'\t') return 0;
        if (wParam == L' ' && m_pOwner && m_pOwner->m_bPasswordMode) return 0;
        break;
    case WM_RBUTTONUP:
        if (m_pOwner && m_pOwner->IsContextMenuUsed()) {
            m_bMenuOpening = true;
            OpenContextMenu();
            m_bMenuOpening = false;
        }
        return 0;
    // An edit sends its notifications to its parent; they arrive here reflected, with OCM__BASE
    // added to the message number.
    case OCM__BASE + WM_COMMAND: {
        UINT code = HIWORD(wParam);
        if (code == EN_CHANGE) {
            if (m_bInit) OnTextChanged();
        } else if (code == EN_UPDATE) {
            ::InvalidateRect(m_hWnd, NULL, FALSE);
        }
        return 0;
    }
    case OCM__BASE + WM_CTLCOLOREDIT:
    // A read-only or disabled edit asks for its colours with the static message, so both cases are
    // needed.
    case OCM__BASE + WM_CTLCOLORSTATIC: {
        HDC hDC = reinterpret_cast<HDC>(wParam);
        ::SetBkMode(hDC, TRANSPARENT);
        if (m_pOwner) ::SetTextColor(hDC, ToColorRef(m_pOwner->GetTextColor()));
        // Created on the first request and kept for the life of the window, as this message comes
        // with every repaint.
        if (m_hBkBrush == NULL)
            m_hBkBrush = ::CreateSolidBrush(ToColorRef(m_pOwner ? m_pOwner->GetNativeEditBkColor() : 0xFFFFFFFF));
        return reinterpret_cast<LRESULT>(m_hBkBrush);
    }
    case WMU_AUTOCOMPLETE_DONE:
        OnAutoCompleteResult(lParam);
        return 0;
    case WM_DESTROY:
        // While the handle is still good: no worker outlives the window, no result stays queued.
        StopWorkers();
        break;
    default:
        break;
    }
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

void CEditWnd::OnFinalMessage(HWND) {
    StopWorkers();
    if (m_bRegistered) {
        ContextMenuObserver.RemoveReceiver(this);
        if (m_pOwner && m_pOwner->GetManager()) m_pOwner->GetManager()->RemoveNotifier(this);
        m_bRegistered = false;
    }
    if (m_pOwner != NULL) {
        // Cleared before the repaint, so the owner no longer refers to a window that is gone.
        m_pOwner->m_pWindow = NULL;
        m_pOwner->Invalidate();
    }
    // Must stay the last statement: no member may be used after it, and the object must have been
    // created with new.
    delete this;
}

}  // namespace LumoraCore
