// UI notifications of the contact module to the contact notify window (kind 3).
// A parameter that is a record or a text is the address of middleware data,
// valid only while the notification is being handled.
#pragma once

#define MTC_UI_ADD_GROUP_ACK                      12175   // group record, 0
#define MTC_UI_ADD_GROUP_NACK                     12176   // error, 0
#define MTC_UI_DELETE_GROUP_ACK                   12177   // group serial number text, move flag
#define MTC_UI_DELETE_GROUP_NACK                  12178   // error, 0
#define MTC_UI_MODIFY_GROUP_ACK                   12179   // group record, 0
#define MTC_UI_MODIFY_GROUP_NACK                  12180   // error, 0
#define MTC_UI_QUERY_CONTACT_INFO_BY_GROUP_SN_FIN 12181   // group serial number text, 0
#define MTC_UI_QUERY_CONTACT_INFO_FIN             12182   // 0, 0
#define MTC_UI_QUERY_CONTACT_DETAIL_INFO_FIN      12183   // 0, 0
#define MTC_UI_ADD_CONTACT_ACK                    12184   // contact record, batch marker
#define MTC_UI_ADD_CONTACT_NACK                   12185   // error, name text
#define MTC_UI_ADD_BATCH_CONTACT_ACK              12186   // never sent
#define MTC_UI_ADD_RECENT_CONTACT_IND             12188   // contact record, 0
#define MTC_UI_DEL_RECENT_CONTACT_IND             12189   // contact record, 0
#define MTC_UI_DELETE_CONTACT_ACK                 12190   // contact serial number text, 0
#define MTC_UI_DELETE_CONTACT_NACK                12191   // error, 0
#define MTC_UI_MODIFY_CONTACT_ACK                 12192   // roster entry, 0
#define MTC_UI_MODIFY_CONTACT_NACK                12193   // error, 0
#define MTC_UI_MOVE_CONTACT_ACK                   12194   // never sent
#define MTC_UI_MOVE_CONTACT_NACK                  12195   // error, 0
#define MTC_UI_CONTACT_ONLINE_STATE_CHANGE        12198   // TContactState, notice flag
#define MTC_UI_MODIFY_SELF_STATE_ACK              12199   // own TContactState, 0
#define MTC_UI_MODIFY_SELF_STATE_NACK             12200   // error, 0
#define MTC_UI_LOGIN_ON_OTHER_DEVICE_NTF          12246   // presence notification record, change 1, -1 or 0
#define MTC_UI_IM_QUERY_USER_STATE_ACK            12247   // TContactStateQueryResult, 0
#define MTC_UI_RECENT_CONTACT_LOADED_NTF          12257   // 0, 0
#define MTC_UI_QUERY_FRIEND_CONF_INFO_ACK         12260   // answer record, 0
#define MTC_UI_QUERY_FRIEND_CONF_INFO_NACK        12261   // 0, 0
#define MTC_UI_CONTACT_INFO_UPDATE_NTF            12262   // contact record, 0
#define MTC_UI_ADDRBOOK_ADD_ROSTER_RSP            12270   // first answer body, second answer body
#define MTC_UI_ADDRBOOK_LOAD_ROSTER_RSP           12271   // first answer body, second answer body
#define MTC_UI_ADDRBOOK_GET_ROSTER_RSP            12272   // first answer body, second answer body
#define MTC_UI_ADDRBOOK_GET_ROSTER_FIN            12273   // first answer body, second answer body

// The organisation and the platform's accounts.
#define MTC_UI_GET_ACCOUNT_INFO_ACK_IND           12291   // TAccountInfo, 0
#define MTC_UI_UPDATE_ACCOUNT_INFO_ACK_IND        12292   // 0, 0
#define MTC_UI_UPDATE_ACCOUNT_INFO_NACK_IND       12293   // answer header, 0
#define MTC_UI_QUERY_DEPARTMENT_ALL_FIN_IND       12296   // 0, 0
#define MTC_UI_ARCH_UNAVAILABLE_NTF               12297   // 0, 0
#define MTC_UI_GET_BATCH_INFO_ACK                 12302   // u32 count + TAccountInfo records, 0
#define MTC_UI_GET_DEPARTMENT_VER_INFO_ACK        12303   // low 32 bits of the version, 0
#define MTC_UI_GET_DEPARTMENT_VER_INFO_NACK       12304   // 0, 0
#define MTC_UI_API_DISCONNECT_NTF                 12307   // 0, 0
#define MTC_UI_LIST_BY_STR_QUERY_ACK              12313   // total, at 72 count + employee records, 0
#define MTC_UI_LIST_BY_STR_QUERY_NACK             12314   // 0, 0
#define MTC_UI_ACCOUNT_INFO_QUERY_ACK             12315   // count + employee records, caller value address
#define MTC_UI_ACCOUNT_INFO_QUERY_NACK            12316   // answer header, caller value address
#define MTC_UI_GET_COMPANY_EMPLOYEE_COUNT_ACK     12317   // count, 0
#define MTC_UI_GET_COMPANY_EMPLOYEE_COUNT_NACK    12318   // 0, 0
#define MTC_UI_ARCH_LOAD_PROGRESS_NTF             12319   // count, stage

// Stages of MTC_UI_ARCH_LOAD_PROGRESS_NTF.
#define ARCH_PROGRESS_VERSION      0
#define ARCH_PROGRESS_COUNT        1
#define ARCH_PROGRESS_DEPARTMENTS  2
#define ARCH_PROGRESS_DEPS_DONE    3
#define ARCH_PROGRESS_USERS        4
#define ARCH_PROGRESS_FILE_USERS   5

// Batch markers of MTC_UI_ADD_CONTACT_ACK.
#define CONTACT_ADD_MORE_FOLLOW 0
#define CONTACT_ADD_SINGLE      1
#define CONTACT_ADD_BATCH_LAST  2
