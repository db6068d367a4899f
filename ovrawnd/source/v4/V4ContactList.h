#pragma once
// The older platform's contact list: one flat row per contact (head picture,
// alias, IP address), keyed by the alias. The contact logic drives it through
// its listener interface; the create-conference pickers drive their own.
#include "DialogBuilder.h"
#include "IDialogBuilderCallback.h"
#include "IMtcV4ContactManager.h"
#include "UIListDefineBase.h"
#include "v4/IV4ContactInterface.h"

// What a row is built from.
struct TV4ListItem
{
    CUIString strAlias;
    CUIString strShortAlias;
    CUIString strIp;
    CUIString strNumber;
    int nType = 0;
};

class CV4ContactList : public LumoraCore::CUIListDefineBase,
                       public LumoraCore::IDialogBuilderCallback,
                       public IV4ContactInterface
{
public:
    explicit CV4ContactList(LumoraCore::CPaintManagerUI& manager);
    ~CV4ContactList() override;

    LPCWSTR GetClass() const override;
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;

    // The new row's node; null when the alias has a row or none could be built.
    virtual LumoraCore::Node* AddItem(const TV4ListItem& tItem, LumoraCore::Node* pParent);
    // Removes the node with its children; a contact's removal is told as "DelContact".
    bool RemoveNode(LumoraCore::Node* pNode);
    // A row for a key that is not a contact (a typed address in the pickers).
    LumoraCore::Node* AddContactNode(const CUIString& strKey, const CUIString& strText, const CUIString& strIp,
                                     const CUIString& strNumber, LumoraCore::Node* pParent);
    // The key (alias) of row i; empty for none.
    CUIString KeyAt(int i) const;
    bool IsSearchMode() const { return m_bSearchMode; }

    // IV4ContactInterface
    void RemoveAllItems() override;
    void RemoveContactItem(const CUIString& strAlias) override;
    void AddContactItem(const TV4ContactInfo& tContact) override;
    void UpdateContactItem(const TV4ContactInfo& tContact) override;
    void SetSearchMode(bool bOn) override;
    LumoraCore::Node* FindItemNode(const CUIString& strAlias) const override;

private:
    LumoraCore::CDialogBuilder m_builder;
    bool m_bSearchMode = false;
};
