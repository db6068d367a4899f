// Events of the terminal SDK's configuration, certificate, self-test and
// port-diagnosis services, and the layouts of their bodies. Counts inside a
// body are the sender's word: a reader clamps them to the arrays below.
#pragma once

#include "ZqvMtCfgTypes.h"

#define EV_ZQVMT_STATIC_PIC_STATUS_NTF    1133  // body 1: u32 status
#define EV_ZQVMT_SERVICE_STARTED_NTF      1171  // body 1: u32 started, body 2: TMtServiceName
#define EV_ZQVMT_CA_INFO_ITEM_NTF         1481  // body 1: TMtCaInfo
#define EV_ZQVMT_CA_DELETE_RSP            1486  // body 1: u32 result (0 = done)
#define EV_ZQVMT_CA_EXPORT_RSP            1487  // body 1: u32 result (0 = done)
#define EV_ZQVMT_CA_ID_ITEMS_NTF          1488  // body 1: TMtCaIdBatch
#define EV_ZQVMT_CA_ID_LIST_END_NTF       1489  // no body
#define EV_ZQVMT_STRONG_AUTH_NTF          1490  // body 1: u32 enabled
#define EV_ZQVMT_CA_IMPORT_RSP            1493  // body 1: u32 result, body 2: u32 reason
#define EV_ZQVMT_SELF_TEST_RSP            1494  // body 1: TMtSelfTestResult
#define EV_ZQVMT_QUANTUM_LOGIN_RSP        1500  // body 1: u32 result
#define EV_ZQVMT_QUANTUM_UKEY_CHECK_RSP   1502  // body 1: u32 result, u32 detail
#define EV_ZQVMT_RECALL_DIAL_TEXT_NTF     2205  // body 1: UTF-8 text, NUL-terminated
#define EV_ZQVMT_RECALL_DIAL_REQ          2206  // body 1: u32 value
#define EV_ZQVMT_RECALL_DIAL_RSP          2207  // body 1: u32 result
#define EV_ZQVMT_PORT_INFO_RSP            7033  // body 1: TMtPortInfoList

// Service name that the gatekeeper-registration module reports when it starts.
#define ZQVMT_GRESHO_SERVICE_NAME "gresho"

// Self-test pairs of this kind are not cipher results.
#define ZQVMT_SELF_TEST_KIND_SKIP 3

#pragma pack(push, 1)

// Body of the port-information event: what the diagnosis found per port kind.
enum { MT_PORT_INFO_ENTRIES = 13, MT_PORT_INFO_ITEMS = 30 };

struct TMtPortInfoItem
{
    u32 dwPort;
    u8  abyRest[68];
};
static_assert(sizeof(TMtPortInfoItem) == 72, "TMtPortInfoItem layout");

struct TMtPortInfoEntry
{
    u32        dwType;
    TMtPortInfoItem atItem[MT_PORT_INFO_ITEMS];
    u8         byItemCount;
    u8         abyPad[3];
};
static_assert(sizeof(TMtPortInfoEntry) == 2168, "TMtPortInfoEntry layout");

struct TMtPortInfoList
{
    TMtPortInfoEntry atEntry[MT_PORT_INFO_ENTRIES];
    u8          byEntryCount;
    u8          abyPad[3];
};
static_assert(sizeof(TMtPortInfoList) == 28188, "TMtPortInfoList layout");

// Body of the self-test response: kind and result pairs, then the random-number result.
struct TMtSelfTestPair
{
    u32 dwKind;
    u32 dwResult;
};

enum { MT_SELF_TEST_PAIRS = 9 };

struct TMtSelfTestResult
{
    u32        dwPairCount;
    TMtSelfTestPair atPair[MT_SELF_TEST_PAIRS];
    u32        dwRandomResult;         // 0 = passed
};
static_assert(sizeof(TMtSelfTestResult) == 80, "TMtSelfTestResult layout");

// Body of the CA identifier event: a count, then that many identifiers.
enum { MT_CA_ID_BATCH = 32 };

struct TMtCaIdBatch
{
    u8 byCount;
    TMtCaId atId[MT_CA_ID_BATCH];
};
static_assert(sizeof(TMtCaIdBatch) == 1 + 22 * MT_CA_ID_BATCH, "TMtCaIdBatch layout");

// Body 2 of the service-started event.
struct TMtServiceName
{
    char achName[76];
};

// Body 1 of the quantum key-device check response.
struct TMtUkeyCheckResult
{
    u32 dwResult;
    u32 dwDetail;
};
static_assert(sizeof(TMtUkeyCheckResult) == 8, "TMtUkeyCheckResult layout");

#pragma pack(pop)
