/*
 * Turns a rich edit's selection into clipboard formats and puts clipboard HTML back into the edit.
 * On a copy, SelectedObjects and SelectionText give the objects and the characters on one scale of
 * positions, and the two builders walk both side by side, so each object must count as exactly one
 * character. A paste runs from the reader's items through merged pieces to a bulk insertion, with
 * piece by piece insertion as the second choice. m_bPasting stays true until just before the last
 * change to the edit. Web pictures still on their way sit in m_setFetches until their message
 * reaches MessageHandler.
 */
#include "chat/RichEditUINotify.h"

#include <imm.h>
#include <richole.h>

#include <algorithm>
#include <cstring>

#include "CorvaneString.h"
#include "IGifAnimator.h"
#include "Iatcontact.h"
#include "Ilinkole.h"
#include "PicembedIds.h"
#include "RichEditUI.h"
#include "chat/HtmlClipboard.h"
#include "chat/WebPictureFetch.h"
#include "chatdlg/ChatDlg.h"
#include "chatdlg/ChatMsgFields.h"
#include "system/ImageHelpers.h"

using LumoraCore::CRichEditUI;

namespace {

// HTML folds a run of blanks into one, so every blank goes out as a non-breaking one. Only CR
// makes a line break, because SelectionText leaves a paragraph end as a single CR.
void AppendEscaped(std::wstring& out, const wchar_t* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        switch (p[i])
        {
        case L'\r': out += L"<br>"; break;
        case L' ': out += L"&nbsp;"; break;
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        case L'"': out += L"&quot;"; break;
        case L'\'': out += L"&#39;"; break;
        default: out += p[i]; break;
        }
    }
}

// The selection's characters, one for every character position.
std::wstring SelectionText(CRichEditUI* pEdit, LONG cpMin, LONG cpMax)
{
    // The text is copied into s within this statement, before the temporary that GetTextRange
    // returns is gone.
    std::wstring s = pEdit->GetTextRange(cpMin, cpMax).GetData();
    // A host that reports paragraph ends as CR LF keeps one character per position.
    if (static_cast<LONG>(s.size()) != cpMax - cpMin)
    {
        std::wstring t;
        // Drops the LF of each CR LF pair and keeps a lone LF. Four characters a, CR, LF, b read
        // from three positions become a, CR, b, and an index into the string is again an offset
        // from cpMin.
        for (size_t i = 0; i < s.size(); ++i)
            if (!(s[i] == L'\n' && i > 0 && s[i - 1] == L'\r'))
                t += s[i];
        s.swap(t);
    }
    return s;
}

// A pointer returned here carries its own reference, which the caller must release. A null object
// and a refused interface both give null.
template <typename T>
T* Query(IOleObject* pOle, const IID& iid)
{
    T* p = nullptr;
    if (!pOle || FAILED(pOle->QueryInterface(iid, reinterpret_cast<void**>(&p))))
        return nullptr;
    return p;
}

// Takes ownership of the string and frees it, so the caller must not use b afterwards. The length
// comes from SysStringLen, which keeps embedded NULs; null gives an empty string.
std::wstring TakeBstr(BSTR b)
{
    std::wstring s = b ? std::wstring(b, SysStringLen(b)) : std::wstring();
    if (b)
        SysFreeString(b);
    return s;
}

// A movable block holding the bytes and a terminating NUL, handed to the clipboard.
bool SetClipboardBytes(UINT uFormat, const char* p, size_t n)
{
    // One byte more than n, for the NUL written below; the callers pass lengths without it.
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, n + 1);
    if (!h)
        return false;
    char* pDst = static_cast<char*>(::GlobalLock(h));
    if (!pDst)
    {
        ::GlobalFree(h);
        return false;
    }
    memcpy(pDst, p, n);
    pDst[n] = 0;
    ::GlobalUnlock(h);
    // Once SetClipboardData succeeds the system owns the block, and freeing it here would pull it
    // from under the clipboard. Only a failure leaves it ours to free. The clipboard must already
    // be open.
    if (!::SetClipboardData(uFormat, h))
    {
        ::GlobalFree(h);
        return false;
    }
    return true;
}

std::wstring TrimWhite(const std::wstring& s)
{
    size_t a = 0;
    size_t b = s.size();
    while (a < b && iswspace(s[a]))
        ++a;
    // The b > a test ends the loop for a string of nothing but white space, which then comes out
    // empty.
    while (b > a && iswspace(s[b - 1]))
        --b;
    return s.substr(a, b - a);
}

}  // namespace

// Registering a name that is already known returns the same id, so programs that use the same name
// share the format. Zero means the registration failed; PasteHtml tests for that.
CRichEditUINotify::CRichEditUINotify(HWND hOwner, CRichEditUI* pEdit)
    : m_hOwner(hOwner),
      m_pEdit(pEdit),
      m_bPasting(false),
      m_uHtmlFormat(::RegisterClipboardFormatW(L"HTML Format")),
      m_uXmlFormat(::RegisterClipboardFormatW(L"QQ_Unicode_RichEdit_Format"))
{
}

CRichEditUINotify::~CRichEditUINotify()
{
    // Whatever is still in the set has not been reported back yet, so it is given to Abandon and
    // not deleted here. Finished fetches left the set in MessageHandler.
    for (CWebPictureFetch* p : m_setFetches)
        CWebPictureFetch::Abandon(p);
}

// Only posts the request. The clipboard is written when the message comes round to MessageHandler,
// from the selection as it stands at that moment.
void CRichEditUINotify::Copy()
{
    if (!m_pEdit)
        return;
    if (!::ImmIsIME(::GetKeyboardLayout(0)))
        ::ImmSimulateHotKey(m_hOwner, IME_CHOTKEY_IME_NONIME_TOGGLE);
    ::PostMessageW(m_hOwner, WM_RICHEDIT_COPY, reinterpret_cast<WPARAM>(m_pEdit), 0);
}

LRESULT CRichEditUINotify::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    if (uMsg == WM_WEB_PICTURE_FETCHED)
    {
        // The owner window serves several edits: each takes only its own fetches.
        CWebPictureFetch* pMine = reinterpret_cast<CWebPictureFetch*>(lParam);
        // The pointer is only compared here, not followed, so a fetch of another edit does no
        // harm. Leaving the set first also keeps the destructor from abandoning a fetch that is
        // dealt with below. bHandled stays as it was when the fetch is not ours.
        if (!m_setFetches.erase(pMine))
            return 0;
        bHandled = true;
        if (CWebPictureFetch* p = CWebPictureFetch::TakeFinished(lParam))
        {
            PlaceFetchedPicture(*p);
            delete p;
        }
        return 0;
    }
    if (uMsg == WM_RICHEDIT_COPY)
    {
        if (m_pEdit && reinterpret_cast<CRichEditUI*>(wParam) == m_pEdit)
        {
            CopySelection();
            bHandled = true;
        }
        return 0;
    }
    return CNotifyUIImpl::MessageHandler(uMsg, wParam, lParam, bHandled);
}

// Gives the selection in ascending order and the objects inside it. Each returned object holds a
// reference, so every caller must end with ReleaseObjects. The builders count on the objects
// coming in order of position.
std::vector<CRichEditUINotify::TObject> CRichEditUINotify::SelectedObjects(LONG& cpMin, LONG& cpMax) const
{
    std::vector<TObject> vec;
    cpMin = cpMax = 0;
    if (!m_pEdit)
        return vec;
    m_pEdit->GetSel(cpMin, cpMax);
    if (cpMax < cpMin)
        std::swap(cpMin, cpMax);
    IRichEditOle* pOle = m_pEdit->GetIRichEditOle();
    if (!pOle)
        return vec;
    const LONG n = pOle->GetObjectCount();
    for (LONG i = 0; i < n; ++i)
    {
        REOBJECT reo = {};
        reo.cbStruct = sizeof(reo);
        if (FAILED(pOle->GetObject(i, &reo, REO_GETOBJ_ALL_INTERFACES)))
            continue;
        // GetObject adds a reference to each interface it returns. The storage and the site are
        // not used, so they go back at once; the object itself is kept only when it lies in the
        // selection.
        if (reo.pstg)
            reo.pstg->Release();
        if (reo.polesite)
            reo.polesite->Release();
        // cpMax is exclusive: a selection from 10 to 15 takes an object at 14 but not one at 15.
        if (reo.cp >= cpMin && reo.cp < cpMax)
            vec.push_back(TObject{reo.cp, reo.clsid, reo.dwUser, reo.poleobj});
        else if (reo.poleobj)
            reo.poleobj->Release();
    }
    return vec;
}

void CRichEditUINotify::ReleaseObjects(std::vector<TObject>& vec)
{
    for (TObject& o : vec)
        if (o.pOle)
            o.pOle->Release();
    vec.clear();
}

// Empty when the object does not offer the animator interface or its call fails, so callers need
// no check of the class first.
std::wstring CRichEditUINotify::ObjectPath(const TObject& o)
{
    Picembed::IGifAnimator* p = Query<Picembed::IGifAnimator>(o.pOle, Picembed::IID_IGifAnimator);
    if (!p)
        return std::wstring();
    BSTR b = nullptr;
    const HRESULT hr = p->GetFilePath(&b);
    p->Release();
    return SUCCEEDED(hr) ? TakeBstr(b) : std::wstring();
}

std::wstring CRichEditUINotify::ObjectName(const TObject& o)
{
    BSTR b = nullptr;
    // Stays a failure when the interface is missing, so that case ends in an empty name just like
    // a failed GetName.
    HRESULT hr = E_FAIL;
    if (IsEqualCLSID(o.clsid, Picembed::CLSID_linkole))
    {
        if (Picembed::Ilinkole* p = Query<Picembed::Ilinkole>(o.pOle, Picembed::IID_Ilinkole))
        {
            hr = p->GetName(&b);
            p->Release();
        }
    }
    else if (Picembed::Iatcontact* p = Query<Picembed::Iatcontact>(o.pOle, Picembed::IID_Iatcontact))
    {
        hr = p->GetName(&b);
        p->Release();
    }
    return SUCCEEDED(hr) ? TakeBstr(b) : std::wstring();
}

std::wstring CRichEditUINotify::BuildHtmlFragment() const
{
    LONG cpMin = 0;
    LONG cpMax = 0;
    std::vector<TObject> objs = SelectedObjects(cpMin, cpMax);
    const std::wstring text = m_pEdit ? SelectionText(m_pEdit, cpMin, cpMax) : std::wstring();
    std::wstring out;
    // The longest replacement in AppendEscaped is six characters, so the text part never outgrows
    // this; the 300 for each object is an allowance.
    out.reserve(text.size() * 6 + objs.size() * 300);
    size_t nPos = 0;
    for (const TObject& o : objs)
    {
        // Turns the object's position into an index into text. With cpMin 10 and an object at 12,
        // nAt is 2: characters 0 and 1 go out, then the object, and the text resumes at 3.
        const size_t nAt = static_cast<size_t>(o.cp - cpMin);
        // Without this stop, an object beyond the end of a text that came out shorter than the
        // selection would make AppendEscaped read past it.
        if (nAt > text.size())
            break;
        AppendEscaped(out, text.data() + nPos, nAt - nPos);
        if (IsEqualCLSID(o.clsid, Picembed::CLSID_GifAnimator))
        {
            const std::wstring path = ObjectPath(o);
            if (!path.empty())
                out += L"<IMG src=\"file:///" + path + L"\" faceid=" + std::to_wstring(static_cast<int>(o.dwUser)) +
                       L">";
        }
        else if (IsEqualCLSID(o.clsid, Picembed::CLSID_linkole) || IsEqualCLSID(o.clsid, Picembed::CLSID_atcontact))
        {
            // Escaped like the text: a name never turns into markup of its own.
            const std::wstring name = ObjectName(o);
            AppendEscaped(out, name.data(), name.size());
        }
        else
            out += L"<\\" + std::to_wstring(static_cast<int>(o.dwUser)) + L">";
        // Steps over the one character that stands for the object in the text, so it is not
        // written as text as well.
        nPos = nAt + 1;
    }
    // An object at the very end puts nPos past the text, and the unsigned difference would wrap
    // round without this test.
    if (nPos < text.size())
        AppendEscaped(out, text.data() + nPos, text.size() - nPos);
    ReleaseObjects(objs);
    return out;
}

// The offsets in the header count bytes, so the fragment must already be UTF-8. 161 and 197 add up
// the fixed text around it, the marker included; changing any literal below means changing them
// too. Their gap of 36 is the length of the closing text from the EndFragment comment to the end.
std::string CRichEditUINotify::WrapHtmlFragment(const std::string& strFragmentUtf8)
{
    const int n = static_cast<int>(strFragmentUtf8.size());
    char szHeader[128];
    // Eight digits for each number keep the header at 97 bytes whatever the fragment's size, which
    // lets the offsets be worked out before the text is put together.
    snprintf(szHeader, sizeof(szHeader),
             "Version:0.9\r\nStartHTML:%08d\r\nEndHTML:%08d\r\nStartFragment:%08d\r\nEndFragment:%08d\r\n",
             CHtmlClipboard::OWN_START_HTML, 197 + n, CHtmlClipboard::OWN_START_FRAGMENT, 161 + n);
    std::string out = szHeader;
    out += CHtmlClipboard::OwnMarker();
    out += "<html><body>\r\n<!--StartFragment --><DIV>\r\n";
    out += strFragmentUtf8;
    out += "\r\n</DIV><!--EndFragment-->\r\n</body>\r\n</html>";
    return out;
}

std::string CRichEditUINotify::BuildHtmlFormat() const { return WrapHtmlFragment(ToUtf8(BuildHtmlFragment())); }

std::wstring CRichEditUINotify::BuildRichEditXml() const
{
    LONG cpMin = 0;
    LONG cpMax = 0;
    std::vector<TObject> objs = SelectedObjects(cpMin, cpMax);
    const std::wstring text = m_pEdit ? SelectionText(m_pEdit, cpMin, cpMax) : std::wstring();
    // An empty run writes no element, so two neighbouring objects have nothing between them. CR is
    // widened to CR LF here, undoing the one character form that the positions need.
    auto textElement = [](std::wstring& out, const wchar_t* p, size_t n) {
        if (n == 0)
            return;
        out += L"<EditElement type=\"0\"><![CDATA[";
        for (size_t i = 0; i < n; ++i)
            out += p[i] == L'\r' ? std::wstring(L"\r\n") : std::wstring(1, p[i]);
        out += L"]]></EditElement>";
    };
    std::wstring out = L"<QQRichEditFormat><Info version=\"1001\" ></Info>";
    size_t nPos = 0;
    for (const TObject& o : objs)
    {
        const size_t nAt = static_cast<size_t>(o.cp - cpMin);
        if (nAt > text.size())
            break;
        textElement(out, text.data() + nPos, nAt - nPos);
        if (IsEqualCLSID(o.clsid, Picembed::CLSID_GifAnimator))
            out += L"<EditElement type=\"1\" filepath=\"" + ObjectPath(o) + L"\"></EditElement>";
        else if (IsEqualCLSID(o.clsid, Picembed::CLSID_linkole))
        {
            const std::wstring name = ObjectName(o);
            textElement(out, name.data(), name.size());
        }
        nPos = nAt + 1;
    }
    if (nPos < text.size())
        textElement(out, text.data() + nPos, text.size() - nPos);
    out += L"</QQRichEditFormat>";
    ReleaseObjects(objs);
    return out;
}

// Without objects the edit's own copy does the work. Otherwise the formats are written one after
// another, and the first failure stops the rest while those already set stay.
void CRichEditUINotify::CopySelection()
{
    if (!m_pEdit)
        return;
    LONG cpMin = 0;
    LONG cpMax = 0;
    std::vector<TObject> objs = SelectedObjects(cpMin, cpMax);
    if (objs.empty())
    {
        m_pEdit->Copy();
        return;
    }
    std::wstring strFirstPic;
    for (const TObject& o : objs)
        if (IsEqualCLSID(o.clsid, Picembed::CLSID_GifAnimator))
        {
            strFirstPic = ObjectPath(o);
            break;
        }
    ReleaseObjects(objs);
    // Everything that reads the edit is built before the clipboard is opened, so it is held open
    // only for the writing and is not emptied before there is something to put in.
    const std::wstring text = SelectionText(m_pEdit, cpMin, cpMax);
    const std::string html = BuildHtmlFormat();
    const std::string xml = ToUtf8(BuildRichEditXml());

    if (!::OpenClipboard(nullptr))
        return;
    if (!::EmptyClipboard())
    {
        ::CloseClipboard();
        return;
    }
    bool bOk = true;
    const std::wstring trimmed = TrimWhite(text);
    // A selection with nothing but white space gets no plain text, but bOk stays true and the
    // richer formats still go out.
    if (!trimmed.empty())
    {
        // The first call only measures. As the length is passed in, the count holds no NUL;
        // SetClipboardBytes adds it.
        const int n = WideCharToMultiByte(CP_ACP, 0, trimmed.data(), static_cast<int>(trimmed.size()), nullptr, 0,
                                          nullptr, nullptr);
        std::string narrow(static_cast<size_t>(n > 0 ? n : 0), '\0');
        if (n > 0)
            WideCharToMultiByte(CP_ACP, 0, trimmed.data(), static_cast<int>(trimmed.size()), &narrow[0], n, nullptr,
                                nullptr);
        bOk = SetClipboardBytes(CF_TEXT, narrow.data(), narrow.size());
    }
    if (bOk)
        bOk = SetClipboardBytes(m_uHtmlFormat, html.data(), html.size());
    if (bOk)
        bOk = SetClipboardBytes(m_uXmlFormat, xml.data(), xml.size());
    if (bOk && !strFirstPic.empty())
    {
        // As with the memory blocks, the clipboard owns the bitmap once it is accepted, so it is
        // deleted only on refusal. A picture that does not load just leaves this format out.
        if (HBITMAP hBmp = LoadImageAsBitmap(strFirstPic.c_str()))
            if (!::SetClipboardData(CF_BITMAP, hBmp))
                ::DeleteObject(hBmp);
    }
    ::CloseClipboard();
}

// Returns false without touching the edit when no HTML is on the clipboard, so the caller can try
// something else.
bool CRichEditUINotify::PasteHtml()
{
    if (!m_uHtmlFormat || !::IsClipboardFormatAvailable(m_uHtmlFormat))
        return false;
    return ReadHtmlClipboard();
}

// True means the clipboard could be parsed, not that anything went in.
bool CRichEditUINotify::ReadHtmlClipboard()
{
    if (!m_pEdit)
        return false;
    CHtmlClipboard reader(m_uHtmlFormat);
    if (!reader.Parse())
        return false;
    const std::vector<THtmlItem> items = reader.GetItems();
    const CUIString strUrl = FromUtf8(reader.GetSourceUrl()).c_str();
    bool bLastFailed = false;
    // A browser's single picture comes with its bitmap: used when the picture cannot be fetched.
    m_strPasteFallback.Empty();
    if (items.size() == 1 && items[0].nKind == HTML_ITEM_PICTURE && ::IsClipboardFormatAvailable(CF_BITMAP))
        SaveClipboardBitmap(m_strPasteFallback);
    InsertHtmlItems(items, strUrl, &bLastFailed);
    // A path still here was not taken over during the insertion. It either replaces the picture
    // that failed, or its file is deleted, as nothing else would refer to it.
    if (!m_strPasteFallback.IsEmpty())
    {
        if (bLastFailed)
            InsertPicture(m_strPasteFallback, CChatDlg::NextPicNumber(), true);
        else
            ::DeleteFileW(m_strPasteFallback);
        m_strPasteFallback.Empty();
    }
    return true;
}

// Needs an edit: the insertion steps use m_pEdit without a test. *pbLastFailed tells of the last
// picture only and is not written when there is none, so the caller sets it beforehand.
void CRichEditUINotify::InsertHtmlItems(const std::vector<THtmlItem>& vecItems, const CUIString& strSourceUrl,
                                        bool* pbLastFailed)
{
    // Runs of text go in at once: a long copy is mostly text between its line breaks.
    std::vector<THtmlItem> vecMerged;
    vecMerged.reserve(vecItems.size());
    for (const THtmlItem& item : vecItems)
    {
        // Items text, text, picture, text become three pieces. An item of any other kind puts
        // nothing in but still parts the runs on its two sides.
        if (item.nKind == HTML_ITEM_TEXT && !vecMerged.empty() && vecMerged.back().nKind == HTML_ITEM_TEXT)
            vecMerged.back().strText += item.strText;
        else
            vecMerged.push_back(item);
    }
    m_bPasting = true;
    // Emptied before and after the pictures are prepared, so that a file's answer is reused within
    // one paste but not carried into the next, when the file may have changed.
    m_mapPasteChecked.clear();
    std::vector<TPastePiece> vecPieces;
    vecPieces.reserve(vecMerged.size());
    for (const THtmlItem& item : vecMerged)
    {
        if (item.nKind == HTML_ITEM_TEXT)
            vecPieces.push_back(TPastePiece{false, item.strText, TPastedPicture()});
        else if (item.nKind == HTML_ITEM_PICTURE)
        {
            bool bFailed = false;
            TPastePiece piece = {true, std::wstring(), TPastedPicture()};
            if (PrepareHtmlPicture(item.strText.c_str(), strSourceUrl, item.nFaceId, bFailed, piece.picture))
                vecPieces.push_back(piece);
            if (pbLastFailed)
                *pbLastFailed = bFailed;
        }
    }
    m_mapPasteChecked.clear();
    // False means that no piece is in the edit, so inserting them one by one cannot double
    // anything.
    if (!InsertPiecesAtOnce(vecPieces))
        InsertPiecesOneByOne(vecPieces);
    m_bPasting = false;
}

void CRichEditUINotify::InsertPiecesOneByOne(const std::vector<TPastePiece>& vecPieces)
{
    m_bPasting = true;
    for (size_t i = 0; i < vecPieces.size(); ++i)
    {
        // The flag drops before the last piece goes in, so code asking IsPasting while that change
        // is reported sees the paste as finished.
        if (i + 1 == vecPieces.size())
            m_bPasting = false;
        const TPastePiece& piece = vecPieces[i];
        if (piece.bPicture)
            InsertPicture(piece.picture.strPath, piece.picture.nUserValue, piece.picture.bFlag);
        else
            m_pEdit->ReplaceSel(piece.strText.c_str(), false);
    }
    m_bPasting = false;
}

// Every insertion makes the rich edit lay its paragraph out again and report
// its view: a copy of a full display went in as a hundred texts and a hundred
// pictures, each on its own. The text goes in at once instead, a blank holding
// each picture's place, and each picture then replaces its blank. Line breaks
// are made one character first, so that every character is one position of
// the edit; when the edit took another length (its limit cut the text), the
// text is taken out again and the pieces go in one by one.
bool CRichEditUINotify::InsertPiecesAtOnce(const std::vector<TPastePiece>& vecPieces)
{
    std::wstring strAll;
    std::vector<std::pair<LONG, const TPastedPicture*>> vecPictures;
    for (const TPastePiece& piece : vecPieces)
    {
        if (piece.bPicture)
        {
            // Points into vecPieces, which stays unchanged for the whole call. The offset is the
            // length so far, which is the place of the blank added next.
            vecPictures.push_back(std::make_pair(static_cast<LONG>(strAll.size()), &piece.picture));
            strAll += L' ';
            continue;
        }
        const std::wstring& s = piece.strText;
        for (size_t i = 0; i < s.size(); ++i)
        {
            // Skips the CR of a pair, and the LF then becomes a CR. A lone LF ends up the same
            // way, so each kind of break takes one position.
            if (s[i] == L'\r' && i + 1 < s.size() && s[i + 1] == L'\n')
                ++i;
            strAll += s[i] == L'\n' ? L'\r' : s[i];
        }
    }
    // Text alone is one piece already.
    if (vecPictures.empty())
        return false;
    LONG nStart = 0, nEnd = 0;
    m_pEdit->GetSel(nStart, nEnd);
    nStart = std::min(nStart, nEnd);
    // The edit's change notices wait for the last change too: each came to nothing while the paste ran.
    const DWORD dwEvents = m_pEdit->GetEventMask();
    m_pEdit->SetEventMask(dwEvents & ~ENM_CHANGE);
    m_pEdit->ReplaceSel(strAll.c_str(), false);
    LONG nCaret = 0;
    // After ReplaceSel the caret stands behind the new text, so nEnd minus nStart is the length
    // the edit really took. Ten characters put in at 5 must give 15.
    m_pEdit->GetSel(nCaret, nEnd);
    if (nEnd - nStart != static_cast<LONG>(strAll.size()))
    {
        // The event mask is put back on this way out too; otherwise the edit would go on without
        // change notices.
        m_pEdit->SetSel(nStart, nEnd);
        m_pEdit->ReplaceSel(L"", false);
        m_pEdit->SetEventMask(dwEvents);
        return false;
    }
    LONG nGone = 0;
    for (size_t i = 0; i < vecPictures.size(); ++i)
    {
        // The paste's one step is taken with its last change.
        if (i + 1 == vecPictures.size())
        {
            m_bPasting = false;
            m_pEdit->SetEventMask(dwEvents);
        }
        // A picture takes the one position of its blank, so later offsets hold; a failed one
        // removes its blank and moves the rest down by one. With nStart 5 and blanks at 2 and 6,
        // the first is at 7, and the second at 11, or at 10 when the first failed.
        const LONG cp = nStart + vecPictures[i].first - nGone;
        const TPastedPicture& picture = *vecPictures[i].second;
        m_pEdit->SetSel(cp, cp + 1);
        if (!m_pEdit->InsertPic(picture.strPath, picture.nUserValue, 1, picture.bFlag))
        {
            // The blank is still selected after the failed insertion, so this deletes it and
            // leaves no stray space.
            m_pEdit->ReplaceSel(L"", false);
            ++nGone;
        }
    }
    const LONG nAfter = nStart + static_cast<LONG>(strAll.size()) - nGone;
    m_pEdit->SetSel(nAfter, nAfter);
    m_pEdit->ScrollCaret();
    return true;
}
