#pragma once
// The create-chat-group dialog's contact picker: the contact picker of the
// directory with rows of its own (a slimmer contact row, no introduction).
#include "organization/ContactRefList.h"

class CCreateChatGroupList : public CContactRefList
{
public:
    explicit CCreateChatGroupList(LumoraCore::CPaintManagerUI& manager);
    LPCWSTR GetClass() const override;
};
