// BaseManager: base of the middleware's notification managers. A table maps a
// 16-bit UI notification id to a member handler; Notify delivers a UI
// notification to a notify window and, in callback mode, to the callback.
#pragma once

#include <windows.h>
#include <map>

class BaseManager
{
public:
    typedef void (BaseManager::*PFN_MsgHandler)(WPARAM wParam, LPARAM lParam);

    BaseManager();
    virtual ~BaseManager();                                                  // slot 0

    // 1 when the table holds the id and its handler ran, else 0.
    virtual int SendMsg(unsigned short wId, WPARAM wParam, LPARAM lParam);   // slot 1
    // Each manager registers its ids here; its constructor calls it once.
    virtual void RegisterHandlers() = 0;                                     // slot 2
    virtual void Register(unsigned short wId, PFN_MsgHandler pfnHandler);    // slot 3
    virtual void ClearHandlers();                                            // slot 4
    // SendMessageW's result, 0 without a window.
    virtual LRESULT Notify(HWND hWnd, UINT uId, WPARAM wParam, LPARAM lParam); // slot 5

    template <class T>
    void Register(unsigned short wId, void (T::*pfnHandler)(WPARAM, LPARAM))
    {
        Register(wId, static_cast<PFN_MsgHandler>(pfnHandler));
    }

protected:
    // The two map operations: find (never creates) and assign.
    PFN_MsgHandler FindHandler(unsigned short wId) const;
    bool HasHandler(unsigned short wId) const { return FindHandler(wId) != nullptr; }

private:
    BaseManager(const BaseManager&) = delete;
    BaseManager& operator=(const BaseManager&) = delete;

    std::map<unsigned short, PFN_MsgHandler> m_mapHandlers;
};
