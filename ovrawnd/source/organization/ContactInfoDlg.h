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
    // A dialog that frees itself when its window ends, or one its owner keeps.
    explicit CContactInfoDlg(bool bDeleteOnClose = false);
    ~CContactInfoDlg() override;
    void SetContactInfo(const tagTImMemberInfo_Api& tContact, const TContactState& tState);
    const CUIString& GetShownJid() const { return m_strJid; }
    // How the dialog presents itself: the card beside the list has no close
    // button and is not modal; the details dialog shows everything.
    void SetShowCloseButton(bool bShow) { m_bCloseButton = bShow; }
    void SetModal(bool bModal) { m_bModal = bModal; }
    void SetShowAllInfo() { m_bAllInfo = true; }
    bool IsCloseButtonShown() const { return m_bCloseButton; }
    bool IsModal() const { return m_bModal; }
    bool IsAllInfoShown() const { return m_bAllInfo; }

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;

private:
    CUIString m_strJid;
    bool m_bCloseButton = true;
    bool m_bModal = false;
    bool m_bAllInfo = false;
};
