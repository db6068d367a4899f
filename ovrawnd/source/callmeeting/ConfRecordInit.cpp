/*
 * Gives each conference record its starting values through one overloaded function. Every overload
 * clears the whole record first and sets its few non-zero fields afterwards; the other order would
 * wipe them. Parts inside a larger record are only zeroed, so they do not receive the values their
 * own overload would give.
 */
#include "callmeeting/ConfRecordInit.h"

#include <cstring>

namespace
{
template <class T>
void CriZero(T& t)
{
    // Clears padding and nested arrays too, which is only valid for plain records without
    // constructors or virtual methods.
    memset(&t, 0, sizeof(t));
}
}

void InitConfRecord(TMtAddress& t) { CriZero(t); }

void InitConfRecord(TMtCallAddr& t)
{
    // The address part first, then the whole: nothing of it survives.
    TMtAddress tAddr;
    InitConfRecord(tAddr);
    memcpy(reinterpret_cast<unsigned char*>(&t) + 4, &tAddr, sizeof(tAddr));
    CriZero(t);
}

void InitConfRecord(TConfMemberEntry& t) { CriZero(t); }
void InitConfRecord(TConfMemberEntry204& t) { CriZero(t); }
void InitConfRecord(TConfMemberEntry208& t) { CriZero(t); }

void InitConfRecord(TConfVideoEntry& t)
{
    CriZero(t);
    t.nSecond = 1;
}

void InitConfRecord(TConfDiscussBlock& t) { CriZero(t); }
void InitConfRecord(TConfVmpBlock& t) { CriZero(t); }
void InitConfRecord(TConfPollBlock& t) { CriZero(t); }

void InitConfRecord(TCreateConfParam& t)
{
    CriZero(t);
    t.nVisibility = 1;
}

void InitConfRecord(TPerTemplateDetail& t)
{
    CriZero(t);
    t.nVisibility = 1;
}

void InitConfRecord(TPubTemplateDetail& t)
{
    CriZero(t);
    t.nVisibility = 1;
}

void InitConfRecord(TConfTemplateInfo& t)
{
    CriZero(t);
    t.bVmp = 1;
    t.nVideoFormat = 4;
    // Set to -1 because zero would be a valid index.
    t.nMediaCapacityIndex = -1;
}

void InitConfRecord(TV4ConfInfo& t) { CriZero(t); }
void InitConfRecord(TVirtualRoomInfo& t) { CriZero(t); }

void InitConfRecord(TConfDetailInfo& t)
{
    CriZero(t);
    t.nWord280 = 1;
}

void InitConfRecord(TV4ContactInfo& t)
{
    CriZero(t);
    t.dwValue = 6;
}

void InitConfRecord(TDragIdNode& t) { CriZero(t); }
void InitConfRecord(TFuzzyQueryParam& t) { CriZero(t); }
