#pragma once
#include "LumoraDefs.h"
#include <ole2.h>

namespace LumoraCore {

// The source side of a library drag: Escape cancels, releasing the left button
// drops, and either way the source window sees its button come up.
class LUMORA_API CLumoraDropSource : public IDropSource {
public:
    CLumoraDropSource();
    virtual ~CLumoraDropSource();
    void SetSourceHwnd(HWND hWnd);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) override;
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD dwEffect) override;

private:
    LONG m_lRef;
    HWND m_hSourceWnd;
};

// Runs the system drag loop over a copy of the data, offering copy only.
LUMORA_API HRESULT DoDragDropProc(CLIPFORMAT cfFormat, const void* pData, SIZE_T nSize, HWND hSourceWnd);

}  // namespace LumoraCore
