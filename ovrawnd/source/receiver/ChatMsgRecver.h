/*
 * Declares the window that receives the chat middleware's notifications. Outside code uses only
 * the static methods; the handlers are private and run through the message map, which turns an id
 * into a call. They share one signature, in which wParam and lParam hold a pointer or a number
 * depending on the id, and bHandled reports whether the message is consumed. The instance must
 * exist before notifications can arrive.
 */
#pragma once
#include "AppWindow.h"
#include "app/ConsoleCommands.h"

// Hidden window, the chat receiver (kind 2). One instance, created on first use from the empty
// layout; it deletes itself when its window ends.
class CChatMsgRecver : public LumoraCore::CAppWindow
{
public:
    // Returns null if the allocation fails, so the result needs a check.
    static CChatMsgRecver* Instance();
    // Destroys the window (which frees the object) or frees a window-less object.
    static void DestroyInstance();
    // Lets a caller ask without creating the window, which Instance() would do.
    static bool HasInstance() { return s_pInstance != nullptr; }
    // Records a handled notification while its category's print switch is on.
    static void PrintMsg(const char* pszName) { PrintRecvMsg(pszName, RECV_MSG_CHAT); }
    // Resets s_pInstance, so a later Instance() call starts afresh.
    ~CChatMsgRecver() override;

    // A new handler needs a declaration below and an entry in the map in the .cpp file; without
    // the entry no message reaches it.
    LUMORA_DECLARE_MESSAGE_MAP()

private:
    // Private, so that objects come from Instance() and s_pInstance knows of them.
    CChatMsgRecver();
    LRESULT OnSendP2PMsgInstantAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSendP2PMsgAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    // Unlike the instant acknowledgement, a refusal also uses lParam, which goes to the dialogs
    // with the message.
    LRESULT OnSendP2PMsgNack(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnRecvP2PMsg(WPARAM wParam, LPARAM lParam, bool& bHandled);
    // Neither parameter carries data; the records are fetched from the chat module.
    LRESULT OnRecvUnreadP2PMsg(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnP2PMsgOverflow(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSendMultiSmsInstantAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSendMultiSmsAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSendMultiSmsNack(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnRecvMultiMsg(WPARAM wParam, LPARAM lParam, bool& bHandled);
    // Also fetches its own records, and leaves out the user's own messages.
    LRESULT OnRecvUnreadMultiMsg(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSendFileAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSendFileNack(WPARAM wParam, LPARAM lParam, bool& bHandled);
    // Answers picture offers itself and only lists other files in the dialog.
    LRESULT OnFileShareOffer(WPARAM wParam, LPARAM lParam, bool& bHandled);
    // The chat module's transfer events, each handed on with its own id.
    LRESULT OnTransferEvent(UINT uEvent, WPARAM wParam, LPARAM lParam, bool& bHandled);
    // Turns an id known at compile time into the ordinary uEvent argument.
    // OnTransferEvent<MTC_UI_FILE_SHARE_START_NTF>, for instance, calls the overload above with
    // that id.
    template <UINT uEvent>
    LRESULT OnTransferEvent(WPARAM wParam, LPARAM lParam, bool& bHandled)
    {
        return OnTransferEvent(uEvent, wParam, lParam, bHandled);
    }
    LRESULT OnCharStateNtf(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnShakeWindowNtf(WPARAM wParam, LPARAM lParam, bool& bHandled);
    // Chat groups, their members, screening, the receive folder and the server time.
    LRESULT OnCreateMultiChatSuccess(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnCreateMultiChatFailed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnCreateMultiChatNtf(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnMultiChatFixedRoomEnterNtf(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDestroyMultiChatFailed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDestroyMultiChatNtf(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnQuitMultiChatFailed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnQuitMultiChatNtf(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnEnterPersistChatRoomFin(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnAddMultiChatMemberFailed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnAddMultiChatMemberNotify(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDelMultiChatMemberFailed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDelMultiChatMemberNtf(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnMultiChatMemberStateNtf(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSetChatroomFailed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSetChatroomNtf(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnAddMemberTipNtf(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDeclineNtf(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnPersistChatRoomFinNtf(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnAcceptFileAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSetFileSavePathAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSetFileSavePathNack(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnConfigDataReady(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnGetScreenedChatroomsAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnScreenChatroomAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnScreenChatroomNack(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnGetServerTimeAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnGetServerTimeNack(WPARAM wParam, LPARAM lParam, bool& bHandled);
    // Set by Instance() and cleared by the destructor; null means that no receiver exists.
    static CChatMsgRecver* s_pInstance;
};
