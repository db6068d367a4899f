#pragma once
#include "ZqvMtConfRecords.h"
#include "IMtcV4ContactManager.h"
#include "callmeeting/ConfTemplateInfo.h"

// Each record starts zero throughout but for its own initial values; a part's
// values do not survive inside a larger record.
void InitConfRecord(TMtAddress& t);
void InitConfRecord(TMtCallAddr& t);
void InitConfRecord(TConfMemberEntry& t);
void InitConfRecord(TConfMemberEntry204& t);
void InitConfRecord(TConfMemberEntry208& t);
void InitConfRecord(TConfVideoEntry& t);      // second word 1
void InitConfRecord(TConfDiscussBlock& t);
void InitConfRecord(TConfVmpBlock& t);
void InitConfRecord(TConfPollBlock& t);
void InitConfRecord(TCreateConfParam& t);     // hidden
void InitConfRecord(TPerTemplateDetail& t);   // hidden
void InitConfRecord(TPubTemplateDetail& t);   // hidden
void InitConfRecord(TConfTemplateInfo& t);    // composition on, H.264, custom capacity
void InitConfRecord(TV4ConfInfo& t);
void InitConfRecord(TVirtualRoomInfo& t);
void InitConfRecord(TConfDetailInfo& t);      // word 280 is 1
void InitConfRecord(TV4ContactInfo& t);       // type 6
void InitConfRecord(TDragIdNode& t);
void InitConfRecord(TFuzzyQueryParam& t);
