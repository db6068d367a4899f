#pragma once
#include "Iatcontact.h"
#include "TextObject.h"

namespace Picembed {

// A mention of a conference member; one that names the reader stands out.
class CAtContact : public CTextObject<Iatcontact, &IID_Iatcontact> {
public:
    CAtContact();
    HRESULT STDMETHODCALLTYPE SetContactInfo(BSTR name, BSTR id, long bBeRefered) override;

protected:
    void DrawContent(HDC hdc, const RECT& rc) override;
};

}  // namespace Picembed
