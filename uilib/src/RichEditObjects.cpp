// CRichEditUI: pictures, links and mentions embedded as OLE objects, and the
// content read back with markers in their place.
#include "RichEditUI.h"

#include <string>

#include "LumoraLogPrint.h"
#include "PaintManagerUI.h"
#include "TxtWinHost.h"
#include "IGifAnimator.h"
#include "Iatcontact.h"
#include "Ilinkole.h"
#include "PicembedIds.h"

using Picembed::IGifAnimator;
using Picembed::Ilinkole;
using Picembed::Iatcontact;

namespace LumoraCore {

namespace {

struct PicArgs {
    CTxtWinHost* host;
    LPCWSTR path;
    long user;
    long compress;
};

// flag is the hit-test setting for a link and the bBeRefered value for a mention. size is measured
// before the insertion and becomes the object's rectangle.
struct TextArgs {
    CTxtWinHost* host;
    LPCWSTR text;
    LPCWSTR id;
    long flag;
    SIZE size;
};

void LogStep(LPCWSTR step, HRESULT hr) {
    CLumoraLogPrint::Log(L"[CTxtWinHost::InsertPic]%s failed: 0x%08x", step, static_cast<unsigned>(hr));
}

// Prepares a new picture object before InsertOleObject puts it into the text. A failure code
// returned from here cancels the insertion, so each path that leaves the picture unusable has to
// return one.
HRESULT ConfigurePicture(IUnknown* pObject, IOleClientSite* pSite, void* pContext) {
    PicArgs* a = static_cast<PicArgs*>(pContext);
    IGifAnimator* pGif = NULL;
    HRESULT hr = pObject->QueryInterface(Picembed::IID_IGifAnimator, reinterpret_cast<void**>(&pGif));
    if (FAILED(hr)) return LogStep(L"QueryInterface(IGifAnimator)", hr), hr;
    pGif->SetUserId(a->user);
    pGif->SetTextServices(a->host->GetTextServices());
    pGif->SetTextHost(static_cast<ITextHost*>(a->host));
    hr = pGif->SetRichEditSite(pSite);
    // Success codes other than S_OK are turned into E_FAIL, because InsertOleObject checks only
    // FAILED and would go on to insert the object.
    if (hr != S_OK) {
        LogStep(L"SetRichEditSite", hr);
        pGif->Release();
        return FAILED(hr) ? hr : E_FAIL;
    }
    BSTR path = ::SysAllocString(a->path);
    hr = pGif->LoadFromFile(path, a->compress);
    ::SysFreeString(path);
    // A picture that did not load answers 2, which is no failure code.
    if (hr != S_OK) {
        LogStep(L"LoadFromFile", hr);
        hr = FAILED(hr) ? hr : E_FAIL;
    }
    pGif->Release();
    return hr;
}

// Links and mentions differ only in their interface and the call that sets their texts.
template <class T>
HRESULT ConfigureText(IUnknown* pObject, IOleClientSite* pSite, void* pContext, const IID& iid,
                      HRESULT (STDMETHODCALLTYPE T::*setInfo)(BSTR, BSTR, long), LPCWSTR step) {
    // setInfo points to the interface's own method for its two texts and is called on p below. iid
    // must belong to T, since the cast through void can't check it.
    TextArgs* a = static_cast<TextArgs*>(pContext);
    T* p = NULL;
    HRESULT hr = pObject->QueryInterface(iid, reinterpret_cast<void**>(&p));
    if (FAILED(hr)) return LogStep(step, hr), hr;
    p->SetTextHost(static_cast<ITextHost*>(a->host));
    hr = p->SetRichEditSite(pSite);
    if (SUCCEEDED(hr)) {
        BSTR text = ::SysAllocString(a->text), id = ::SysAllocString(a->id);
        hr = (p->*setInfo)(text, id, a->flag);
        ::SysFreeString(text);
        ::SysFreeString(id);
        if (SUCCEEDED(hr)) hr = p->SetRect(a->size.cx, a->size.cy);
    }
    if (FAILED(hr)) LogStep(step, hr);
    p->Release();
    return hr;
}

// InsertOleObject takes a plain function with three parameters, so this wrapper supplies the
// interface, the method and the log name that the template needs besides.
HRESULT ConfigureLink(IUnknown* pObject, IOleClientSite* pSite, void* pContext) {
    return ConfigureText<Ilinkole>(pObject, pSite, pContext, Picembed::IID_Ilinkole, &Ilinkole::SetLinkInfo, L"Ilinkole");
}

HRESULT ConfigureMention(IUnknown* pObject, IOleClientSite* pSite, void* pContext) {
    return ConfigureText<Iatcontact>(pObject, pSite, pContext, Picembed::IID_Iatcontact, &Iatcontact::SetContactInfo,
                                     L"Iatcontact");
}

// Takes over the BSTR and frees it, so callers must not use it again. NULL is accepted and gives
// an empty string.
CStdString BstrText(BSTR b) {
    CStdString s(b ? b : L"", b ? static_cast<int>(::SysStringLen(b)) : 0);
    ::SysFreeString(b);
    return s;
}

// Returns an added reference the caller must release, or NULL when there is no object or it lacks
// the interface.
template <class T>
T* QueryObject(IOleObject* pOle, const IID& iid) {
    T* p = NULL;
    if (pOle && FAILED(pOle->QueryInterface(iid, reinterpret_cast<void**>(&p)))) p = NULL;
    return p;
}

int AskScreenDpi(int index) {
    HDC dc = ::GetDC(NULL);
    int dpi = dc ? ::GetDeviceCaps(dc, index) : 96;
    if (dc) ::ReleaseDC(NULL, dc);
    return dpi > 0 ? dpi : 96;
}

// Asked once a process, as the text services take it (see TwipsFromPixels).
int PixelsFromHimetric(LONG v, int index) {
    static const int s_nDpiX = AskScreenDpi(LOGPIXELSX);
    static const int s_nDpiY = AskScreenDpi(LOGPIXELSY);
    // 2540 HIMETRIC units make an inch: at 96 dpi an extent of 1000 gives 1000 * 96 / 2540 = 37.8,
    // which MulDiv rounds to 38.
    return ::MulDiv(v, index == LOGPIXELSX ? s_nDpiX : s_nDpiY, 2540);
}

}  // namespace

// Creates, configures and inserts one object at the selection; returns 1 when it is in the text, 0
// otherwise. lUserValue is stored with the object and comes back as dwUser in ListObjects, where
// the content markers take it from.
int CRichEditUI::InsertOleObject(const CLSID& clsid, long lUserValue, LPCWSTR,
                                 HRESULT (*configure)(IUnknown*, IOleClientSite*, void*), void* pContext) {
    IRichEditOle* pRichOle = GetIRichEditOle();
    if (!pRichOle) return 0;
    ILockBytes* pLockBytes = NULL;
    IStorage* pStorage = NULL;
    IOleClientSite* pSite = NULL;
    IOleObject* pOle = NULL;
    int nResult = 0;
    HRESULT hr = ::CreateILockBytesOnHGlobal(NULL, TRUE, &pLockBytes);
    if (FAILED(hr)) {
        LogStep(L"CreateILockBytesOnHGlobal", hr);
        return 0;
    }
    // Runs once: each break leads to the shared releases below, which test the pointers because
    // later steps may not have been reached.
    do {
        hr = ::StgCreateDocfileOnILockBytes(pLockBytes, STGM_SHARE_EXCLUSIVE | STGM_CREATE | STGM_READWRITE, 0,
                                            &pStorage);
        if (FAILED(hr)) { LogStep(L"StgCreateDocfileOnILockBytes", hr); break; }
        hr = pRichOle->GetClientSite(&pSite);
        if (FAILED(hr) || !pSite) { LogStep(L"GetClientSite", hr); break; }
        hr = CreateOleObject(clsid, &pOle);
        if (FAILED(hr) || !pOle) { LogStep(L"CoCreateInstance", hr); break; }
        hr = ::OleRun(pOle);
        if (FAILED(hr)) { LogStep(L"OleRun", hr); break; }
        // configure logs its own failures, hence no LogStep here. It runs before GetExtent below,
        // so the size is asked of an object that already has its picture or texts.
        hr = configure(pOle, pSite, pContext);
        if (FAILED(hr)) break;
        hr = ::OleSetContainedObject(pOle, TRUE);
        if (FAILED(hr)) { LogStep(L"OleSetContainedObject", hr); break; }
        REOBJECT reo = {};
        reo.cbStruct = sizeof(reo);
        reo.cp = REO_CP_SELECTION;
        reo.clsid = clsid;
        reo.poleobj = pOle;
        reo.pstg = pStorage;
        reo.polesite = pSite;
        pOle->GetExtent(DVASPECT_CONTENT, &reo.sizel);
        reo.dvaspect = DVASPECT_CONTENT;
        reo.dwFlags = REO_BELOWBASELINE;
        reo.dwUser = static_cast<DWORD>(lUserValue);
        hr = pRichOle->InsertObject(&reo);
        if (FAILED(hr)) { LogStep(L"InsertObject", hr); break; }
        nResult = 1;
    } while (false);
    // The edit holds its own references after InsertObject, so these are dropped on success as
    // well as on failure.
    if (pOle) pOle->Release();
    if (pSite) pSite->Release();
    if (pStorage) pStorage->Release();
    pLockBytes->Release();
    // Inside a batch the repaint is only noted; EndInsertBatch does one for all insertions.
    if (nResult && m_nInsertBatch > 0) m_bBatchInvalidate = true;
    else if (nResult) Invalidate();
    return nResult;
}

// Inside a batch each class is looked up once: with twenty pictures CoGetClassObject runs for the
// first, and the other nineteen use the factory kept in m_aBatchFactories until EndInsertBatch
// releases it.
HRESULT CRichEditUI::CreateOleObject(const CLSID& clsid, IOleObject** ppOle) {
    if (m_nInsertBatch <= 0)
        return ::CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER, IID_IOleObject, reinterpret_cast<void**>(ppOle));
    IClassFactory* pFactory = NULL;
    for (auto& f : m_aBatchFactories)
        if (::IsEqualCLSID(f.first, clsid)) pFactory = f.second;
    if (!pFactory) {
        HRESULT hr = ::CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, NULL, IID_IClassFactory,
                                        reinterpret_cast<void**>(&pFactory));
        if (FAILED(hr) || !pFactory) return FAILED(hr) ? hr : E_NOINTERFACE;
        m_aBatchFactories.push_back(std::make_pair(clsid, pFactory));
    }
    return pFactory->CreateInstance(NULL, IID_IOleObject, reinterpret_cast<void**>(ppOle));
}

void CRichEditUI::BeginInsertBatch() {
    // Batches nest: only the outermost begin holds the caret, and each begin needs its own
    // EndInsertBatch.
    if (m_nInsertBatch++ == 0 && m_pTwh) m_pTwh->HoldCaret(true);
}

void CRichEditUI::EndInsertBatch() {
    // An end without a begin is ignored, and inner ends only lower the count; the outermost one
    // does the postponed work.
    if (m_nInsertBatch <= 0 || --m_nInsertBatch > 0) return;
    for (auto& f : m_aBatchFactories) f.second->Release();
    m_aBatchFactories.clear();
    if (m_pTwh) m_pTwh->HoldCaret(false);
    const bool bViewChanged = m_bBatchViewChanged;
    m_bBatchViewChanged = false;
    if (bViewChanged) SyncScrollBars();
    if (m_bBatchInvalidate || bViewChanged) Invalidate();
    m_bBatchInvalidate = false;
}

int CRichEditUI::InsertPic(LPCWSTR pstrPicPath, long lUserValue, long bCompress, bool) {
    if (!m_pTwh) return 0;
    // A NULL path is folded into the missing-file case, so one test turns away NULL, absent files
    // and folders before any COM work.
    DWORD attrs = pstrPicPath ? ::GetFileAttributesW(pstrPicPath) : INVALID_FILE_ATTRIBUTES;
    if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_DIRECTORY)) {
        CLumoraLogPrint::Log(L"[CRichEditUI::InsertPic]strPicPath don't exsit: %s", pstrPicPath ? pstrPicPath : L"");
        return 0;
    }
    PicArgs args = {m_pTwh, pstrPicPath, lUserValue, bCompress};
    return InsertOleObject(Picembed::CLSID_GifAnimator, lUserValue, L"InsertPic", ConfigurePicture, &args);
}

int CRichEditUI::AddLink(LPCWSTR pstrText, LPCWSTR pstrId, long lUserValue, long bHitTest) {
    if (!m_pTwh) return 0;
    m_bLinkHitTest = bHitTest;
    // NULL texts become empty strings. The size starts at 0 by 0 and stays so if CalcLinkTextSize
    // can't measure.
    TextArgs args = {m_pTwh, pstrText ? pstrText : L"", pstrId ? pstrId : L"", bHitTest, {0, 0}};
    CalcLinkTextSize(args.text, ObjectTextFont(), args.size);
    return InsertOleObject(Picembed::CLSID_linkole, lUserValue, L"AddLink", ConfigureLink, &args);
}

int CRichEditUI::InsertAt(LPCWSTR pstrName, LPCWSTR pstrId, long lUserValue, long bBeRefered) {
    if (!m_pTwh) return 0;
    TextArgs args = {m_pTwh, pstrName ? pstrName : L"", pstrId ? pstrId : L"", bBeRefered, {0, 0}};
    CalcAtTextSize(args.text, args.size);
    return InsertOleObject(Picembed::CLSID_atcontact, lUserValue, L"InsertAt", ConfigureMention, &args);
}

// Links and mentions draw their text in the font the edit types in: they are measured in it too, or a
// mention cut or padded its name when the chat font differed from the layout's.
LOGFONTW CRichEditUI::ObjectTextFont() const {
    LOGFONTW lf = m_lfText;
    // An m_lfText without a face name counts as not set, and the manager's font m_iFont is used
    // instead.
    if (!lf.lfFaceName[0] && m_pManager) ::GetObjectW(m_pManager->GetFont(m_iFont), sizeof(lf), &lf);
    return lf;
}

int CRichEditUI::CalcAtTextSize(LPCWSTR pstrText, SIZE& sz) {
    if (!m_pTwh || !m_pManager) return 0;
    return CalcLinkTextSize(pstrText, ObjectTextFont(), sz);
}

int CRichEditUI::CalcLinkTextSize(LPCWSTR pstrText, const LOGFONTW& lf, SIZE& sz) {
    sz.cx = sz.cy = 0;
    if (!m_pTwh || !m_pManager || !pstrText) return 0;
    // The edit takes a font's height as its characters' height, whatever its
    // sign (see SetFont): measured as a cell height, a positive one made the
    // object shorter than the text drawn in it.
    LOGFONTW em = lf;
    // A height of 20 becomes -20, which GDI reads as character height; -20 and 0 stay as they are.
    if (em.lfHeight > 0) em.lfHeight = -em.lfHeight;
    HFONT hFont = ::CreateFontIndirectW(&em);
    HDC hdc = m_pManager->GetPaintDC();
    // The previous font goes back into the paint DC before hFont is deleted, because a font must
    // not be deleted while it is selected.
    HGDIOBJ old = ::SelectObject(hdc, hFont);
    ::GetTextExtentPoint32W(hdc, pstrText, static_cast<int>(wcslen(pstrText)), &sz);
    ::SelectObject(hdc, old);
    ::DeleteObject(hFont);
    return 1;
}

// Each pOle in the list carries a reference, so the caller must hand the list to ReleaseObjects.
// Objects the edit fails to return are left out.
std::vector<CRichEditUI::ObjectInfo> CRichEditUI::ListObjects() const {
    std::vector<ObjectInfo> objs;
    IRichEditOle* pRichOle = GetIRichEditOle();
    if (!pRichOle) return objs;
    LONG n = pRichOle->GetObjectCount();
    for (LONG i = 0; i < n; ++i) {
        REOBJECT reo = {};
        reo.cbStruct = sizeof(reo);
        if (FAILED(pRichOle->GetObject(i, &reo, REO_GETOBJ_ALL_INTERFACES))) continue;
        ObjectInfo o = {reo.cp, reo.clsid, reo.dwUser, reo.poleobj};
        // The edit adds a reference to each interface it returns; the object's is passed on in the
        // list, the other two end here.
        if (reo.pstg) reo.pstg->Release();
        if (reo.polesite) reo.polesite->Release();
        objs.push_back(o);
    }
    return objs;
}

void CRichEditUI::ReleaseObjects(std::vector<ObjectInfo>& objs) {
    for (ObjectInfo& o : objs)
        if (o.pOle) o.pOle->Release();
    objs.clear();
}

// Turns a text range into a string, with mark writing the replacement for each object. An object
// takes up one character of the text, so the walk goes through characters and objects side by
// side; this needs ListObjects to return them in ascending cp.
CStdString CRichEditUI::WalkContent(LONG cpMin, LONG cpMax,
                                    const std::function<void(const ObjectInfo&, CStdString&)>& mark) {
    std::vector<ObjectInfo> objs = ListObjects();
    const CStdString sText = ReadText(cpMin, cpMax);
    // Built in one growing buffer: appending to the string a character at a
    // time measured and copied all of it each time.
    const LPCWSTR pText = sText.GetData();
    const int nLength = sText.GetLength();
    std::wstring out;
    out.reserve(static_cast<size_t>(nLength) + objs.size() * 16 + 1);
    size_t next = 0;
    for (int i = 0; i < nLength; ++i) {
        // Objects carry positions in the whole text, while i counts from cpMin: with cpMin 10, an
        // object at cp 12 matches i = 2. Objects in front of the range are stepped over.
        LONG cp = cpMin + i;
        while (next < objs.size() && objs[next].cp < cp) ++next;
        if (next < objs.size() && objs[next].cp == cp) {
            CStdString sMark;
            mark(objs[next++], sMark);
            out.append(sMark.GetData(), static_cast<size_t>(sMark.GetLength()));
            continue;
        }
        WCHAR ch = pText[i];
        // A lone CR and a CR LF pair both come out as one CR LF; the pair's LF is skipped so it
        // isn't written twice. An object character with no listed object is dropped.
        if (ch == L'\r') {
            out += L"\r\n";
            if (i + 1 < nLength && pText[i + 1] == L'\n') ++i;
        } else if (ch != 0xFFFC) {
            out += ch;
        }
    }
    ReleaseObjects(objs);
    return CStdString(out.c_str(), static_cast<int>(out.size()));
}

// Pictures give their file path and user value, mentions $$ with their id and user value, other
// objects the user value alone. A mention with id 42 and user value 7 yields $$42,7 inside the
// marker.
CStdString CRichEditUI::GetContent() {
    return WalkContent(0, GetTextLength(GTL_DEFAULT), [](const ObjectInfo& o, CStdString& sOut) {
        CStdString sMark;
        if (IsEqualCLSID(o.clsid, Picembed::CLSID_GifAnimator)) {
            IGifAnimator* p = QueryObject<IGifAnimator>(o.pOle, Picembed::IID_IGifAnimator);
            BSTR b = NULL;
            if (p) p->GetFilePath(&b);
            // The temporary from BstrText lives until the end of the statement, so its data stays
            // valid during Format. Without the interface b is NULL and the path comes out empty.
            sMark.Format(L"<\\%s,%d>", BstrText(b).GetData(), static_cast<int>(o.dwUser));
            if (p) p->Release();
        } else if (IsEqualCLSID(o.clsid, Picembed::CLSID_atcontact)) {
            Iatcontact* p = QueryObject<Iatcontact>(o.pOle, Picembed::IID_Iatcontact);
            BSTR b = NULL;
            if (p) p->GetId(&b);
            sMark.Format(L"<\\$$%s,%d>", BstrText(b).GetData(), static_cast<int>(o.dwUser));
            if (p) p->Release();
        } else {
            sMark.Format(L"<\\%d>", static_cast<int>(o.dwUser));
        }
        sOut += sMark;
    });
}

// Shorter markers than GetContent's: mentions give the bare id, everything else its user value.
// Picture values are also added to aPicUserValues in text order; the array isn't emptied first.
CStdString CRichEditUI::GetContentText(CStdValArray& aPicUserValues) {
    return WalkContent(0, GetTextLength(GTL_DEFAULT), [&aPicUserValues](const ObjectInfo& o, CStdString& sOut) {
        CStdString sMark;
        if (IsEqualCLSID(o.clsid, Picembed::CLSID_atcontact)) {
            Iatcontact* p = QueryObject<Iatcontact>(o.pOle, Picembed::IID_Iatcontact);
            BSTR b = NULL;
            if (p) p->GetId(&b);
            sMark.Format(L"<\\%s>", BstrText(b).GetData());
            if (p) p->Release();
        } else {
            sMark.Format(L"<\\%d>", static_cast<int>(o.dwUser));
            if (IsEqualCLSID(o.clsid, Picembed::CLSID_GifAnimator)) {
                int32_t v = static_cast<int32_t>(o.dwUser);
                aPicUserValues.Add(&v);
            }
        }
        sOut += sMark;
    });
}

CStdString CRichEditUI::BuildPureText(LONG cpMin, LONG cpMax) {
    return WalkContent(cpMin, cpMax, [](const ObjectInfo& o, CStdString& sOut) {
        // Mentions are replaced by their name; pictures, links and other objects leave nothing
        // behind.
        if (!IsEqualCLSID(o.clsid, Picembed::CLSID_atcontact)) return;
        Iatcontact* p = QueryObject<Iatcontact>(o.pOle, Picembed::IID_Iatcontact);
        BSTR b = NULL;
        if (p) p->GetName(&b);
        sOut += BstrText(b);
        if (p) p->Release();
    });
}

CStdString CRichEditUI::GetPureText() { return BuildPureText(0, GetTextLength(GTL_DEFAULT)); }

CStdString CRichEditUI::GetSelPureText() {
    CHARRANGE cr = {0, 0};
    GetSel(cr);
    return BuildPureText(cr.cpMin, cr.cpMax);
}

RECT CRichEditUI::ObjectRect(const ObjectInfo& o) const {
    RECT rc = {0, 0, 0, 0};
    // Wine's client site gives the objects no window context; place them from the text.
    POINT pt = PosFromChar(static_cast<UINT>(o.cp));
    SIZEL ext = {0, 0};
    // The extent is in HIMETRIC. Without an object it stays 0 by 0, and PtInRect finds no point in
    // such an empty rectangle.
    if (o.pOle) o.pOle->GetExtent(DVASPECT_CONTENT, &ext);
    rc.left = pt.x;
    rc.top = pt.y;
    rc.right = pt.x + PixelsFromHimetric(ext.cx, LOGPIXELSX);
    rc.bottom = pt.y + PixelsFromHimetric(ext.cy, LOGPIXELSY);
    return rc;
}

// Returns the first picture under pt, or NULL. The reference comes from QueryObject, so it
// outlives the release of the list and the caller must release it. prc is written only on a hit.
IGifAnimator* CRichEditUI::PictureAt(POINT pt, RECT* prc) const {
    std::vector<ObjectInfo> objs = ListObjects();
    IGifAnimator* found = NULL;
    for (ObjectInfo& o : objs) {
        if (!IsEqualCLSID(o.clsid, Picembed::CLSID_GifAnimator)) continue;
        RECT rc = ObjectRect(o);
        if (!::PtInRect(&rc, pt)) continue;
        found = QueryObject<IGifAnimator>(o.pOle, Picembed::IID_IGifAnimator);
        if (found) {
            if (prc) *prc = rc;
            break;
        }
    }
    ReleaseObjects(objs);
    return found;
}

// Same ownership as PictureAt: the caller releases the link it gets.
Ilinkole* CRichEditUI::LinkAt(POINT pt) const {
    std::vector<ObjectInfo> objs = ListObjects();
    Ilinkole* found = NULL;
    for (ObjectInfo& o : objs) {
        if (!IsEqualCLSID(o.clsid, Picembed::CLSID_linkole)) continue;
        RECT rc = ObjectRect(o);
        if (::PtInRect(&rc, pt) && (found = QueryObject<Ilinkole>(o.pOle, Picembed::IID_Ilinkole)) != NULL) break;
    }
    ReleaseObjects(objs);
    return found;
}

void CRichEditUI::SetLastImage(IGifAnimator* p, const RECT& rc) {
    // AddRef comes before Release so that setting the same picture again can't drop its last
    // reference in between.
    if (p) p->AddRef();
    if (m_pLastImage) m_pLastImage->Release();
    m_pLastImage = p;
    m_rcLastImage = p ? rc : RECT{0, 0, 0, 0};
}

void CRichEditUI::SetLastLink(Ilinkole* p) {
    if (p) p->AddRef();
    if (m_pLastLink) m_pLastLink->Release();
    m_pLastLink = p;
}

// A borrowed pointer, unlike PictureAt's: no reference is added for the caller, and the control
// gives up its own at the next SetLastImage.
IGifAnimator* CRichEditUI::GetLastImageOle() const { return m_pLastImage; }
RECT CRichEditUI::GetLastImageOleRect() const { return m_rcLastImage; }
Ilinkole* CRichEditUI::GetLinkOle() const { return m_pLastLink; }

// Measures each mention's name again in the current text font and resizes the object to fit; links
// keep their size. A mention that can't be measured keeps its old rectangle.
void CRichEditUI::UpdateAtRect() {
    std::vector<ObjectInfo> objs = ListObjects();
    for (ObjectInfo& o : objs) {
        if (!IsEqualCLSID(o.clsid, Picembed::CLSID_atcontact)) continue;
        Iatcontact* p = QueryObject<Iatcontact>(o.pOle, Picembed::IID_Iatcontact);
        if (!p) continue;
        BSTR b = NULL;
        p->GetName(&b);
        SIZE sz = {0, 0};
        if (CalcAtTextSize(BstrText(b), sz)) p->SetRect(sz.cx, sz.cy);
        p->Release();
    }
    ReleaseObjects(objs);
    Invalidate();
}

}  // namespace LumoraCore
