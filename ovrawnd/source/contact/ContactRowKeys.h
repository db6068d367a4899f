#pragma once
// What a row of the contact list stands for: a contact row's key is the
// contact's jid (a phone contact's number), a group row's key its sn.
#include "UIListDefineBase.h"
#include "UIString.h"

inline CUIString ContactRowKey(LumoraCore::Node* pNode)
{
    return pNode ? CUIString(pNode->data().text.GetData()) : CUIString();
}

// The key of the row's group row, empty for a group row.
inline CUIString ContactRowGroupKey(LumoraCore::Node* pNode)
{
    return pNode && pNode->parent() ? ContactRowKey(pNode->parent()) : CUIString();
}
