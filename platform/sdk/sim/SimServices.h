// CSimServices: the simulated platform's network-management server, its REST
// meeting services and its portrait server.
#pragma once

#include <map>
#include <string>
#include <vector>
#include "ZqvMtDefs.h"
#include "SimLock.h"
#include "SimWorld.h"

class CSimServices
{
public:
    static CSimServices& Instance();

    void SetWorld(const Json::Value& root);
    void Reset();
    void OnCall(const std::string& func, const void* pRecord, u32 dwLen);

    bool PushNotices(const u32* pdwIds, u32 dwCount);
    void SetFailures(const std::string& kind, u32 dwCount);
    int GetPackState();
    std::vector<std::string> GetUploaded();
    bool GetCrashLog(std::vector<u8>& bytes);
    void AddPortraitUser(const std::string& id, const std::string& url, const std::wstring& source);
    void SetOwnUser(const std::string& id);
    bool GetPortraitUrl(const std::string& id, std::string& url);
    bool RaiseUsers(const std::vector<std::string>& ids, bool bAccount);

    // Entry names of a ZIP file from its central directory; false when it is none.
    static bool ListZip(const std::wstring& path, std::vector<std::string>& names);

private:
    CSimServices() = default;
    struct TNotice
    {
        u32 dwType = 0;
        u32 dwSubject = 0;
        std::string text;
        Json::Value body;   // the notice's own fields, by its type
    };
    struct TUser
    {
        std::string url;
        std::wstring source;
    };

    void SetPortraits(const Json::Value& portraits, const std::string& folder);
    bool Fails(const char* kind);
    void OnRest(const std::string& func, u32 dwId);
    void OnPortrait(const void* pRecord, u32 dwLen);
    void OnUpload();
    std::wstring Folder();

    CSimLock m_lock;
    u32 m_bwType = 0, m_bwUp = 0, m_bwDown = 0;
    std::map<u32, TNotice> m_notices;
    // Each a subject text or an object of the record's fields.
    std::map<u32, Json::Value> m_meetings, m_rooms, m_regulars, m_participants;
    // The subject of the last reply notice: its meeting answer is followed by the participants.
    u32 m_dwReplySubject = 0;
    std::map<std::string, u32> m_failures;
    u32 m_dwRoomErrorId = 0;
    std::string m_packFolder, m_packName;
    int m_nPackState = -1;
    std::vector<std::string> m_uploaded;
    std::vector<u8> m_crashLog;
    bool m_bCrashLog = false;
    std::string m_portraitFolder;   // local code page, as the terminal gives it
    std::map<std::string, TUser> m_users;
    std::string m_ownUser;
    std::string m_portraitRefusal;   // UTF-8, as in the world
    u32 m_dwStampSerial = 0;
};
