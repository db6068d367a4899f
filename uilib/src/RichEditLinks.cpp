// CRichEditUI: what a click on a link does. Link texts come from peers, so
// nothing here runs a program or builds a command line from them.
#include "RichEditUI.h"
#include "LumoraLanguage.h"
#include "LumoraLogPrint.h"
#include "PaintManagerUI.h"
#include <shellapi.h>
#include <shlobj.h>

namespace LumoraCore {

namespace {

// Default opener, working through the Windows shell. Its ShellExecuteExW calls suppress the
// shell's error boxes and report failure as false, so the caller decides what the user is told.
class CShellLinkOpener : public ILinkOpener {
public:
    bool OpenUrl(LPCWSTR pstrUrl) override { return Execute(L"open", pstrUrl); }
    bool OpenFile(LPCWSTR pstrPath) override {
        SHELLEXECUTEINFOW sei = {};
        sei.cbSize = sizeof(sei);
        sei.fMask = SEE_MASK_FLAG_NO_UI;
        sei.lpVerb = L"open";
        sei.lpFile = pstrPath;
        sei.nShow = SW_SHOWNORMAL;
        if (::ShellExecuteExW(&sei)) return true;
        // The error is read before another call can change it. A missing file association leads on
        // to the dialog; other failures return at once.
        if (::GetLastError() != ERROR_NO_ASSOCIATION &&
            reinterpret_cast<INT_PTR>(sei.hInstApp) != SE_ERR_NOASSOC)
            return false;
        // No program for the type: the system's own open-with dialog, given the path alone.
        OPENASINFO info = {pstrPath, NULL, OAIF_ALLOW_REGISTRATION | OAIF_EXEC};
        return SUCCEEDED(::SHOpenWithDialog(NULL, &info));
    }
    bool ShowInFolder(LPCWSTR pstrPath) override {
        if (PIDLIST_ABSOLUTE pidl = ::ILCreateFromPathW(pstrPath)) {
            // With a count of 0 the pidl names the item itself: its parent folder opens with the
            // item selected.
            HRESULT hr = ::SHOpenFolderAndSelectItems(pidl, 0, NULL, 0);
            ::ILFree(pidl);
            if (SUCCEEDED(hr)) return true;
        }
        // Shells without that call (Wine's among them) still select the file through explorer.
        // The caller has refused paths with quotation marks, so the path stays one argument.
        if (::wcspbrk(pstrPath, L"\"")) return false;
        return Execute(L"open", L"explorer.exe", CStdString(L"/select,\"") + pstrPath + L"\"");
    }
    bool OpenFolder(LPCWSTR pstrFolder) override { return Execute(L"explore", pstrFolder); }

private:
    static bool Execute(LPCWSTR verb, LPCWSTR file, LPCWSTR params = NULL) {
        SHELLEXECUTEINFOW sei = {};
        sei.cbSize = sizeof(sei);
        sei.fMask = SEE_MASK_FLAG_NO_UI;
        sei.lpVerb = verb;
        sei.lpFile = file;
        sei.lpParameters = params;
        sei.nShow = SW_SHOWNORMAL;
        return ::ShellExecuteExW(&sei) != FALSE;
    }
};

CShellLinkOpener g_shellOpener;
// One opener serves all CRichEditUI objects. SetLinkOpener stores the bare pointer, so a
// replacement must outlive its use; passing NULL brings the shell opener back.
ILinkOpener* g_pOpener = &g_shellOpener;

bool StartsWithNoCase(LPCWSTR text, LPCWSTR prefix) { return _wcsnicmp(text, prefix, wcslen(prefix)) == 0; }

bool IsDriveLetter(WCHAR c) { return (c >= L'B' && c <= L'Y') || (c >= L'b' && c <= L'y'); }

// The folder of a path, without the final backslash; empty when it has none.
CStdString FolderOf(const CStdString& sPath) {
    int n = sPath.ReverseFind(L'\\');
    return n > 0 ? sPath.Left(n) : CStdString();
}

CStdString FullPath(LPCWSTR p) {
    WCHAR buf[MAX_PATH] = {};
    // Resolves . and .. parts, so IsAllowedFile compares the path that results from them. For a
    // path too long for the buffer the call returns the size needed, which fails the test below
    // and gives an empty string.
    DWORD n = ::GetFullPathNameW(p, MAX_PATH, buf, NULL);
    return n > 0 && n < MAX_PATH ? CStdString(buf) : CStdString();
}

}  // namespace

void CRichEditUI::SetLinkOpener(ILinkOpener* pOpener) { g_pOpener = pOpener ? pOpener : &g_shellOpener; }

void CRichEditUI::SetFileLinkFolders(const std::vector<CStdString>& folders) { m_aFileLinkFolders = folders; }

// Finds the path a link refers to in the 620 characters in front of it: the text inside the last
// closing quote, from the nearest matching opening quote that a drive letter and colon follow.
// Returns an empty string when there is none.
CStdString CRichEditUI::GetFilePath(LONG cp) {
    LONG from = cp > 620 ? cp - 620 : 0;
    CStdString s = ReadText(from, cp);
    SetSel(cp, cp);
    int closeCurly = s.ReverseFind(0x201D), closeAscii = s.ReverseFind(L'"');
    if (closeCurly < 0 && closeAscii < 0) return CStdString();
    bool bCurly = closeCurly > closeAscii;
    int close = bCurly ? closeCurly : closeAscii;
    WCHAR open = bCurly ? 0x201C : L'"';
    // An opening quote without a drive after it is passed over and the scan goes on to the left.
    // For D:\a.txt in ASCII quotes at the start of s, close is 9 and i reaches 0, so Mid(1, 8)
    // returns the path without its quotes.
    for (int i = close - 1; i >= 0; --i) {
        if (s[i] != open) continue;
        if (i + 2 < close && IsDriveLetter(s[i + 1]) && s[i + 2] == L':') return s.Mid(i + 1, close - i - 1);
    }
    return CStdString();
}

// True only for an existing file, or an existing folder when bFolderOnly is set, that lies within
// m_aFileLinkFolders. While that list is empty every path is refused.
bool CRichEditUI::IsAllowedFile(const CStdString& sPath, bool bFolderOnly) const {
    // Only an absolute local path, no quotation marks that could pass arguments on.
    if (sPath.GetLength() < 4 || !IsDriveLetter(sPath[0]) || sPath[1] != L':' || sPath[2] != L'\\') return false;
    if (::wcspbrk(sPath, L"\"\x201C\x201D\x2018\x2019'")) return false;
    CStdString sFull = FullPath(sPath);
    if (sFull.IsEmpty()) return false;
    DWORD attrs = ::GetFileAttributesW(sFull);
    if (attrs == INVALID_FILE_ATTRIBUTES) return false;
    if (bFolderOnly != ((attrs & FILE_ATTRIBUTE_DIRECTORY) != 0)) return false;
    for (const CStdString& f : m_aFileLinkFolders) {
        CStdString sFolder = FullPath(f);
        if (sFolder.IsEmpty()) continue;
        // The backslash ends the comparison at a folder boundary: without it D:\recv would also
        // admit D:\recv2\a.txt.
        if (sFolder[sFolder.GetLength() - 1] != L'\\') sFolder += L'\\';
        if (sFull.GetLength() > sFolder.GetLength() &&
            _wcsnicmp(sFull, sFolder, sFolder.GetLength()) == 0)
            return true;
        // Lets a listed folder itself pass: D:\recv has 7 characters, sFolder with its backslash
        // 8.
        if (bFolderOnly && sFull.GetLength() + 1 == sFolder.GetLength() &&
            _wcsnicmp(sFull, sFolder, sFull.GetLength()) == 0)
            return true;
    }
    return false;
}

void CRichEditUI::OnURLClick(ENLINK* pLink) {
    if (pLink->msg == WM_LBUTTONDOWN) {
        m_bLinkPressed = true;
        return;
    }
    // A release without an earlier press on a link is ignored, and clearing the flag makes one
    // press give one click at most.
    if (pLink->msg != WM_LBUTTONUP || !m_bLinkPressed) return;
    m_bLinkPressed = false;
    CHARRANGE cr = pLink->chrg;
    SetSel(cr);
    OnLinkText(GetSelText(), cr.cpMin);
}

// Compares the link with the translated captions first, then treats it as an address. cpMin, the
// link's start, lets GetFilePath look for the path in front of it. The number sent with
// filelinkerr tells what failed: 1 for opening a file, 2 for showing its folder, 3 for a network
// path or address.
void CRichEditUI::OnLinkText(const CStdString& sLink, LONG cpMin) {
    if (!m_pManager) return;
    if (sLink == CLumoraLanguage::TranslateKey(L"STRING_OPEN_FILE")) {
        CStdString sPath = GetFilePath(cpMin);
        if (!IsAllowedFile(sPath, false) || !g_pOpener->OpenFile(FullPath(sPath)))
            m_pManager->SendNotify(this, L"filelinkerr", 1);
        return;
    }
    if (sLink == CLumoraLanguage::TranslateKey(L"STRING_OPEN_THE_FOLDER")) {
        CStdString sPath = GetFilePath(cpMin);
        if (IsAllowedFile(sPath, false)) {
            g_pOpener->ShowInFolder(FullPath(sPath));
            return;
        }
        // A file that is gone can't be selected, so its folder is opened instead, provided the
        // folder itself is allowed.
        CStdString sFolder = FolderOf(sPath);
        if (!sFolder.IsEmpty() && IsAllowedFile(sFolder, true) && g_pOpener->OpenFolder(FullPath(sFolder))) return;
        m_pManager->SendNotify(this, L"filelinkerr", 2);
        return;
    }
    if (sLink == CLumoraLanguage::TranslateKey(L"STRING_NO_LONGER_TIP")) {
        m_pManager->SendNotify(this, L"nolongertip");
        return;
    }
    if (sLink == CLumoraLanguage::TranslateKey(L"STRING_SETTING")) {
        m_pManager->SendNotify(this, L"richsetting");
        return;
    }
    CStdString sUrl = sLink;
    sUrl.TrimLeft();
    sUrl.TrimRight();
    if (sUrl.GetLength() > 2 && sUrl[0] == L'\\' && sUrl[1] == L'\\') {
        // A network path is shown, never run.
        if (::wcspbrk(sUrl, L"\"\x201C\x201D") || !g_pOpener->ShowInFolder(sUrl))
            m_pManager->SendNotify(this, L"filelinkerr", 3);
        return;
    }
    bool bWeb = StartsWithNoCase(sUrl, L"http://") || StartsWithNoCase(sUrl, L"https://") ||
                StartsWithNoCase(sUrl, L"mailto:");
    if (!bWeb && StartsWithNoCase(sUrl, L"www.")) {
        sUrl = CStdString(L"http://") + sUrl;
        bWeb = true;
    }
    // Schemes other than http, https and mailto end here, as do addresses with a quotation mark or
    // line break inside.
    if (!bWeb || ::wcspbrk(sUrl, L"\"\r\n")) {
        CLumoraLogPrint::Log(L"[CRichEditUI::OnURLClick]link not opened: %s", sLink.GetData());
        m_pManager->SendNotify(this, L"filelinkerr", 3);
        return;
    }
    g_pOpener->OpenUrl(sUrl);
}

}  // namespace LumoraCore
