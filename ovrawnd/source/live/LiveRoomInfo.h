#pragma once
#include <cstdint>

#include "UIString.h"
#include "ZqvMtMediaTypes.h"

// One row of the live-room list: the live module's record whole, its two words, the recording server's address
// when the row was built, and the record's two texts.
class CLiveRoomInfo
{
public:
    // The recording server's address as the live module gives it when the row is built.
    CLiveRoomInfo(const TLiveRoomInfo& tRecord, const CUIString& strVrsAddr);
    ~CLiveRoomInfo();
    CLiveRoomInfo(const CLiveRoomInfo&) = delete;
    CLiveRoomInfo& operator=(const CLiveRoomInfo&) = delete;

    void GetRecord(TLiveRoomInfo& tOut) const { tOut = m_tRecord; }
    uint32_t GetRoomId() const { return m_dwRoomId; }
    uint32_t GetStreamPort() const { return m_dwStreamPort; }
    const CUIString& GetVrsAddr() const { return m_strVrsAddr; }
    const CUIString& GetTitle() const { return m_strTitle; }
    const CUIString& GetNumber() const { return m_strNumber; }
    // The state the row shows, in the list's markup for font 2.
    CUIString GetStateText() const;

    // A title "Hall-2" is shown as "Hall": a one-character tail after the last hyphen is a stream suffix.
    static CUIString ShownTitle(const CUIString& strTitle);

private:
    TLiveRoomInfo m_tRecord;
    uint32_t m_dwRoomId;
    uint32_t m_dwStreamPort;
    CUIString m_strVrsAddr;
    CUIString m_strTitle;
    CUIString m_strNumber;
};
