/*
 * Keeps one process-wide table of maker functions, one per module slot plus one each for the two
 * managers and the login state part. Registrations fill it, and the New functions look a maker up
 * and call it at once, handing the new object to the caller without keeping it. A maker must
 * therefore be registered before the first request for its object; until then the request yields
 * null.
 */
#include "VeradeFactory.h"

namespace
{
// Function-local so that registrations from static objects of other source
// files find the table made, whatever the order of static construction.
struct TMakers
{
    CVeradeFactory::PFN_NewModule apfnModule[emModuleCount] = {};
    CVeradeFactory::PFN_NewManager pfnConfigManager = nullptr;
    CVeradeFactory::PFN_NewLoginManager pfnLoginManager = nullptr;
    CVeradeFactory::PFN_NewServerStates pfnServerStates = nullptr;
};

TMakers& Makers()
{
    static TMakers s_makers;
    return s_makers;
}
}

bool CVeradeFactory::RegisterModule(EmModuleSlot emSlot, PFN_NewModule pfn)
{
    if (emSlot < 0 || emSlot >= emModuleCount)
        return false;
    // A second registration for a slot replaces the first.
    Makers().apfnModule[emSlot] = pfn;
    return true;
}

bool CVeradeFactory::RegisterConfigManager(PFN_NewManager pfn)
{
    Makers().pfnConfigManager = pfn;
    // The constant result exists to initialise a static bool, which is what runs the registration.
    return true;
}

bool CVeradeFactory::RegisterLoginManager(PFN_NewLoginManager pfn)
{
    Makers().pfnLoginManager = pfn;
    return true;
}

bool CVeradeFactory::RegisterServerStates(PFN_NewServerStates pfn)
{
    Makers().pfnServerStates = pfn;
    return true;
}

CVeradeFactory::PFN_NewServerStates CVeradeFactory::GetServerStatesMaker()
{
    return Makers().pfnServerStates;
}

CVeradeFactory::PFN_NewManager CVeradeFactory::GetConfigManagerMaker()
{
    return Makers().pfnConfigManager;
}

CVeradeFactory::PFN_NewLoginManager CVeradeFactory::GetLoginManagerMaker()
{
    return Makers().pfnLoginManager;
}

CDispEvent* CVeradeFactory::NewModule(EmModuleSlot emSlot)
{
    // The range is tested before the slot is used as an index.
    if (emSlot < 0 || emSlot >= emModuleCount || !Makers().apfnModule[emSlot])
        return nullptr;
    return Makers().apfnModule[emSlot]();
}

BaseManager* CVeradeFactory::NewConfigManager()
{
    return Makers().pfnConfigManager ? Makers().pfnConfigManager() : nullptr;
}

LoginManagerBase* CVeradeFactory::NewLoginManager()
{
    return Makers().pfnLoginManager ? Makers().pfnLoginManager() : nullptr;
}

IServerStates* CVeradeFactory::NewServerStates(StateMachine* pHub)
{
    return Makers().pfnServerStates ? Makers().pfnServerStates(pHub) : nullptr;
}
