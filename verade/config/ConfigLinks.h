// What the configuration module needs of neighbouring modules that are built
// apart from it: each area installs its functions once it exists. A missing
// function reads as "not available" (0, false, nothing done).
#pragma once

#include <string>

#include "UIString.h"

struct TLoginUserInfo;

struct TConfigLinks
{
    // Monitor module: non-zero while local video is forbidden.
    int (*isVideoForbidden)();
    // Conference module: the gatekeeper-connected flag.
    void (*setGkConnected)(int bConnected);
    // Contact module: the UTF-8 account identifier of the own account record.
    bool (*getSelfAccountId)(std::string* pstrId);
    // Login manager: the call-protocol service reported that it runs.
    void (*setProtocolServiceStarted)(int bStarted);
    // Login manager: refresh the login record with the terminal's name.
    void (*refreshLoginRecord)(const CUIString& strAlias);
    // Login manager: a copy of the login record of the current login.
    bool (*getLoginServerInfo)(TLoginUserInfo* ptInfo);
};

class CConfigLinks
{
public:
    static void Install(const TConfigLinks& tLinks);
    static const TConfigLinks& Get();
};
