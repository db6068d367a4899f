#pragma once
// The program's one store of small PNG pictures that lists and panels draw
// over and over: each decoded once from the product resource library and
// shared by every caller, who only reads it.
#include <windows.h>

#include "LumoraImage.h"

class CImageCache
{
public:
    // The pictures in the cache's order.
    enum
    {
        CHAT_GROUP_PRES_SMALL,
        CHAT_GROUP_TEMP_SMALL,
        MEETING_SMALL,
        CHAT_GROUP_PRES_TITLE,
        CHAT_GROUP_TEMP_TITLE,
        CONF_GROUP_TITLE,
        CHAT_GROUP_PRES_TITLE_SEL,
        CHAT_GROUP_TEMP_TITLE_SEL,
        CONF_GROUP_TITLE_SEL,
        CHAT_GROUP_PRES_SEL_SMALL,
        CHAT_GROUP_TEMP_SEL_SMALL,
        MEETING_SEL_SMALL,
        CONTACT_INFO_FIRST,  // the rows of a contact's information panel
        STATE_ICON_FIRST = CONTACT_INFO_FIRST + 12,  // online, away, in a meeting, do not disturb, offline
        CONTACT_ICON_BK = STATE_ICON_FIRST + 5,
        CONTACT_ICON_BK_128,
        VIEW_HOVER_MASK,
        VIEW_SELECT_MASK,
        POLL_HOVER_MASK,
        POLL_SELECT_MASK,
        PICTURE_COUNT,
        STATE_ICON_COUNT = 5,
    };
    // Rows of a contact's information panel.
    enum EContactInfoRow
    {
        INFO_SATELLITE,
        INFO_NAME,
        INFO_E164,
        INFO_PHONE,
        INFO_MOBILE,
        INFO_EMAIL,
        INFO_DEPARTMENT,
        INFO_BRIEF,
        INFO_POSITION,
        INFO_COMPANY,
        INFO_ALIAS,
        INFO_IP,
        INFO_ROW_COUNT,
    };

    // Made (and every picture loaded) on the first call.
    static CImageCache* Instance();
    static bool HasInstance();
    // Deletes the cache and its pictures; nothing when it was never made.
    static void DestroyInstance();

    // Where a cache made later loads from (tests and tools): a module and a
    // decoder; null for either means the product resource library and the
    // UI library's decoder.
    typedef LumoraCore::CLumoraImage* (*TLoadPicture)(UINT nResID, LPCWSTR pszResType, HMODULE hModule);
    static void SetPictureSource(HMODULE hModule, TLoadPicture pfnLoad);

    // The resource number of a picture, 0 outside 0 .. PICTURE_COUNT - 1.
    static UINT ResourceId(int nIndex);
    // The picture, or null when it could not be loaded or the index is outside.
    LumoraCore::CLumoraImage* GetPicture(int nIndex) const;

    LumoraCore::CLumoraImage* GetChatGroupPresSmall() const { return m_pictures[CHAT_GROUP_PRES_SMALL]; }
    LumoraCore::CLumoraImage* GetChatGroupTempSmall() const { return m_pictures[CHAT_GROUP_TEMP_SMALL]; }
    LumoraCore::CLumoraImage* GetMeetingSmall() const { return m_pictures[MEETING_SMALL]; }
    LumoraCore::CLumoraImage* GetChatGroupPresTitle() const { return m_pictures[CHAT_GROUP_PRES_TITLE]; }
    LumoraCore::CLumoraImage* GetChatGroupTempTitle() const { return m_pictures[CHAT_GROUP_TEMP_TITLE]; }
    LumoraCore::CLumoraImage* GetConfGroupTitle() const { return m_pictures[CONF_GROUP_TITLE]; }
    LumoraCore::CLumoraImage* GetChatGroupPresTitleSel() const { return m_pictures[CHAT_GROUP_PRES_TITLE_SEL]; }
    LumoraCore::CLumoraImage* GetChatGroupTempTitleSel() const { return m_pictures[CHAT_GROUP_TEMP_TITLE_SEL]; }
    LumoraCore::CLumoraImage* GetConfGroupTitleSel() const { return m_pictures[CONF_GROUP_TITLE_SEL]; }
    LumoraCore::CLumoraImage* GetChatGroupPresSelSmall() const { return m_pictures[CHAT_GROUP_PRES_SEL_SMALL]; }
    LumoraCore::CLumoraImage* GetChatGroupTempSelSmall() const { return m_pictures[CHAT_GROUP_TEMP_SEL_SMALL]; }
    LumoraCore::CLumoraImage* GetMeetingSelSmall() const { return m_pictures[MEETING_SEL_SMALL]; }
    // Null for a row outside INFO_ROW_COUNT.
    LumoraCore::CLumoraImage* GetContactInfoIcon(int nRow) const;
    LumoraCore::CLumoraImage* GetContactIconBk() const { return m_pictures[CONTACT_ICON_BK]; }
    LumoraCore::CLumoraImage* GetContactIconBk128() const { return m_pictures[CONTACT_ICON_BK_128]; }
    LumoraCore::CLumoraImage* GetViewHoverMask() const { return m_pictures[VIEW_HOVER_MASK]; }
    LumoraCore::CLumoraImage* GetViewSelectMask() const { return m_pictures[VIEW_SELECT_MASK]; }
    LumoraCore::CLumoraImage* GetPollHoverMask() const { return m_pictures[POLL_HOVER_MASK]; }
    LumoraCore::CLumoraImage* GetPollSelectMask() const { return m_pictures[POLL_SELECT_MASK]; }
    // 0 online, 1 away, 2 in a meeting, 3 do not disturb, 4 offline; null
    // for any other state.
    LumoraCore::CLumoraImage* GetStateIcon(unsigned int nState) const;

private:
    CImageCache(HMODULE hResource, TLoadPicture pfnLoad);
    ~CImageCache();
    CImageCache(const CImageCache&) = delete;
    CImageCache& operator=(const CImageCache&) = delete;

    LumoraCore::CLumoraImage* m_pictures[PICTURE_COUNT];
};
