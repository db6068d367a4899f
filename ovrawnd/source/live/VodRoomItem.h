#pragma once
#include <vector>

#include "UIString.h"
#include "ZqvMtMediaTypes.h"

// One row of the VOD list: the live module's room record, its programmes and the texts the page shows.
class CVodRoomItem
{
public:
    // The recording server's address as the live module gives it when the row is built.
    CVodRoomItem(const TVodRoomInfo& tRecord, const CUIString& strVrsAddr);

    int GetRoomNo() const { return m_nRoomNo; }
    const CUIString& GetNumberText() const { return m_strNumber; }
    const CUIString& GetVrsAddr() const { return m_strVrsAddr; }
    const CUIString& GetName() const { return m_strName; }
    const CUIString& GetSecondText() const { return m_strSecondText; }
    const CUIString& GetCreateDate() const { return m_strCreateDate; }
    const CUIString& GetCreateTime() const { return m_strCreateTime; }
    const CUIString& GetDescription() const { return m_strDescription; }
    const CUIString& GetPath() const { return m_strPath; }
    // "hh:mm:ss" of the room's length.
    CUIString GetDurationText() const;
    // The first programme's label; empty without programmes.
    CUIString GetLabel() const;
    void GetRoomInfo(TVodRoomInfo& tOut) const { tOut = m_tRecord; }
    void AddProgram(const TVodProgramInfo& tProgram);
    const std::vector<TVodProgramInfo>& GetPrograms() const { return m_vecPrograms; }

private:
    int m_nRoomNo;
    int m_nReserved = 0;
    CUIString m_strNumber;
    CUIString m_strVrsAddr;
    CUIString m_strName;
    CUIString m_strSecondText;
    CUIString m_strCreateDate;
    CUIString m_strCreateTime;
    CUIString m_strDescription;
    CUIString m_strPath;
    TVodRoomInfo m_tRecord;
    TVodProgramInfo m_tFirstProgram = {};
    std::vector<TVodProgramInfo> m_vecPrograms;
};
