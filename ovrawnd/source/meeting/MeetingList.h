#pragma once
// The conference tab's list of meetings: one row per meeting, under the root
// or under another row, and the search that shows only the rows it reports.
#include "DialogBuilder.h"
#include "StdString.h"
#include "UIListDefineBase.h"
#include "meeting/IMeetingListInterface.h"

// What a row shows: the key is the meeting's number.
struct TMeetingListItem
{
    LumoraCore::CStdString strKey;
    int nKind = 0;
    bool bSatellite = false;
    LumoraCore::CStdString strName;
    LumoraCore::CStdString strDescription;
};

class CMeetingList : public LumoraCore::CUIListDefineBase, public IMeetingListInterface
{
public:
    explicit CMeetingList(LumoraCore::CPaintManagerUI& manager);
    ~CMeetingList() override;

    LPCWSTR GetClass() const override;

    // Null for an idle meeting or a row the list refuses.
    LumoraCore::Node* AddMeetingItem(const TMeetingListItem& item, LumoraCore::Node* pParent = nullptr);
    void SetNameWidth(int nWidth);
    void SearchByName(const CUIString& strText) override;
    void SetSearchMode(bool bOn) override;
    bool IsSearchMode() const { return m_bSearchMode; }
    // The node of row i; null when the row is none of this list's.
    LumoraCore::Node* NodeAt(int i) const;

private:
    LumoraCore::CDialogBuilder m_builder;
    bool m_bSearchMode = false;
};
