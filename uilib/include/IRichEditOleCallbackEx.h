/*
 * Serves as the COM object a rich edit control calls when it needs storage for an embedded object,
 * asks about an insertion or drops an object. Deletions are passed on to one listener, which lets
 * the program release what it keeps for that object. Lifetime follows COM reference counting,
 * while the listener stands outside it.
 */
#pragma once
#include "LumoraDefs.h"
#include <ole2.h>
#include <richedit.h>
#include <richole.h>

namespace LumoraCore {

// Told when the rich edit drops one of its embedded objects.
class IRichEditOleDeleteListener {
public:
    // Receives a borrowed pointer; call AddRef on the object to keep it beyond this call.
    virtual void OnOleObjectDeleted(LPOLEOBJECT pOleObject) = 0;
};

// The rich edit's OLE callback: storages on global memory for new objects,
// no context menu, every insertion and data accepted.
class LUMORA_API IRichEditOleCallbackEx : public IRichEditOleCallback {
public:
    explicit IRichEditOleCallbackEx(IRichEditOleDeleteListener* pListener = NULL);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    // The rich edit holds a reference of its own, so the callback can outlive the code that
    // created it.
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetNewStorage(LPSTORAGE* lplpstg) override;
    HRESULT STDMETHODCALLTYPE GetInPlaceContext(LPOLEINPLACEFRAME* lplpFrame, LPOLEINPLACEUIWINDOW* lplpDoc,
                                                LPOLEINPLACEFRAMEINFO lpFrameInfo) override;
    HRESULT STDMETHODCALLTYPE ShowContainerUI(BOOL fShow) override;
    HRESULT STDMETHODCALLTYPE QueryInsertObject(LPCLSID lpclsid, LPSTORAGE lpstg, LONG cp) override;
    HRESULT STDMETHODCALLTYPE DeleteObject(LPOLEOBJECT lpoleobj) override;
    HRESULT STDMETHODCALLTYPE QueryAcceptData(LPDATAOBJECT lpdataobj, CLIPFORMAT* lpcfFormat, DWORD reco,
                                              BOOL fReally, HGLOBAL hMetaPict) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL fEnterMode) override;
    HRESULT STDMETHODCALLTYPE GetClipboardData(CHARRANGE* lpchrg, DWORD reco, LPDATAOBJECT* lplpdataobj) override;
    HRESULT STDMETHODCALLTYPE GetDragDropEffect(BOOL fDrag, DWORD grfKeyState, LPDWORD pdwEffect) override;
    HRESULT STDMETHODCALLTYPE GetContextMenu(WORD seltype, LPOLEOBJECT lpoleobj, CHARRANGE* lpchrg,
                                             HMENU* lphmenu) override;
    // Virtual, so deleting through this class also runs the destructor of a class derived from it.
    virtual ~IRichEditOleCallbackEx();

    void SetListener(IRichEditOleDeleteListener* pListener) { m_pListener = pListener; }

private:
    LONG m_lRef;
    // A plain pointer without a reference count: replace it through SetListener before the
    // listener is destroyed if the rich edit may still call back.
    IRichEditOleDeleteListener* m_pListener;
};

}  // namespace LumoraCore
