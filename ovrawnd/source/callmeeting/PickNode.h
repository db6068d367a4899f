#pragma once
// The node type of the member pick lists and the selected list: the tree
// data of the UI library followed by the member's call data, which the
// add-member dialog reads back when it moves a member or invites it.
#include <windows.h>

#include <cstdint>

#include "StdString.h"
#include "UIListDefineBase.h"

// Header words the pick lists neither set nor read.
struct TPickItemBase
{
    uint32_t adwHeader[3] = {0, 0, 0};
    LumoraCore::CStdString strKey;
};

struct TPickItem : TPickItemBase
{
    LumoraCore::CStdString strAccountId;
    LumoraCore::CStdString strName;
    LumoraCore::CStdString strFurther;
    LumoraCore::CStdString strE164;
    LumoraCore::CStdString strPhone;
    int32_t nCallKinds = 0;
    uint8_t bySatellite = 0;
    int32_t nState = 0;
    int32_t nContactType = 0;
    int32_t nPreferredKind = 1;
};

class CPickNode : public LumoraCore::Node
{
public:
    explicit CPickNode(const LumoraCore::NodeData& d) : LumoraCore::Node(d) {}
    TPickItem& item() { return m_item; }
    const TPickItem& item() const { return m_item; }

private:
    TPickItem m_item;
};

// The header of a department row of the organisation pick list.
struct TPickDepartmentInfo
{
    uint8_t byNoIcon = 0;  // 0: the row shows an expand/collapse icon
    int32_t nId = 0;
    LumoraCore::CStdString strName;
};

// The header of a group row of the contact pick list.
struct TPickGroupInfo
{
    uint8_t byNoIcon = 0;
    LumoraCore::CStdString strKey;
    LumoraCore::CStdString strName;
};
