// CUpdCtrl: the upgrade-server module. It asks the upgrade server for a newer
// version, keeps its number and description, downloads the package into the
// data folder's "upd" folder and checks it against the announced size and
// SHA-256, and keeps the main program's four update flags.
#pragma once

#include <string>

#include "IMtcSus.h"

class CUpdCtrl : public IMtcSus
{
public:
    CUpdCtrl();
    ~CUpdCtrl() override;

    uint32_t CheckUpgrade(const void* pSvrAddr) override;
    void GetUpgradeInfo(TUpgradeInfo* ptInfo) override;
    void LoadUdpateFile() override;
    void CancelUpgrade() override;
    int GetUpgradeErrorText(uint16_t wCode, CUIString* pstrText) override;
    int IsUpdateDownloading() override { return m_bIsUpdateDownloading; }
    int SetUpdateDownloading(int bFlag) override { return m_bIsUpdateDownloading = bFlag; }
    int IsVerChecking() override { return m_bIsVerChecking; }
    int SetVerChecking(int bFlag) override { return m_bIsVerChecking = bFlag; }
    int IsAutoVerChecking() override { return m_bIsAutoVerChecking; }
    int SetAutoVerChecking(int bFlag) override { return m_bIsAutoVerChecking = bFlag; }
    int GetUpdUiFlag() override { return m_bUpdUiFlag; }
    int SetUpdUiFlag(int bFlag) override { return m_bUpdUiFlag = bFlag; }
    int CheckPackageFile(HANDLE hFile) override;

    // The own number the device record carries (UTF-8).
    void SetSelfE164(const std::string& e164) { m_strE164 = e164; }
    int GetState() const { return m_nState; }
    const CUIString& GetDetail() const { return m_strDetail; }
    uint32_t GetPackageSize() const { return m_dwPackageSize; }
    // The package's place: the data folder's "upd" folder and the file the SDK writes there.
    static CUIString GetDownloadFolder();
    static CUIString GetPackagePath();

private:
    void OnUpdCheckUpgradeAck(void* p1, void* p2);
    void OnUpdGetRecomInfoAck(void* p1, void* p2);
    void OnUpdLoadFileScheduleNtf(void* p1, void* p2);
    void OnUpdLoadFileAck(void* p1, void* p2);
    void OnUpdDisconnectNtf(void* p1, void* p2);
    CUIString BuildDetailText(uint32_t dwSize, uint32_t dwLevel, const std::string& version,
                              const std::string& description);
    void Send(unsigned short wId, WPARAM wParam, LPARAM lParam);

    CUIString m_strDownloadDir;
    int32_t m_nState;
    CUIString m_strDetail;
    uint32_t m_dwPackageSize;
    TUpgradeInfo m_tUpgradeInfo;
    int m_bIsUpdateDownloading;
    int m_bIsAutoVerChecking;
    int m_bIsVerChecking;
    int m_bUpdUiFlag;
    // What the check announced; kept through the cancel that ends a download.
    uint32_t m_dwAnnouncedSize;
    std::string m_strAnnouncedSha256;
    std::string m_strE164;
};
