/*
 * Adds one row per picked member by building the row from a fixed layout and passing it, with the
 * list's root, inset, indent and paint manager, to AddPickMemberRow. The list hands itself to
 * BuildPickRow, since it is also the builder callback that supplies the picture control.
 */
#include "callmeeting/CallMeetingSelectedList.h"

#include "ListContainerElementUI.h"
#include "controls/PictureUI.h"

namespace {
const UINT kSelectedRowLayout = 2286;
}

CCallMeetingSelectedList::CCallMeetingSelectedList(LumoraCore::CPaintManagerUI& manager)
    : CUIListDefineBase(manager), m_strSatelliteOnline(kPickSatelliteOnline), m_strSatelliteOffline(kPickSatelliteOffline)
{
}

CCallMeetingSelectedList::~CCallMeetingSelectedList() = default;

LPCWSTR CCallMeetingSelectedList::GetClass() const { return L"CallMeetingSelectedList"; }

LumoraCore::CControlUI* CCallMeetingSelectedList::CreateControl(LPCWSTR pstrClass)
{
    // The class name is compared without regard to case, and a null name falls through to the null
    // return.
    if (pstrClass && _wcsicmp(pstrClass, L"Picture") == 0)
        return new CPictureUI;
    return nullptr;
}

TPickListParts CCallMeetingSelectedList::Parts()
{
    return TPickListParts{*this, m_pRoot, m_rcItemInset, m_nLevelIndent, m_paintManager};
}

CPickNode* CCallMeetingSelectedList::AddSelectedItem(const TCallMeetingMemberItem& item, LumoraCore::Node* pParent)
{
    return AddPickMemberRow(Parts(), BuildPickRow(m_builder, kSelectedRowLayout, this, m_paintManager), item,
                            pParent, true);
}

CPickNode* CCallMeetingSelectedList::NodeAt(int i) const
{
    return PickNodeOf(GetItemAt(i));
}
