#pragma once
// The older platform's address-book list: one row per entry, keyed by its
// alias. The call-meeting logic's search shows and hides its rows.
#include <string>

#include "DialogBuilder.h"
#include "IDialogBuilderCallback.h"
#include "IMtcV4ContactManager.h"
#include "UIListDefineBase.h"
#include "callmeeting/CallMeetingLogic.h"

class CV4ContactList : public LumoraCore::CUIListDefineBase,
                       public LumoraCore::IDialogBuilderCallback,
                       public IV4ContactInterface
{
public:
    explicit CV4ContactList(LumoraCore::CPaintManagerUI& manager);
    ~CV4ContactList() override;

    LPCWSTR GetClass() const override;
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;

    // Adds the entry's row unless its alias has one.
    void AddContactItem(const TV4ContactInfo& tEntry);
    void RemoveContactItem(const CUIString& strAlias);
    LumoraCore::Node* FindItemNode(const CUIString& strAlias) const;
    virtual LumoraCore::Node* AddContactNode(const CUIString& strKey, const CUIString& strText, const CUIString& strIp,
                                             const CUIString& strE164, LumoraCore::Node* pParent);
    // The key (alias) of row i; empty for none.
    CUIString KeyAt(int i) const;

    // IV4ContactInterface
    void SetSearchMode(bool bOn) override;
    bool ShowItemNode(const CUIString& strAlias) override;

private:
    LumoraCore::CDialogBuilder m_builder;
};
