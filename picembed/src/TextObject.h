// Links and mentions: a text drawn in the host's font in a size the host sets.
#pragma once
#include "EmbedObject.h"

namespace Picembed {

template <class Iface, const IID* piid>
class CTextObject : public CEmbedObjectT<Iface, piid> {
    typedef CEmbedObjectT<Iface, piid> Base;

public:
    explicit CTextObject(const CLSID& clsid) : Base(clsid) {}

    HRESULT STDMETHODCALLTYPE SetRichEditSite(IOleClientSite* lpClientSite) override {
        HRESULT hr = this->SetSite(lpClientSite, E_FAIL);
        return hr == E_NOINTERFACE ? S_OK : hr;
    }
    HRESULT STDMETHODCALLTYPE GetObjectRect(RECT* lpRect) override { return this->GetRect(lpRect); }
    HRESULT STDMETHODCALLTYPE GetName(BSTR* lpName) override { return this->CopyText(m_name, lpName); }
    HRESULT STDMETHODCALLTYPE GetId(BSTR* lpId) override { return this->CopyText(m_id, lpId); }
    HRESULT STDMETHODCALLTYPE SetTextHost(IUnknown* pTextHost) override {
        this->m_pTextHost = reinterpret_cast<ITextHost*>(pTextHost);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetRect(long w, long h) override {
        this->SetPixelSize(w, h);
        return S_OK;
    }

protected:
    void SetInfo(BSTR name, BSTR id, long flag) {
        m_name.assign(name ? name : L"", name ? ::SysStringLen(name) : 0);
        m_id.assign(id ? id : L"", id ? ::SysStringLen(id) : 0);
        m_flag = flag;
        this->FireViewChange();
    }
    void DrawText(HDC hdc, const RECT& rc, COLORREF color, bool bUnderline) {
        HFONT font = this->CreateHostFont(bUnderline);
        HGDIOBJ old = ::SelectObject(hdc, font);
        ::SetBkMode(hdc, TRANSPARENT);
        ::SetTextColor(hdc, color);
        RECT r = rc;
        ::DrawTextW(hdc, m_name.c_str(), static_cast<int>(m_name.size()), &r,
                    DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        ::SelectObject(hdc, old);
        ::DeleteObject(font);
    }

    std::wstring m_name;
    std::wstring m_id;
    long m_flag = 0;
};

}  // namespace Picembed
