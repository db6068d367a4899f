#pragma once
#include "UIString.h"

// The background loads of the organisation tree and the chat groups. Least form: each request is
// noted until the area that owns it is built.
class CDataLoadProc
{
public:
    static CDataLoadProc& Instance();
    void StopLoadArchTree();
    void StopLoadMultiChatGroup();

private:
    CDataLoadProc() = default;
};
