/*
 * Runs a copy-only drag of one block of data and tells OLE when to end it. DoDragDropProc builds
 * the source and the data object, then DoDragDrop calls back into QueryContinueDrag and
 * GiveFeedback until the drag is dropped or cancelled. The calling thread must have OLE
 * initialised beforehand.
 */
#include "LumoraDropSource.h"
#include "LumoraDataObject.h"

namespace LumoraCore {

CLumoraDropSource::CLumoraDropSource() : m_lRef(1), m_hSourceWnd(NULL) {}
CLumoraDropSource::~CLumoraDropSource() {}

void CLumoraDropSource::SetSourceHwnd(HWND hWnd) { m_hSourceWnd = hWnd; }

HRESULT CLumoraDropSource::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropSource)) {
        *ppv = static_cast<IDropSource*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
}

ULONG CLumoraDropSource::AddRef() { return InterlockedIncrement(&m_lRef); }

ULONG CLumoraDropSource::Release() {
    LONG n = InterlockedDecrement(&m_lRef);
    if (n == 0) delete this;
    return n;
}

// Escape is tested first, so it cancels even when the button is already up. A drag held with
// another button lacks MK_LBUTTON and drops at the first call.
HRESULT CLumoraDropSource::QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) {
    // The loop holds the mouse, so the source never sees the release itself.
    if (fEscapePressed) {
        if (m_hSourceWnd) ::SendMessageW(m_hSourceWnd, WM_LBUTTONUP, 0, 0);
        return DRAGDROP_S_CANCEL;
    }
    if (!(grfKeyState & MK_LBUTTON)) {
        if (m_hSourceWnd) ::SendMessageW(m_hSourceWnd, WM_LBUTTONUP, 0, 0);
        return DRAGDROP_S_DROP;
    }
    return S_OK;
}

HRESULT CLumoraDropSource::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }

HRESULT DoDragDropProc(CLIPFORMAT cfFormat, const void* pData, SIZE_T nSize, HWND hSourceWnd) {
    CLumoraDropSource* pSource = new CLumoraDropSource;
    pSource->SetSourceHwnd(hSourceWnd);
    CLumoraDataObject* pData_ = new CLumoraDataObject(pSource);
    HRESULT hr = E_OUTOFMEMORY;
    if (pData_->SetGlobalData(cfFormat, pData, nSize)) {
        DWORD effect = DROPEFFECT_NONE;
        // Returns once the drag is over. DRAGDROP_S_DROP and DRAGDROP_S_CANCEL both pass
        // SUCCEEDED, so a caller must compare the exact code.
        hr = ::DoDragDrop(pData_, pSource, DROPEFFECT_COPY, &effect);
    }
    // These give up the references from construction; an object that OLE still holds lives on
    // until its own release.
    pData_->Release();
    pSource->Release();
    return hr;
}

}  // namespace LumoraCore
