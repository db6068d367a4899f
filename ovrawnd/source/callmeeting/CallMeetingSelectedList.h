#pragma once
// The add-member dialog's list of the members picked so far: a flat list
// under the root, each row with its call-kind box.
#include "DialogBuilder.h"
#include "IDialogBuilderCallback.h"
#include "StdString.h"
#include "UIListDefineBase.h"
#include "callmeeting/PickRows.h"

class CCallMeetingSelectedList : public LumoraCore::CUIListDefineBase, public LumoraCore::IDialogBuilderCallback
{
public:
    explicit CCallMeetingSelectedList(LumoraCore::CPaintManagerUI& manager);
    ~CCallMeetingSelectedList() override;

    LPCWSTR GetClass() const override;
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;

    CPickNode* AddSelectedItem(const TCallMeetingMemberItem& item, LumoraCore::Node* pParent);
    // The node of row i; null when the row is none of this list's.
    CPickNode* NodeAt(int i) const;

private:
    TPickListParts Parts();

    LumoraCore::CStdString m_strSatelliteOnline;
    LumoraCore::CStdString m_strSatelliteOffline;
    LumoraCore::CDialogBuilder m_builder;
};
