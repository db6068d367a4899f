#pragma once
// What the three member lists of the add-member dialog share: how a member
// row and a group row are filled and placed, how a group opens and closes,
// and the call-kind box of a selected row.
#include "StdString.h"
#include "UIListDefineBase.h"
#include "callmeeting/CallMeetingMemberItem.h"
#include "callmeeting/PickNode.h"

namespace LumoraCore {
class CComboUI;
class CDialogBuilder;
class IDialogBuilderCallback;
}  // namespace LumoraCore

// The parts of a tree list a row is placed by; the lists hand in their own.
struct TPickListParts
{
    LumoraCore::CListUI& list;
    LumoraCore::Node* pRoot;
    RECT rcInset;
    int nLevelIndent;
    LumoraCore::CPaintManagerUI& manager;
};

// The two pictures of the satellite mark, on-line and off-line.
extern const wchar_t* const kPickSatelliteOnline;
extern const wchar_t* const kPickSatelliteOffline;

// The first use parses the layout, later ones reuse the markup.
LumoraCore::CListContainerElementUI* BuildPickRow(LumoraCore::CDialogBuilder& builder, UINT nLayout,
                                                  LumoraCore::IDialogBuilderCallback* pCallback,
                                                  LumoraCore::CPaintManagerUI& manager);

// Fills a new member row, hangs its node under the parent and inserts it
// after the parent's subtree; null (and nothing changed) when it cannot.
CPickNode* AddPickMemberRow(const TPickListParts& parts, LumoraCore::CListContainerElementUI* pRow,
                            const TCallMeetingMemberItem& item, LumoraCore::Node* pParent, bool bSelectedRow);

// A department or group header; new ones show the collapsed picture.
CPickNode* AddPickGroupRow(const TPickListParts& parts, LumoraCore::CListContainerElementUI* pRow,
                           const LumoraCore::CStdString& strKey, const LumoraCore::CStdString& strName,
                           bool bExpandIcon, LumoraCore::Node* pParent, const LumoraCore::CStdString& strCollapsed);

// Opens or closes a group: rows below stay hidden under a closed parent and
// when their node keeps itself hidden (a search leaves it so).
void PickSetChildVisible(const TPickListParts& parts, LumoraCore::Node* pNode, bool bVisible,
                         const LumoraCore::CStdString& strExpanded, const LumoraCore::CStdString& strCollapsed);

// "Video" over "Audio" as the member's call kinds allow, the preferred one selected.
void FillCallTypeBox(LumoraCore::CComboUI* pBox, int nCallKinds, int nPreferredKind);

// The chosen kind shows as the box's text, the others as pictures in its drop-down.
void ShowCallTypeChoice(LumoraCore::CComboUI* pBox);

// The node of a list row of these lists; null for any other control.
CPickNode* PickNodeOf(LumoraCore::CControlUI* pRow);
