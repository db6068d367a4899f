#pragma once
// The small toolbar shown over a picture in a chat rich edit: view, save as,
// add to faces. Its owner window receives the commands.
#include "AppWindow.h"

class IFaceToolBarEvent
{
public:
    enum { FACE_TOOLBAR_ADD_FACE = 0, FACE_TOOLBAR_SAVE_AS = 1, FACE_TOOLBAR_VIEW = 3 };
    virtual ~IFaceToolBarEvent() {}
    virtual void OnFaceToolBarEvent(int nCommand) = 0;
};

class CFaceToolbarDlg : public LumoraCore::CAppWindow
{
public:
    CFaceToolbarDlg(LumoraCore::STRINGorID xml, UINT nOpacity, bool bDeleteOnFinalMessage);

    void SetEventHandler(IFaceToolBarEvent* pHandler) { m_pHandler = pHandler; }
    IFaceToolBarEvent* GetEventHandler() const { return m_pHandler; }
    bool Notify(LumoraCore::TNotifyUI& msg) override;

protected:
    LPCWSTR GetWindowClassName() const override { return L"CFaceToolbarDlg"; }
    void Init() override;

private:
    IFaceToolBarEvent* m_pHandler;
};
