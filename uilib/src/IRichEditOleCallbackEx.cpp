/*
 * Serves a rich edit control as its OLE callback: it supplies memory-based storage for embedded
 * objects, accepts insertions and pasted data, and tells a listener when an object is deleted.
 * Lifetime follows COM reference counting, while the listener is a plain pointer that is not owned
 * and must stay valid as long as callbacks can arrive.
 */
#include "IRichEditOleCallbackEx.h"

namespace LumoraCore {

// The count starts at 1 for the creator, who has to call Release once.
IRichEditOleCallbackEx::IRichEditOleCallbackEx(IRichEditOleDeleteListener* pListener)
    : m_lRef(1), m_pListener(pListener) {}

IRichEditOleCallbackEx::~IRichEditOleCallbackEx() {}

HRESULT IRichEditOleCallbackEx::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IRichEditOleCallback)) {
        *ppv = static_cast<IRichEditOleCallback*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
}

ULONG IRichEditOleCallbackEx::AddRef() { return InterlockedIncrement(&m_lRef); }

ULONG IRichEditOleCallbackEx::Release() {
    LONG n = InterlockedDecrement(&m_lRef);
    if (n == 0) delete this;
    // n is a local copy, because m_lRef may no longer exist after the delete.
    return n;
}

HRESULT IRichEditOleCallbackEx::GetNewStorage(LPSTORAGE* lplpstg) {
    if (!lplpstg) return E_INVALIDARG;
    *lplpstg = NULL;
    ILockBytes* pLockBytes = NULL;
    // NULL lets the function allocate the memory, and TRUE frees it with the last reference to the
    // lock bytes.
    HRESULT hr = ::CreateILockBytesOnHGlobal(NULL, TRUE, &pLockBytes);
    if (FAILED(hr)) return hr;
    hr = ::StgCreateDocfileOnILockBytes(pLockBytes, STGM_SHARE_EXCLUSIVE | STGM_CREATE | STGM_READWRITE, 0, lplpstg);
    // The new storage holds its own reference, so only ours ends here. If creating the storage
    // failed, this call frees the memory.
    pLockBytes->Release();
    return hr;
}

HRESULT IRichEditOleCallbackEx::GetInPlaceContext(LPOLEINPLACEFRAME*, LPOLEINPLACEUIWINDOW*, LPOLEINPLACEFRAMEINFO) {
    return S_OK;
}
HRESULT IRichEditOleCallbackEx::ShowContainerUI(BOOL) { return S_OK; }
HRESULT IRichEditOleCallbackEx::QueryInsertObject(LPCLSID, LPSTORAGE, LONG) { return S_OK; }

HRESULT IRichEditOleCallbackEx::DeleteObject(LPOLEOBJECT lpoleobj) {
    // The listener is called before Close, while the object has not yet been shut down.
    // OLECLOSE_NOSAVE then drops unsaved changes without asking.
    if (m_pListener) m_pListener->OnOleObjectDeleted(lpoleobj);
    if (lpoleobj) lpoleobj->Close(OLECLOSE_NOSAVE);
    return S_OK;
}

HRESULT IRichEditOleCallbackEx::QueryAcceptData(LPDATAOBJECT, CLIPFORMAT*, DWORD, BOOL, HGLOBAL) { return S_OK; }
HRESULT IRichEditOleCallbackEx::ContextSensitiveHelp(BOOL) { return S_OK; }
// E_NOTIMPL leaves it to the rich edit control to build the clipboard object itself.
HRESULT IRichEditOleCallbackEx::GetClipboardData(CHARRANGE*, DWORD, LPDATAOBJECT*) { return E_NOTIMPL; }
HRESULT IRichEditOleCallbackEx::GetDragDropEffect(BOOL, DWORD, LPDWORD) { return S_OK; }
HRESULT IRichEditOleCallbackEx::GetContextMenu(WORD, LPOLEOBJECT, CHARRANGE*, HMENU*) { return S_OK; }

}  // namespace LumoraCore
