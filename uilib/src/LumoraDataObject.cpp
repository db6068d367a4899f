/*
 * Keeps data in global memory blocks and hands it to OLE by clipboard format. Formats and blocks
 * sit in two vectors that share one index, so a change to one needs the same change to the other.
 * SetGlobalData fills a block and passes it to SetData, Find turns a request into the index, and
 * GetData gives back a copy. A new object starts with one reference, which belongs to its creator.
 */
#include "LumoraDataObject.h"
#include "LumoraDropSource.h"
#include <shlobj.h>
#include <string.h>

namespace LumoraCore {

CLumoraDataObject::CLumoraDataObject(CLumoraDropSource* pDropSource) : m_lRef(1), m_pDropSource(pDropSource) {}

CLumoraDataObject::~CLumoraDataObject() {
    // GetData hands out duplicates, so the stored blocks have no other owner and are freed here.
    for (STGMEDIUM& m : m_media) ::ReleaseStgMedium(&m);
}

bool CLumoraDataObject::SetGlobalData(CLIPFORMAT cfFormat, const void* pData, SIZE_T nSize) {
    // A movable block of size zero has no memory behind it, so at least one byte is requested.
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, nSize ? nSize : 1);
    if (!h) return false;
    void* p = ::GlobalLock(h);
    if (pData && nSize) memcpy(p, pData, nSize);
    ::GlobalUnlock(h);
    FORMATETC fmt = {cfFormat, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = h;
    // TRUE hands the block over on success. SetData can fail only before it stores the block, so
    // freeing it below cannot free it twice.
    if (FAILED(SetData(&fmt, &medium, TRUE))) {
        ::GlobalFree(h);
        return false;
    }
    return true;
}

// tymed is a bit mask and one shared bit is enough: a request for TYMED_HGLOBAL | TYMED_ISTREAM (1
// | 4 = 5) matches a stored 1. lindex and ptd are not compared.
int CLumoraDataObject::Find(const FORMATETC* p) const {
    for (size_t i = 0; i < m_formats.size(); ++i)
        if (m_formats[i].cfFormat == p->cfFormat && (m_formats[i].tymed & p->tymed) &&
            m_formats[i].dwAspect == p->dwAspect)
            return static_cast<int>(i);
    return -1;
}

HRESULT CLumoraDataObject::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
        *ppv = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
}

ULONG CLumoraDataObject::AddRef() { return InterlockedIncrement(&m_lRef); }

ULONG CLumoraDataObject::Release() {
    // The count is kept in a local because the members are gone after delete this.
    LONG n = InterlockedDecrement(&m_lRef);
    if (n == 0) delete this;
    return n;
}

HRESULT CLumoraDataObject::GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) {
    if (!pformatetcIn || !pmedium) return E_INVALIDARG;
    int i = Find(pformatetcIn);
    if (i < 0) return DV_E_FORMATETC;
    pmedium->tymed = m_media[i].tymed;
    pmedium->pUnkForRelease = NULL;
    // With pUnkForRelease null, the receiver owns this copy and frees it with ReleaseStgMedium.
    pmedium->hGlobal = static_cast<HGLOBAL>(::OleDuplicateData(m_media[i].hGlobal, m_formats[i].cfFormat, 0));
    return pmedium->hGlobal ? S_OK : E_OUTOFMEMORY;
}

HRESULT CLumoraDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }

HRESULT CLumoraDataObject::QueryGetData(FORMATETC* pformatetc) {
    if (!pformatetc) return E_INVALIDARG;
    return Find(pformatetc) >= 0 ? S_OK : DV_E_FORMATETC;
}

HRESULT CLumoraDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* pOut) {
    if (pOut) pOut->ptd = NULL;
    return E_NOTIMPL;
}

HRESULT CLumoraDataObject::SetData(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease) {
    if (!pformatetc || !pmedium) return E_INVALIDARG;
    if (pmedium->tymed != TYMED_HGLOBAL) return DV_E_TYMED;
    STGMEDIUM stored = {};
    stored.tymed = TYMED_HGLOBAL;
    if (fRelease) {
        stored.hGlobal = pmedium->hGlobal;
    } else {
        // Copying before the old block is released leaves the earlier entry intact when memory
        // runs out.
        stored.hGlobal = static_cast<HGLOBAL>(::OleDuplicateData(pmedium->hGlobal, pformatetc->cfFormat, 0));
        if (!stored.hGlobal) return E_OUTOFMEMORY;
    }
    int i = Find(pformatetc);
    if (i >= 0) {
        ::ReleaseStgMedium(&m_media[i]);
        m_media[i] = stored;
    } else {
        m_formats.push_back(*pformatetc);
        m_media.push_back(stored);
    }
    return S_OK;
}

HRESULT CLumoraDataObject::EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenum) {
    if (!ppenum) return E_INVALIDARG;
    *ppenum = NULL;
    if (dwDirection != DATADIR_GET) return E_NOTIMPL;
    return ::SHCreateStdEnumFmtEtc(static_cast<UINT>(m_formats.size()), m_formats.data(), ppenum);
}

HRESULT CLumoraDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT CLumoraDataObject::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT CLumoraDataObject::EnumDAdvise(IEnumSTATDATA**) { return OLE_E_ADVISENOTSUPPORTED; }

}  // namespace LumoraCore
