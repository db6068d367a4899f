#pragma once
#include "ObserverImplBase.h"
#include "WindowWnd.h"
#include <set>
#include <vector>

namespace LumoraCore {

class CEditUI;
class CMenuWnd;

// The system edit over a CEditUI while that one has the focus.
class CEditWnd : public CWindowWnd, public ReceiverImpl<int, ContextMenuParam> {
public:
    CEditWnd();
    ~CEditWnd() override;

    bool Open(CEditUI* pOwner);
    bool Notify(TNotifyUI& msg) override;
    int Receive(ContextMenuParam param) override;
    CMenuWnd* GetContextMenu() const { return m_pMenu; }
    HWND GetContextMenuWindow() const { return m_hMenuWnd; }

    // The built-in layout of the context menu.
    static LPCWSTR ContextMenuLayout();

protected:
    LPCWSTR GetWindowClassName() const override;
    LPCWSTR GetSuperClassName() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

    void OnTextChanged();
    void OpenContextMenu();
    void SelectAllText();
    CStdString WindowText() const;
    void StartAutoComplete();
    void OnAutoCompleteResult(LPARAM lParam);
    void StopWorkers();

    CEditUI* m_pOwner;
    CMenuWnd* m_pMenu;
    HWND m_hMenuWnd;
    HBRUSH m_hBkBrush;
    bool m_bInit;
    bool m_bMenuOpening;
    bool m_bRegistered;
    bool m_bCompletePending;
    unsigned m_uGeneration;
    std::vector<HANDLE> m_workers;
    // The jobs handed to workers: a result is taken only when it is one of
    // these, since any process can post the same number with any value.
    std::set<void*> m_jobs;
};

}  // namespace LumoraCore
