#pragma once
#include "ControlUI.h"
#include "PaintManagerUI.h"
#include "STRINGorID.h"
#include "WindowWnd.h"

namespace LumoraCore {

// A control that owns a real child window: other code renders video into it, it
// can be filled with one colour, and it can carry a layout of its own whose
// notifications go on to the outer window.
class LUMORA_API CControlWndUI : public CWindowWnd, public CControlUI {
public:
    CControlWndUI();
    ~CControlWndUI() override;

    void SetSkinXml(STRINGorID xml);
    void SetWndColor(DWORD dwColor);
    DWORD GetWndColor() const { return m_dwWndColor; }
    CControlUI* FindSubControl(LPCWSTR pstrName);
    CPaintManagerUI* GetOwnManager() { return &m_pm; }

    LPVOID GetInterface(LPCWSTR pstrName) override;
    LPCWSTR GetClass() const override;
    LPCWSTR GetWindowClassName() const override;
    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
    void DoInit() override;
    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;
    void SetEnabled(bool bEnable = true) override;
    void SetInternEnable(bool bEnable = true) override;
    void SetPos(RECT rc) override;
    void Invalidate() override;
    bool Notify(TNotifyUI& msg) override;

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnPaint(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

    CPaintManagerUI m_pm;
    STRINGorID m_skin;
    DWORD m_dwWndColor;
    bool m_bFirstPos;
    bool m_bHasSkin;
    bool m_bCreated;

private:
    void BuildSkin();
    void ShowToMatch();
    CStdString m_sSkinText;  // keeps a named skin alive behind m_skin
    bool m_bNotifierAdded;
};

}  // namespace LumoraCore
