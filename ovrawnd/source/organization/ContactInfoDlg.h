#pragma once
#include "AppWindow.h"
#include "UIString.h"

struct tagTImMemberInfo_Api;
struct TContactState;

// A contact's details beside the main panel (layout 1452). Least form: it
// shows the name and the jid it was given; the detail rows come with it later.
class CContactInfoDlg : public LumoraCore::CAppWindow
{
public:
    CContactInfoDlg();
    ~CContactInfoDlg() override;
    void SetContactInfo(const tagTImMemberInfo_Api& tContact, const TContactState& tState);
    const CUIString& GetShownJid() const { return m_strJid; }

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;

private:
    CUIString m_strJid;
};
