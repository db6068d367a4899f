#pragma once
#include "Ilinkole.h"
#include "TextObject.h"

namespace Picembed {

// A link drawn as underlined text; the host reports clicks on it.
class CLinkOle : public CTextObject<Ilinkole, &IID_Ilinkole> {
public:
    CLinkOle();
    HRESULT STDMETHODCALLTYPE SetLinkInfo(BSTR name, BSTR id, long bSetFont) override;

protected:
    void DrawContent(HDC hdc, const RECT& rc) override;
};

}  // namespace Picembed
