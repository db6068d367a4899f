#pragma once
#include "AppWindow.h"
#include "app/ConsoleCommands.h"

// Hidden window, the chat receiver (kind 2). One instance, created on first use from the empty
// layout; it deletes itself when its window ends.
class CChatMsgRecver : public LumoraCore::CAppWindow
{
public:
    static CChatMsgRecver* Instance();
    // Destroys the window (which frees the object) or frees a window-less object.
    static void DestroyInstance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    // Records a handled notification while its category's print switch is on.
    static void PrintMsg(const char* pszName) { PrintRecvMsg(pszName, RECV_MSG_CHAT); }
    ~CChatMsgRecver() override;

    LUMORA_DECLARE_MESSAGE_MAP()

private:
    CChatMsgRecver();
    LRESULT OnSendP2PMsgInstantAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSendP2PMsgAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSendP2PMsgNack(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnRecvP2PMsg(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnRecvUnreadP2PMsg(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnP2PMsgOverflow(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSendMultiSmsInstantAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSendMultiSmsAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSendMultiSmsNack(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnRecvMultiMsg(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnRecvUnreadMultiMsg(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSendFileAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSendFileNack(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnFileShareOffer(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnTransferEvent(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnCharStateNtf(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnShakeWindowNtf(WPARAM wParam, LPARAM lParam, bool& bHandled);
    static CChatMsgRecver* s_pInstance;
};
