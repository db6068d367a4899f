#pragma once
#include <cstdint>

#include "UIString.h"
#include "ZqvMtMediaTypes.h"

// One row of the live-room list: the live module's record whole, its room number and state, the shown name, the
// description's path and the recording server's address when the row was built.
class CLiveRoomInfo
{
public:
    CLiveRoomInfo(const TLiveRoomInfo& tRecord, const CUIString& strVrsAddr);
    CLiveRoomInfo(const CLiveRoomInfo&) = delete;
    CLiveRoomInfo& operator=(const CLiveRoomInfo&) = delete;

    void GetRecord(TLiveRoomInfo& tOut) const { tOut = m_tRecord; }
    int GetRoomNo() const { return m_nRoomNo; }
    int GetState() const { return m_nState; }
    // The room number in decimal: the row's key.
    const CUIString& GetKey() const { return m_strKey; }
    const CUIString& GetVrsAddr() const { return m_strVrsAddr; }
    const CUIString& GetTitle() const { return m_strTitle; }
    const CUIString& GetPath() const { return m_strPath; }
    // The state the row shows, in the list's markup for font 2.
    CUIString GetStateText() const;

    // A title "Hall-2" is shown as "Hall": a one-character tail after the last hyphen is a stream suffix.
    static CUIString ShownTitle(const CUIString& strTitle);

private:
    TLiveRoomInfo m_tRecord;
    int m_nState;
    int m_nRoomNo;
    CUIString m_strKey;
    CUIString m_strVrsAddr;
    CUIString m_strTitle;
    CUIString m_strPath;
};
