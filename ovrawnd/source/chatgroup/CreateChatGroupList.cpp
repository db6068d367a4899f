/*
 * Sets the contact picker's row layouts and turns off the brief text; all other behaviour comes
 * from the base class CContactRefList.
 */
#include "chatgroup/CreateChatGroupList.h"

namespace {
const UINT kContactRowLayout = 2237;
const UINT kGroupRowLayout = 2236;
}  // namespace

CCreateChatGroupList::CCreateChatGroupList(LumoraCore::CPaintManagerUI& manager) : CContactRefList(manager)
{
    m_nContactLayout = kContactRowLayout;
    m_nGroupLayout = kGroupRowLayout;
    m_bShowBrief = false;
}

LPCWSTR CCreateChatGroupList::GetClass() const { return L"CreateChatGroupList"; }
