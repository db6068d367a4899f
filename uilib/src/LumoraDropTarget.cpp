/*
 * Receives OLE drags for one window and passes them on as window messages. Register ties the
 * object to the window and Revoke undoes that, while RegisterFormat names the one clipboard format
 * accepted. DragEnter decides whether the data fits, and DragOver and Drop follow that decision
 * through m_bAllowDrop. The messages are sent synchronously, so the pointers they carry hold only
 * until the handler returns.
 */
#include "LumoraDropTarget.h"
#include "LumoraLogPrint.h"

namespace LumoraCore {

CLumoraDropTarget::CLumoraDropTarget()
    : m_lRef(1), m_hWnd(NULL), m_bAllowDrop(false), m_bOleInit(false), m_bLocked(false) {
    // Zero stands for no format: QueryDataObject refuses everything until RegisterFormat is
    // called.
    m_fmt.cfFormat = 0;
    m_fmt.ptd = NULL;
    m_fmt.dwAspect = DVASPECT_CONTENT;
    m_fmt.lindex = -1;
    m_fmt.tymed = TYMED_HGLOBAL;
}

CLumoraDropTarget::~CLumoraDropTarget() { Revoke(); }

bool CLumoraDropTarget::Register(HWND hWnd) {
    if (m_hWnd) Revoke();
    // OLE stays initialised while the window takes drops; COM objects of the
    // thread live on, so nothing here may uninitialise it.
    HRESULT hr = ::OleInitialize(NULL);
    // S_FALSE, meaning OLE was already initialised on this thread, also counts as success and
    // needs its own OleUninitialize.
    m_bOleInit = SUCCEEDED(hr);
    // The external lock holds a reference until Revoke drops it, so releasing the creator's
    // reference alone does not destroy a registered target.
    if (FAILED(::CoLockObjectExternal(this, TRUE, FALSE))) {
        if (m_bOleInit) ::OleUninitialize();
        m_bOleInit = false;
        return false;
    }
    m_bLocked = true;
    hr = ::RegisterDragDrop(hWnd, this);
    if (hr == E_OUTOFMEMORY) CLumoraLogPrint::Log(L"[CLumoraDropTarget::Register]RegisterDragDrop out of memory");
    m_hWnd = hWnd;
    return true;
}

void CLumoraDropTarget::Revoke() {
    // Undoes Register in reverse order, since OLE must still be initialised while the window is
    // revoked and the lock is dropped. Calling it twice is harmless, as the handle and both flags
    // are reset.
    if (m_hWnd) ::RevokeDragDrop(m_hWnd);
    m_hWnd = NULL;
    if (m_bLocked) {
        // Cleared before the unlock, so a nested call to Revoke does not unlock a second time.
        m_bLocked = false;
        ::CoLockObjectExternal(this, FALSE, TRUE);
    }
    if (m_bOleInit) {
        m_bOleInit = false;
        ::OleUninitialize();
    }
}

void CLumoraDropTarget::RegisterFormat(CLIPFORMAT cfFormat) { m_fmt.cfFormat = cfFormat; }

// Holds until the next DragEnter, which sets the flag again from the data on offer.
void CLumoraDropTarget::AllowDragDrop(bool bAllow) { m_bAllowDrop = bAllow; }

bool CLumoraDropTarget::QueryDataObject(IDataObject* pDataObject) {
    return pDataObject && m_fmt.cfFormat && pDataObject->QueryGetData(&m_fmt) == S_OK;
}

// Picks one effect out of those the source allows. With copy and move allowed (1 | 2 = 3), a plain
// drag gives copy (1) and Shift gives move (2); Ctrl wins when both keys are down.
DWORD CLumoraDropTarget::DropEffect(DWORD grfKeyState, POINTL, DWORD dwAllowed) {
    // A move deletes the source (the shell removes dragged files), so it has to be asked for.
    if ((grfKeyState & MK_CONTROL) && (dwAllowed & DROPEFFECT_COPY)) return DROPEFFECT_COPY;
    if ((grfKeyState & MK_SHIFT) && (dwAllowed & DROPEFFECT_MOVE)) return DROPEFFECT_MOVE;
    if (dwAllowed & DROPEFFECT_COPY) return DROPEFFECT_COPY;
    if (dwAllowed & DROPEFFECT_MOVE) return DROPEFFECT_MOVE;
    return DROPEFFECT_NONE;
}

HRESULT CLumoraDropTarget::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
        *ppv = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
}

ULONG CLumoraDropTarget::AddRef() { return InterlockedIncrement(&m_lRef); }

ULONG CLumoraDropTarget::Release() {
    LONG n = InterlockedDecrement(&m_lRef);
    if (n == 0) delete this;
    return n;
}

HRESULT CLumoraDropTarget::DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) {
    if (!pdwEffect) return E_INVALIDARG;
    // The effect is worked out before the window is told, so the handler can overwrite it through
    // lParam.
    m_bAllowDrop = QueryDataObject(pDataObj);
    *pdwEffect = m_bAllowDrop ? DropEffect(grfKeyState, pt, *pdwEffect) : DROPEFFECT_NONE;
    if (m_hWnd) {
        ::SetFocus(m_hWnd);
        ::SendMessageW(m_hWnd, WM_LUMORA_DRAGENTER, reinterpret_cast<WPARAM>(pDataObj),
                       reinterpret_cast<LPARAM>(pdwEffect));
    }
    return S_OK;
}

HRESULT CLumoraDropTarget::DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) {
    if (!pdwEffect) return E_INVALIDARG;
    *pdwEffect = m_bAllowDrop ? DropEffect(grfKeyState, pt, *pdwEffect) : DROPEFFECT_NONE;
    if (m_hWnd)
        ::SendMessageW(m_hWnd, WM_LUMORA_DRAGOVER, reinterpret_cast<WPARAM>(&pt), reinterpret_cast<LPARAM>(pdwEffect));
    return S_OK;
}

HRESULT CLumoraDropTarget::DragLeave() {
    // OLE passes no position on leaving, so the cursor is asked for it.
    POINT pt = {0, 0};
    ::GetCursorPos(&pt);
    if (m_hWnd) ::SendMessageW(m_hWnd, WM_LUMORA_DRAGLEAVE, reinterpret_cast<WPARAM>(&pt), 0);
    return S_OK;
}

HRESULT CLumoraDropTarget::Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) {
    if (!pdwEffect) return E_INVALIDARG;
    if (!m_bAllowDrop || !pDataObj) {
        *pdwEffect = DROPEFFECT_NONE;
        // A refused drop is still a handled call; the source learns of the refusal from the
        // effect.
        return S_OK;
    }
    *pdwEffect = DropEffect(grfKeyState, pt, *pdwEffect);
    STGMEDIUM medium = {};
    FORMATETC fmt = m_fmt;
    if (pDataObj->GetData(&fmt, &medium) != S_OK) {
        *pdwEffect = DROPEFFECT_NONE;
        return S_OK;
    }
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
        void* p = ::GlobalLock(medium.hGlobal);
        // The window gets the locked memory itself and must copy what it wants to keep. GlobalSize
        // may exceed the size first requested, so the data needs its own end mark or length.
        if (p && m_hWnd) {
            ::SendMessageW(m_hWnd, WM_LUMORA_DROP, reinterpret_cast<WPARAM>(p),
                           static_cast<LPARAM>(::GlobalSize(medium.hGlobal)));
            ::SendMessageW(m_hWnd, WM_LBUTTONUP, 0, 0);
        }
        if (p) ::GlobalUnlock(medium.hGlobal);
    }
    ::ReleaseStgMedium(&medium);
    return S_OK;
}

}  // namespace LumoraCore
