// CVeradeFactory: where areas that are built apart from the core hand in the
// makers of their objects — the configuration and connection modules, the
// configuration and login managers, and the hub's login state part. An area
// registers once, from a static object in its own source file:
//     static const bool s_bReg = CVeradeFactory::RegisterModule(emModuleConfig, &NewConfig);
#pragma once

class CDispEvent;
class BaseManager;
class LoginManagerBase;
class IServerStates;
class StateMachine;

// The hub's module fields, in their memory order.
enum EmModuleSlot
{
    emModuleConnect = 0,
    emModuleAudio,
    emModuleCam,
    emModuleConfig,
    emModuleConf,
    emModuleLive,
    emModuleMonitor,
    emModuleRecoder,
    emModuleContact,
    emModuleChat,
    emModulePivra,
    emModuleNms,
    emModulePicManager,
    emModuleUpdCtrl,
    emModuleWhiteBoard,
    emModuleV4Contact,
    emModuleCount
};

class CVeradeFactory
{
public:
    typedef CDispEvent* (*PFN_NewModule)();
    typedef BaseManager* (*PFN_NewManager)();
    typedef LoginManagerBase* (*PFN_NewLoginManager)();
    typedef IServerStates* (*PFN_NewServerStates)(StateMachine* pHub);

    static bool RegisterModule(EmModuleSlot emSlot, PFN_NewModule pfn);
    static bool RegisterConfigManager(PFN_NewManager pfn);
    static bool RegisterLoginManager(PFN_NewLoginManager pfn);
    static bool RegisterServerStates(PFN_NewServerStates pfn);

    // The maker registered for the login state part (null when none).
    static PFN_NewServerStates GetServerStatesMaker();
    static PFN_NewManager GetConfigManagerMaker();
    static PFN_NewLoginManager GetLoginManagerMaker();

    // Null when the slot has no maker or the maker failed.
    static CDispEvent* NewModule(EmModuleSlot emSlot);
    static BaseManager* NewConfigManager();
    static LoginManagerBase* NewLoginManager();
    static IServerStates* NewServerStates(StateMachine* pHub);
};
