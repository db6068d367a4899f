// CWhiteBoard: the data-conference module over the SDK's data conference.
#pragma once

#include <stdint.h>
#include "IMtcWhiteBoard.h"

class CWhiteBoard : public IMtcWhiteBoard
{
public:
    CWhiteBoard();
    ~CWhiteBoard() override;

    // The SDK session used with the quit and release requests.
    void SetConnectSessionId(uint32_t dwSession) { m_dwSessionId = dwSession; }
    uint32_t GetConnectSessionId() const { return m_dwSessionId; }

    // Whether this terminal manages the video conference (its chairman).
    void SetSdkVideoConfManager(int bManager) { m_bSdkVideoConfManager = bManager ? 1 : 0; }
    int IsSdkVideoConfManager() const { return m_bSdkVideoConfManager; }

private:
    uint32_t m_dwSessionId;
    int m_bSdkVideoConfManager = 0;
};
