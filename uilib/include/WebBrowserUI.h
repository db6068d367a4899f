/*
 * Declares a layout control that is at once the host of a web browser and the receiver of its
 * events. The browser reaches it through several COM interfaces: IDispatch brings events in,
 * IDocHostUIHandler asks how the document should be hosted, and the service, command and download
 * interfaces take further requests. CWebBrowserEventHandler mirrors most of those calls as virtual
 * functions with harmless defaults, so a window overrides just what it cares about. Home page,
 * automatic navigation and handler are plain settings stored by inline setters, which start
 * nothing by themselves.
 */
#pragma once
#include <ole2.h>
#include <exdisp.h>
#include <mshtmhst.h>
#include <docobj.h>
#include <servprov.h>
#include <downloadmgr.h>
#include "ActiveXUI.h"
#include "ITranslateAccelerator.h"

namespace LumoraCore {

// What a window may do with a browser's events and document-host calls; each
// operation's default is the control's answer when no handler is set.
class LUMORA_API CWebBrowserEventHandler {
public:
    // Virtual, so a handler can be deleted through a pointer to this base.
    virtual ~CWebBrowserEventHandler() {}
    // The arguments are references to the event's own pointers, so an override can write through
    // them, for instance to the cancel flag that comes last. The empty default leaves them as they
    // came.
    virtual void BeforeNavigate2(IDispatch*, VARIANT*&, VARIANT*&, VARIANT*&, VARIANT*&, VARIANT*&, VARIANT_BOOL*&) {}
    virtual void NavigateError(IDispatch*, VARIANT*&, VARIANT*&, VARIANT*&, VARIANT_BOOL*&) {}
    virtual void NavigateComplete2(IDispatch*, VARIANT*&) {}
    virtual void ProgressChange(LONG, LONG) {}  // not called by the control
    // The first two arguments are outputs of the event: the object for the new window and the
    // cancel flag. The default writes neither.
    virtual void NewWindow3(IDispatch**, VARIANT_BOOL*&, DWORD, BSTR, BSTR) {}
    virtual void CommandStateChange(long, bool) {}
    // As a document host's answer, S_FALSE means that no menu was shown here, which leaves the
    // browser free to show its own. An override that displays a menu returns S_OK.
    virtual HRESULT ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) { return S_FALSE; }
    virtual HRESULT GetHostInfo(DOCHOSTUIINFO*) { return E_NOTIMPL; }
    // S_OK, not E_NOTIMPL as for GetHostInfo: the default claims the request as dealt with while
    // doing nothing.
    virtual HRESULT ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                           IOleInPlaceUIWindow*) { return S_OK; }
    virtual HRESULT HideUI() { return S_OK; }
    virtual HRESULT UpdateUI() { return S_OK; }
    virtual HRESULT EnableModeless(BOOL) { return E_NOTIMPL; }
    virtual HRESULT OnDocWindowActivate(BOOL) { return E_NOTIMPL; }
    virtual HRESULT OnFrameWindowActivate(BOOL) { return E_NOTIMPL; }
    virtual HRESULT ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return E_NOTIMPL; }
    // S_FALSE marks the key as not handled, so the browser goes on to process it itself.
    virtual HRESULT TranslateAccelerator(LPMSG, const GUID*, DWORD) { return S_FALSE; }
    virtual HRESULT GetOptionKeyPath(LPOLESTR*, DWORD) { return E_NOTIMPL; }
    virtual HRESULT GetDropTarget(IDropTarget*, IDropTarget**) { return S_FALSE; }
    virtual HRESULT GetExternal(IDispatch**) { return S_FALSE; }
    // The output is cleared before the failure code is returned, so a caller that looks at the
    // pointer anyway finds NULL and not leftover data. The input URL stays in force.
    virtual HRESULT TranslateUrl(DWORD, OLECHAR*, OLECHAR** ppchURLOut) {
        if (ppchURLOut) *ppchURLOut = NULL;
        return E_NOTIMPL;
    }
    // Same contract as TranslateUrl: a NULL output together with E_NOTIMPL means that no
    // replacement object is offered.
    virtual HRESULT FilterDataObject(IDataObject*, IDataObject** ppDORet) {
        if (ppDORet) *ppDORet = NULL;
        return E_NOTIMPL;
    }
    virtual HRESULT Download(IMoniker*, IBindCtx*, DWORD, LONG, BINDINFO*, LPCOLESTR, LPCOLESTR, UINT) { return S_OK; }
};

// The system web browser hosted in a layout ("WebBrowser": "homepage",
// "autonavi"), its events and document-host calls handed to a handler.
class LUMORA_API CWebBrowserUI : public CActiveXUI,
                                 public IDocHostUIHandler,
                                 public IServiceProvider,
                                 public IOleCommandTarget,
                                 public IDispatch,
                                 public IDownloadManager,
                                 public ITranslateAccelerator {
public:
    CWebBrowserUI();
    ~CWebBrowserUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;

    // Only stores the text; a page already shown stays until something navigates.
    void SetHomePage(LPCWSTR pstrUrl) { m_sHomePage = pstrUrl; }
    CStdString GetHomePage() const { return m_sHomePage; }
    void SetAutoNavigation(bool bAuto) { m_bAutoNavigate = bAuto; }
    bool IsAutoNavigation() const { return m_bAutoNavigate; }
    // Keeps the bare pointer and drops the former one without deleting it. The caller must
    // therefore keep the handler alive for as long as it is set here.
    void SetWebBrowserEventHandler(CWebBrowserEventHandler* pHandler) { m_pHandler = pHandler; }
    // Hands out the member without AddRef. A caller that keeps the pointer beyond the immediate
    // use has to take its own reference.
    IWebBrowser2* GetWebBrowser2() const { return m_pWebBrowser2; }
    void Navigate2(LPCWSTR pstrUrl);

    // IUnknown, shared by the COM faces
    STDMETHOD(QueryInterface)(REFIID riid, void** ppvObject) override;
    // One override serves every COM base, since each of them derives from IUnknown. For the same
    // reason a direct cast of this object to IUnknown is ambiguous and must go through one chosen
    // interface.
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    // IDispatch: the DWebBrowserEvents2 sink
    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
    STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    // Events arrive here by dispatch id. Automation stores positional arguments in reverse, so the
    // last declared parameter of an event is found at rgvarg[0].
    STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                      VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
    // IDocHostUIHandler
    STDMETHOD(ShowContextMenu)(DWORD dwID, POINT* pptPosition, IUnknown* pCommandTarget, IDispatch* pDispatchObjectHit) override;
    STDMETHOD(GetHostInfo)(DOCHOSTUIINFO* pInfo) override;
    STDMETHOD(ShowUI)(DWORD dwID, IOleInPlaceActiveObject* pActiveObject, IOleCommandTarget* pCommandTarget,
                      IOleInPlaceFrame* pFrame, IOleInPlaceUIWindow* pDoc) override;
    STDMETHOD(HideUI)() override;
    STDMETHOD(UpdateUI)() override;
    STDMETHOD(EnableModeless)(BOOL fEnable) override;
    STDMETHOD(OnDocWindowActivate)(BOOL fActivate) override;
    STDMETHOD(OnFrameWindowActivate)(BOOL fActivate) override;
    STDMETHOD(ResizeBorder)(LPCRECT prcBorder, IOleInPlaceUIWindow* pUIWindow, BOOL fFrameWindow) override;
    // The document-host form, called by the browser with a command group and id. The one-argument
    // overload further down takes keys from the application's side, so the two must not be
    // confused.
    STDMETHOD(TranslateAccelerator)(LPMSG lpMsg, const GUID* pguidCmdGroup, DWORD nCmdID) override;
    STDMETHOD(GetOptionKeyPath)(LPOLESTR* pchKey, DWORD dwReserved) override;
    STDMETHOD(GetDropTarget)(IDropTarget* pDropTarget, IDropTarget** ppDropTarget) override;
    STDMETHOD(GetExternal)(IDispatch** ppDispatch) override;
    STDMETHOD(TranslateUrl)(DWORD dwTranslate, OLECHAR* pchURLIn, OLECHAR** ppchURLOut) override;
    STDMETHOD(FilterDataObject)(IDataObject* pDO, IDataObject** ppDORet) override;
    // IServiceProvider
    STDMETHOD(QueryService)(REFGUID guidService, REFIID riid, void** ppvObject) override;
    // IOleCommandTarget
    STDMETHOD(QueryStatus)(const GUID* pguidCmdGroup, ULONG cCmds, OLECMD prgCmds[], OLECMDTEXT* pCmdText) override;
    STDMETHOD(Exec)(const GUID* pguidCmdGroup, DWORD nCmdID, DWORD nCmdexecopt, VARIANTARG* pvaIn,
                    VARIANTARG* pvaOut) override;
    // IDownloadManager
    STDMETHOD(Download)(IMoniker* pmk, IBindCtx* pbc, DWORD dwBindVerb, LONG grfBINDF, BINDINFO* pBindInfo,
                        LPCOLESTR pszHeaders, LPCOLESTR pszRedir, UINT uiCP) override;
    // ITranslateAccelerator: keys reach the browser only while it holds the focus.
    LRESULT TranslateAccelerator(MSG* pMsg) override;

protected:
    void ReleaseControl() override;
    bool DoCreateControl() override;

private:
    void Disconnect();
    CWebBrowserEventHandler* Handler() const;

    CStdString m_sHomePage;
    bool m_bAutoNavigate;
    IWebBrowser2* m_pWebBrowser2;
    DWORD m_dwCookie;
    CWebBrowserEventHandler* m_pHandler;
    LONG m_dwRef;
    bool m_bFilterAdded;
};

}  // namespace LumoraCore
