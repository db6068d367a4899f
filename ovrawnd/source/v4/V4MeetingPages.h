#pragma once
// What the older platform's meetings and template tabs ask of the program
// around them (the program's own by default, tests hand in another), and
// what the two tabs share about their lists' rows.
#include <windows.h>

#include "INotifyUI.h"
#include "UIString.h"

namespace LumoraCore {
class CControlUI;
class CUIListDefineBase;
class Node;
}

struct TV4MeetingPagesEnv
{
    // An OK and Cancel question titled "tip"; true on OK.
    bool (*pfnAsk)(const CUIString& strText, HWND hOwner);
    // The pop-up notice of a refused action.
    void (*pfnNotice)(const wchar_t* pszKey);
    // A video call to that address at that rate.
    void (*pfnCall)(const CUIString& strAddr, int nRate);
    // The create-conference dialog: its checks, or a template mode (3 new, 4 modify) with a name.
    void (*pfnCreateConf)();
    void (*pfnOpenTemplate)(int nMode, const CUIString& strName);
    int (*pfnMainWidth)();
};

const TV4MeetingPagesEnv& V4MeetingPagesEnv();
void SetV4MeetingPagesEnv(const TV4MeetingPagesEnv& env);
void ResetV4MeetingPagesEnv();

// A menu row's node, when it is still one of the list's: the list may have
// been rebuilt while its menu was open.
LumoraCore::Node* V4ListNode(LumoraCore::CUIListDefineBase* pList, LumoraCore::CControlUI* pItem);
// The sender is one of the list's rows.
bool IsV4ListRow(LumoraCore::CUIListDefineBase* pList, LumoraCore::CControlUI* pControl);
void ShowV4Control(LumoraCore::CControlUI* p, bool bShow);
// The control itself: a notice's sender may be a copy of it.
LumoraCore::CControlUI* V4Sender(const LumoraCore::TNotifyUI& msg);
