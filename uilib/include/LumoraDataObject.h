/*
 * Carries the data of a drag to the window it is dropped on, through OLE's IDataObject.
 * SetGlobalData stores a block under its clipboard format, and a receiver asks for that format
 * with QueryGetData and GetData. Formats and media are held in two parallel vectors, and the
 * object's lifetime follows COM reference counting.
 */
#pragma once
#include "LumoraDefs.h"
#include <ole2.h>
#include <vector>

namespace LumoraCore {

class CLumoraDropSource;

// The data of a drag started by the library: copies of global-memory blocks by format.
class LUMORA_API CLumoraDataObject : public IDataObject {
public:
    explicit CLumoraDataObject(CLumoraDropSource* pDropSource = NULL);
    virtual ~CLumoraDataObject();

    // nSize is in bytes. GlobalAlloc may round a block up, so GlobalSize can report more than was
    // stored; data of varying length should carry its own size.
    bool SetGlobalData(CLIPFORMAT cfFormat, const void* pData, SIZE_T nSize);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* pformatetc, STGMEDIUM* pmedium) override;
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* pformatetc) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* pIn, FORMATETC* pOut) override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease) override;
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenum) override;
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override;
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override;
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override;

private:
    int Find(const FORMATETC* p) const;

    LONG m_lRef;
    CLumoraDropSource* m_pDropSource;
    // Entry i here describes entry i of m_media, so both must grow and shrink together for an
    // index from Find to fit either.
    std::vector<FORMATETC> m_formats;
    std::vector<STGMEDIUM> m_media;
};

}  // namespace LumoraCore
