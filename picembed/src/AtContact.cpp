#include "AtContact.h"
#include "PicembedIds.h"

namespace Picembed {

CAtContact::CAtContact() : CTextObject(CLSID_atcontact) {}

HRESULT CAtContact::SetContactInfo(BSTR name, BSTR id, long bBeRefered) {
    SetInfo(name, id, bBeRefered);
    return S_OK;
}

void CAtContact::DrawContent(HDC hdc, const RECT& rc) {
    if (m_flag) {
        HBRUSH brush = ::CreateSolidBrush(RGB(255, 236, 179));
        ::FillRect(hdc, &rc, brush);
        ::DeleteObject(brush);
    }
    DrawText(hdc, rc, m_flag ? RGB(204, 51, 0) : RGB(0, 102, 204), false);
}

}  // namespace Picembed
