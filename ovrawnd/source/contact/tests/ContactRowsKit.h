// What the contact page's tests share: the model's groups and contacts made
// from short texts, and rows selected as Ctrl-clicks select them.
#pragma once
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "ZqvMtImTypes.h"
#include "organization/ContactList.h"
#include "organization/ContactLogic.h"

namespace contactrows {

inline void AddGroup(const char* sn, const wchar_t* name)
{
    TContactGroupInfo g = {};
    strcpy(g.achGroupSn, sn);
    WideCharToMultiByte(CP_UTF8, 0, name, -1, g.achGroupName, sizeof(g.achGroupName) - 1, nullptr, nullptr);
    CContactLogic::Instance().AddGroup(g, 1);
}

inline void Select(CContactList* pList, const std::vector<LumoraCore::Node*>& rows)
{
    pList->UnSelectAll();
    BYTE keys[256];
    GetKeyboardState(keys);
    const BYTE byCtrl = keys[VK_CONTROL];
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    for (LumoraCore::Node* n : rows)
        pList->SelectItem(pList->GetItemIndex(n->data().list_elment));
    keys[VK_CONTROL] = byCtrl;
    SetKeyboardState(keys);
}

}  // namespace contactrows
