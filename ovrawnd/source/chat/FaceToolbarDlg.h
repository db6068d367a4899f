#pragma once
// The small toolbar shown over a picture in a chat rich edit: view, save as,
// add to faces. Whoever shows it receives the commands.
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
    enum { kLayout = 1549 };
    CFaceToolbarDlg();

    // Made hidden over its owner, never activated; it frees itself with its window.
    // Null when the window could not be made (the object is gone then too).
    static CFaceToolbarDlg* CreateFor(HWND hOwner);

    // Replaced by every owner each time it shows the toolbar; not owned.
    void SetEventSink(IFaceToolBarEvent* pSink) { m_pSink = pSink; }
    IFaceToolBarEvent* GetEventSink() const { return m_pSink; }
    bool Notify(LumoraCore::TNotifyUI& msg) override;

protected:
    LPCWSTR GetWindowClassName() const override { return L"CFaceToolbarDlg"; }
    void Init() override;

private:
    IFaceToolBarEvent* m_pSink;
};
