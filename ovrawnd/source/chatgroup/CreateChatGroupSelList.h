#pragma once
// The create-chat-group dialog's selected members: a flat list under the
// root, the user's own row first, one row per id.
#include "DialogBuilder.h"
#include "IDialogBuilderCallback.h"
#include "StdString.h"
#include "UIListDefineBase.h"
#include "UIString.h"

struct TSelMemberInfo
{
    CUIString strId;
    int nContactType = 1;
    bool bOffline = true;
    LumoraCore::CStdString strStateImage;
    CUIString strName;
    bool bSatellite = false;
};

class CCreateChatGroupSelList : public LumoraCore::CUIListDefineBase, public LumoraCore::IDialogBuilderCallback
{
public:
    explicit CCreateChatGroupSelList(LumoraCore::CPaintManagerUI& manager);
    LPCWSTR GetClass() const override;
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;
    LumoraCore::Node* AddItem(const TSelMemberInfo& item, LumoraCore::Node* pParent);
    // The row's id (its node's key); empty for a row that is none of this list's.
    CUIString IdAt(int nRow) const;

private:
    LumoraCore::CDialogBuilder m_builder;
};
