// IMtcSus: the upgrade server module's interface, in slot order. Slot 0 is the destructor and
// slot 1 CDispEvent::OnEvent; the host calls neither and never frees the module.
#pragma once

#include <windows.h>
#include <stddef.h>
#include <stdint.h>

#include "DispEvent.h"
#include "UIString.h"

// The package the download leaves in the data folder's "upd" folder.
#define VERADE_UPD_FOLDER L"upd"
#define VERADE_UPD_PACKAGE_NAME L"velmora_files.zip"

#pragma pack(push, 1)
// The newer version as the main program reads it after MTC_UI_SUS_NEW_VERSION.
struct TUpgradeInfo
{
    char achVersion[64];        // UTF-8, as the server sent it
    char achDetail[2049];       // the formatted description, UTF-8
};
#pragma pack(pop)
static_assert(sizeof(TUpgradeInfo) == 2113, "upgrade information is 2113 bytes");
static_assert(offsetof(TUpgradeInfo, achDetail) == 64, "description at 64");

class IMtcSus : public CDispEvent
{
public:
    // pSvrAddr: the 220-byte server record, the address in network order in its first word.
    virtual uint32_t CheckUpgrade(const void* pSvrAddr) = 0;                    // slot 2
    virtual void GetUpgradeInfo(TUpgradeInfo* ptInfo) = 0;                     // slot 3
    virtual void LoadUdpateFile() = 0;                                          // slot 4
    virtual void CancelUpgrade() = 0;                                           // slot 5
    // Non-zero when it wrote a text for the code; this module has none.
    virtual int GetUpgradeErrorText(uint16_t wCode, CUIString* pstrText) = 0;  // slot 6
    virtual int IsUpdateDownloading() = 0;                                      // slot 7
    virtual int SetUpdateDownloading(int bFlag) = 0;                            // slot 8
    virtual int IsVerChecking() = 0;                                            // slot 9
    virtual int SetVerChecking(int bFlag) = 0;                                  // slot 10
    virtual int IsAutoVerChecking() = 0;                                        // slot 11
    virtual int SetAutoVerChecking(int bFlag) = 0;                              // slot 12
    virtual int GetUpdUiFlag() = 0;                                             // slot 13
    virtual int SetUpdUiFlag(int bFlag) = 0;                                    // slot 14
    // Non-zero when the open file is the package the last check announced
    // (size and SHA-256). The caller keeps the handle open, without write or
    // delete sharing, until the package has been handed on.
    virtual int CheckPackageFile(HANDLE hFile) = 0;                             // slot 15
};
