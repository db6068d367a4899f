/*
 * Stores a mention's name, id and flag and paints the name centred in its bounds. The flag given
 * to SetContactInfo later picks the colours in DrawContent, which sets them on the DC and leaves
 * restoring them to its caller.
 */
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
        // A mention of the local user is a chip over the whole bounds.
        const COLORREF chip = RGB(55, 151, 203);
        HBRUSH brush = ::CreateSolidBrush(chip);
        ::FillRect(hdc, &rc, brush);
        ::DeleteObject(brush);
        ::SetBkColor(hdc, chip);
        ::SetBkMode(hdc, OPAQUE);
        ::SetTextColor(hdc, RGB(255, 255, 255));
    } else {
        ::SetTextColor(hdc, RGB(28, 131, 187));
    }
    // DrawTextW takes a writable rectangle, so it gets a copy. DT_NOPREFIX keeps an ampersand in a
    // name from becoming an underline.
    RECT r = rc;
    ::DrawTextW(hdc, m_name.c_str(), static_cast<int>(m_name.size()), &r,
                DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
}

}  // namespace Picembed
