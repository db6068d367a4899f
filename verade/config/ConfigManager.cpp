/*
 * Registers a factory function for the configuration manager while static objects are initialised,
 * and fills the manager's table of message handlers in its constructor. Each table entry ties a
 * message number to an instance of one template, which forwards the message's two parameters to
 * the UI under that same number.
 */
#include "ConfigManager.h"

#include <new>

#include "core/VeradeFactory.h"

namespace
{
BaseManager* NewConfigManager()
{
    return new (std::nothrow) ConfigManager();
}

// The constant exists for the side effect of its initialiser: the factory learns of
// NewConfigManager without a call from elsewhere in this code. NewConfigManager returns null when
// memory runs out, because it uses the nothrow form of new.
const bool s_bRegistered = CVeradeFactory::RegisterConfigManager(&NewConfigManager);
}

ConfigManager::ConfigManager() : CFeatureManager(1)
{
    // A virtual call made in a constructor runs this class's version, so a further derived class
    // would have to register its own handlers.
    RegisterHandlers();
}

ConfigManager::~ConfigManager() {}

void ConfigManager::RegisterHandlers()
{
    // A handler receives wParam and lParam but not the message number, so the number is also the
    // template argument. Both numbers in a line must match, or the UI gets the message under
    // another id.
    Register(12013, &ConfigManager::Post<12013>);   // MTC_UI_STATISTIC_INFO_NTF
    Register(12017, &ConfigManager::Post<12017>);   // MTC_UI_AUD_WAVEIN_DEV_LIST_NTF
    Register(12018, &ConfigManager::Post<12018>);   // MTC_UI_AUD_WAVEOUT_DEV_LIST_NTF
    Register(12130, &ConfigManager::Post<12130>);   // MTC_UI_VID_CAP_DEV_LIST_NTF
    Register(12019, &ConfigManager::Post<12019>);   // device detection result
    Register(12020, &ConfigManager::Post<12020>);   // MTC_UI_MUTE_IND
    Register(12021, &ConfigManager::Post<12021>);   // MTC_QUITE_IND
    Register(12134, &ConfigManager::Post<12134>);   // MTC_UI_CFGINVOL_UPDATED
    Register(12135, &ConfigManager::Post<12135>);   // MTC_UI_CFGOUTVOL_UPDATED
    Register(12136, &ConfigManager::Post<12136>);
    Register(12137, &ConfigManager::Post<12137>);   // MTC_UI_SEND_PIC_STATUS
    Register(12138, &ConfigManager::Post<12138>);   // MTC_UI_PLATFORM_CHANGE
    Register(12147, &ConfigManager::Post<12147>);   // MTC_UI_SET_RECALL_DIAL
    Register(12148, &ConfigManager::Post<12148>);   // MTC_UI_RECALL_DIAL_NTF
    Register(12149, &ConfigManager::Post<12149>);   // MTC_UI_RECALL_DIAL_RES
    Register(12150, &ConfigManager::Post<12150>);   // MTC_UI_CHANGE_V4_ALIAS
    Register(12151, &ConfigManager::Post<12151>);   // MTC_UI_CHANGE_V4_ALIAS (second id)
    Register(12152, &ConfigManager::Post<12152>);   // port information ready
    Register(12517, &ConfigManager::Post<12517>);   // MSG_IMPORT_CA_RESULT
    Register(12515, &ConfigManager::Post<12515>);   // MTC_UI_GET_CA_ID_LIST_END
    Register(12516, &ConfigManager::Post<12516>);   // MTC_UI_GET_CA_INFO_ITEAM
    Register(12520, &ConfigManager::Post<12520>);   // MTC_UI_SECURE_TEST_RESULT
    Register(12521, &ConfigManager::Post<12521>);   // MTC_UI_QUANTUM_LOGIN_RESULT
    Register(12518, &ConfigManager::Post<12518>);   // MTC_UI_DELETE_CA_RESULT
    Register(12519, &ConfigManager::Post<12519>);   // MTC_UI_EXPORT_CA_RESULT
    Register(12522, &ConfigManager::Post<12522>);   // MTC_UI_QUANTUM_UKEY_CHECK_RESULT
    Register(12153, &ConfigManager::Post<12153>);   // MTC_UI_DEVICE_PERFORMANCE_REQ
}
