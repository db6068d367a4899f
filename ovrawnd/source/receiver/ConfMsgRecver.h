#pragma once
#include "AppWindow.h"
#include "app/ConsoleCommands.h"
#include "VerAdeConfMsg.h"

// Hidden window, the call and conference receiver (kind 4). One instance, created on first use from the empty
// layout; it deletes itself when its window ends.
class CConfMsgRecver : public LumoraCore::CAppWindow
{
public:
    static CConfMsgRecver* Instance();
    // Destroys the window (which frees the object) or frees a window-less object.
    static void DestroyInstance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    // Records a handled notification while its category's print switch is on.
    static void PrintMsg(const char* pszName) { PrintRecvMsg(pszName, RECV_MSG_CONF); }
    ~CConfMsgRecver() override;

    LUMORA_DECLARE_MESSAGE_MAP()

private:
    CConfMsgRecver();
    // The template-list and template save and delete notifications, handed to the call-meeting logic.
    LRESULT OnTemplateListFin(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSaveTemplateOk(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSaveTemplateFail(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDeleteTemplateOk(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDeleteTemplateFail(WPARAM wParam, LPARAM lParam, bool& bHandled);
    // MTC_UI_UP_DOWN_RATE: five 32-bit values at wParam, for the self check.
    LRESULT OnUpDownRate(WPARAM wParam, LPARAM lParam, bool& bHandled);
    static CConfMsgRecver* s_pInstance;
};
