// UI notification ids of the session kind (SetNotifyWnd kind 1) and the
// other ids the main program's receivers name, for the programs that
// receive them. The middleware's own sources keep their private tables;
// this header is for receivers only.
#pragma once

#include <stddef.h>

#include "VerAdeMsg.h"
#include "ZqvMtConfTypes.h"

enum : unsigned int
{
    MTC_UI_STATISTIC_INFO_NTF = 12013,
    MTC_UI_AUD_WAVEIN_DEV_LIST_NTF = 12017,
    MTC_UI_AUD_WAVEOUT_DEV_LIST_NTF = 12018,
    MTC_UI_ALL_DEVICE_LIST_NTF = 12019,
    MTC_UI_MUTE_IND = 12020,
    MTC_QUITE_IND = 12021,
    MTC_UI_CONF_HINT_IND = 12055,
    MTC_UI_SHORT_MSG_RECVED = 12056,
    MTC_UI_QTKEY_ERROR = 12112,
    MTC_UI_P2P_PEER_NOT_QTCALL = 12113,
    MTC_UI_VID_CAP_DEV_LIST_NTF = 12130,
    MTC_UI_CAM_START_FAIL_IND = 12131,
    MTC_UI_CFGINVOL_UPDATED = 12134,
    MTC_UI_CFGOUTVOL_UPDATED = 12135,
    MTC_UI_SEND_PIC_STATUS = 12137,
    MTC_UI_PLATFORM_CHANGE = 12138,
    MTC_UI_SET_RECALL_DIAL = 12147,
    MTC_UI_RECALL_DIAL_NTF = 12148,
    MTC_UI_RECALL_DIAL_RES = 12149,
    MTC_UI_CHANGE_V4_ALIAS = 12150,
    MTC_UI_CHANGE_V4_ALIAS_RESTART = 12151,
    MTC_UI_NET_PORT_TEST_RESULT = 12152,
    MTC_UI_DEVICE_PERFORMANCE_REQ = 12153,
    MTC_UI_RECODE_DISK_SPACE_NOT_ENOUGH = 12156,
    MTC_UI_RECODE_DISK_FULL = 12157,
    MTC_UI_CLOUD_REC_STARTED = 12158,
    MTC_UI_CLOUD_REC_STOPPED = 12159,
    MTC_UI_CLOUD_REC_STATE_CHANGED = 12160,
    MTC_UI_CLOUD_REC_RUNNING = 12161,
    MTC_UI_IM_DISCONNECT_IND = 12164,
    MTC_UI_USER_DISCONNECT_BY_IM_NOTIFY = 12165,
    MTC_UI_LOGIN_IM_ACK = 12166,
    MTC_UI_LOGIN_IM_NACK = 12167,
    MTC_UI_SWITCH_TO_MAIN_UI_SUCCESS = 12168,
    MTC_UI_IM_IP_CHANGE_NTF = 12269,
    MTC_UI_START_LOGIN_APS = 12276,
    MTC_UI_LOGIN_APS_FAILED = 12277,
    MTC_UI_START_LOGIN_PV4 = 12279,
    MTC_UI_LOGIN_PV4_SUCCESS = 12280,
    MTC_UI_LOGIN_PV4_FAILED = 12281,
    MTC_UI_QUERY_DOMAIN_ERROR = 12282,
    MTC_UI_CREATE_CONF_MULTI_CHAT = 12283,
    MTC_UI_NETWORK_CHANGE_RESTART = 12284,
    MTC_UI_QUERY_DOMAIN_IP_FAILED = 12329,
    MTC_UI_GET_CA_ID_LIST_END = 12515,
    MTC_UI_GET_CA_INFO_ITEAM = 12516,
    MSG_IMPORT_CA_RESULT = 12517,
    MTC_UI_DELETE_CA_RESULT = 12518,
    MTC_UI_EXPORT_CA_RESULT = 12519,
    MTC_UI_SECURE_TEST_RESULT = 12520,
    MTC_UI_QUANTUM_LOGIN_RESULT = 12521,
    MTC_UI_QUANTUM_UKEY_CHECK_RESULT = 12522,
};

// Server-state block of MTC_UI_CHANGE_SERVER_STATE: two UTF-8 names.
struct TMtcServerStateBlock
{
    char achImState[64];
    char achGkState[64];
};
static_assert(sizeof(TMtcServerStateBlock) == 128, "TMtcServerStateBlock layout");

// Short-message record of MTC_UI_SHORT_MSG_RECVED kind 0 and of the
// conference's short-message command: the SDK's own record, whole.
using TConfShortMsg = TMtConfSms;
static_assert(sizeof(TConfShortMsg) == 6168 && offsetof(TConfShortMsg, achText) == 2069, "TConfShortMsg layout");
