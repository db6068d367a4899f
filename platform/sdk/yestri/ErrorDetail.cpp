// The error-detail lookup of the error-text library: the upgrade service's
// ids carry their detail in their distance from its base.
#include "ZqvMtUpgrade.h"

namespace
{
const u8 kModuleUpgrade = 0x10;
const u8 kKindRefused = 1;
const u32 kUpgradeIds = 100;
}

YESTRI_API u32 ZqvMt_GetErrorDetail(u32 dwErrorId, u8* pbyModule, u8* pbyKind, u32* pdwDetail, u8* pbyLevel)
{
    if (dwErrorId < ZQVMT_ERR_UPGRADE_BASE || dwErrorId >= ZQVMT_ERR_UPGRADE_BASE + kUpgradeIds)
        return 1;
    if (pbyModule)
        *pbyModule = kModuleUpgrade;
    if (pbyKind)
        *pbyKind = kKindRefused;
    if (pdwDetail)
        *pdwDetail = dwErrorId - ZQVMT_ERR_UPGRADE_BASE;
    if (pbyLevel)
        *pbyLevel = 0;
    return 0;
}
