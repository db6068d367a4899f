// The small pop-ups that open beside the tool bar for the choices with
// several values. Each applies its choice to the engine and the bar, and
// closes (deleting itself) after a choice or when it loses activation, which
// applies the current value again.
#pragma once

#include "AppWindow.h"

class CCanvasWnd;

class CToolSelectorWnd : public LumoraCore::CAppWindow
{
public:
    CToolSelectorWnd(CCanvasWnd* pCanvas, UINT nLayout);
    // Opens beside the bar's button, with the layout's size.
    bool Open(const wchar_t* pszButton, int nSpaceWidth);
    CCanvasWnd* GetCanvas() const { return m_pCanvas; }
    void SelectOption(const wchar_t* pszName);

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    // The current value again, on losing activation.
    virtual void ApplyCurrent() = 0;
    virtual bool KeepOpenOnDeactivate() const { return false; }
    void Finish();

    CCanvasWnd* m_pCanvas;
    bool m_bFinished = false;
};

class CShapeSelWnd : public CToolSelectorWnd
{
public:
    enum { LAYOUT = 2409, SPACE_WIDTH = 157 };
    explicit CShapeSelWnd(CCanvasWnd* pCanvas);
    ~CShapeSelWnd() override;
    void Choose(int nEntityType);

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    void ApplyCurrent() override;

private:
    bool OnShape(LumoraCore::TNotifyUI& msg);
    LUMORA_DECLARE_MESSAGE_MAP()
};

class CEraseModeSelWnd : public CToolSelectorWnd
{
public:
    enum { LAYOUT = 2419, SPACE_WIDTH = 110 };
    explicit CEraseModeSelWnd(CCanvasWnd* pCanvas);
    ~CEraseModeSelWnd() override;

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    void ApplyCurrent() override;

private:
    bool OnRectErase(LumoraCore::TNotifyUI& msg);
    bool OnClearScreen(LumoraCore::TNotifyUI& msg);
    LUMORA_DECLARE_MESSAGE_MAP()
};

class CLineWidthSelWnd : public CToolSelectorWnd
{
public:
    enum { LAYOUT = 2417, SPACE_WIDTH = 157 };
    explicit CLineWidthSelWnd(CCanvasWnd* pCanvas);
    ~CLineWidthSelWnd() override;
    void Choose(unsigned nWidth);
    static unsigned CurrentWidth();

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    void ApplyCurrent() override;

private:
    bool OnWidth(LumoraCore::TNotifyUI& msg);
    LUMORA_DECLARE_MESSAGE_MAP()
};

class CColorSelWnd : public CToolSelectorWnd
{
public:
    enum { LAYOUT = 2407, SPACE_WIDTH = 204 };
    explicit CColorSelWnd(CCanvasWnd* pCanvas);
    ~CColorSelWnd() override;
    bool Notify(LumoraCore::TNotifyUI& msg) override;
    void Choose(unsigned nColour);
    void ChooseCustom();
    static unsigned CurrentColour();
    int IsInCustomDialog() const { return m_bInCustomDialog; }

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    void ApplyCurrent() override;
    bool KeepOpenOnDeactivate() const override { return m_bInCustomDialog != 0; }

private:
    int m_bInCustomDialog = 0;
};

class CZoomSelWnd : public CToolSelectorWnd
{
public:
    enum { LAYOUT = 2416, SPACE_WIDTH = 439 };
    explicit CZoomSelWnd(CCanvasWnd* pCanvas);
    ~CZoomSelWnd() override;
    bool Notify(LumoraCore::TNotifyUI& msg) override;

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    void ApplyCurrent() override;
};
