// Chat attention that signals nothing: no sounds, pop-ups, launcher entries or
// flashing while panes are driven by a test or a benchmark.
#pragma once

#include "chatdialogcontainer/ChatDialogContainer.h"

class CQuietAttention : public IChatAttention
{
public:
    void PlayNotifySound(int) override {}
    void ShowNewMsgNotify(const CUIString&, const TImChatMsg&, bool) override {}
    void ShowWndShakeNotify(const tagTImMemberInfo_Api&) override {}
    void AddContactToLauncher(const tagTImMemberInfo_Api&, const CUIString&) override {}
    void AddGroupToLauncher(const TChatGroupInfo&, const CUIString&) override {}
    bool IsGroupInLauncher(const TChatGroupInfo&) override { return false; }
    void CheckInLauncher(const CUIString&, bool) override {}
    void FlashWindow(HWND) override {}
};
