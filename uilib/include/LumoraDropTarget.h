#pragma once
#include "LumoraDefs.h"
#include <ole2.h>

namespace LumoraCore {

// Messages sent to a drop target's window.
enum {
    WM_LUMORA_DRAGENTER = 3000,  // wParam IDataObject*, lParam DWORD* effect
    WM_LUMORA_DRAGOVER = 3001,   // wParam POINTL* (screen), lParam DWORD* effect
    WM_LUMORA_DROP = 3002,       // wParam the dropped bytes (valid during the call), lParam their size
    WM_LUMORA_DRAGLEAVE = 3004   // wParam POINT* cursor, lParam 0
};

// Accepts drags that carry one registered clipboard format and hands the
// dropped bytes to its window.
class LUMORA_API CLumoraDropTarget : public IDropTarget {
public:
    CLumoraDropTarget();
    virtual ~CLumoraDropTarget();

    bool Register(HWND hWnd);
    void Revoke();
    void RegisterFormat(CLIPFORMAT cfFormat);
    void AllowDragDrop(bool bAllow);
    bool QueryDataObject(IDataObject* pDataObject);
    // Copy unless Shift asks for a move; move only when copy is not offered.
    DWORD DropEffect(DWORD grfKeyState, POINTL pt, DWORD dwAllowed);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;

protected:
    LONG m_lRef;
    HWND m_hWnd;
    bool m_bAllowDrop;
    FORMATETC m_fmt;
    bool m_bOleInit;
    bool m_bLocked;
};

}  // namespace LumoraCore
