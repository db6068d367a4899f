#include "LinkOle.h"
#include "PicembedIds.h"

namespace Picembed {

CLinkOle::CLinkOle() : CTextObject(CLSID_linkole) {}

HRESULT CLinkOle::SetLinkInfo(BSTR name, BSTR id, long bSetFont) {
    SetInfo(name, id, bSetFont);
    return S_OK;
}

void CLinkOle::DrawContent(HDC hdc, const RECT& rc) { DrawText(hdc, rc, RGB(0, 102, 204), true); }

}  // namespace Picembed
