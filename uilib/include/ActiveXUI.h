#pragma once
#include <ole2.h>
#include <ocidl.h>
#include "ControlUI.h"
#include "IMessageFilterUI.h"

namespace LumoraCore {

class CActiveXCtrl;

// Hosts a COM control, named by class or program id, in a library window: drawn
// into the window's device context when windowless, else in a host window of its own.
class LUMORA_API CActiveXUI : public CControlUI, public IMessageFilterUI {
    friend class CActiveXCtrl;
    friend class CActiveXWnd;

public:
    CActiveXUI();
    ~CActiveXUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;

    HWND GetHostWindow() const;
    bool IsDelayCreate() const;
    void SetDelayCreate(bool bDelayCreate = true);
    bool IsCreated() const { return m_bCreated; }
    bool CreateControl(const CLSID clsid);
    bool CreateControl(LPCWSTR pstrCLSID);
    HRESULT GetControl(const IID iid, LPVOID* ppRet);
    CLSID GetClisd() const;
    CStdString GetModuleName() const;
    void SetModuleName(LPCWSTR pstrText);

    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;
    void SetPos(RECT rc) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;

    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

protected:
    virtual void ReleaseControl();
    virtual bool DoCreateControl();

    CLSID m_clsid;
    CStdString m_sModuleName;
    bool m_bCreated;
    bool m_bDelayCreate;
    IOleObject* m_pUnk;
    CActiveXCtrl* m_pControl;
    HWND m_hwndHost;

private:
    IOleObject* CreateFromModule();
    HMODULE m_hModule;  // the module a control was made from, freed after the control
};

}  // namespace LumoraCore
