// UI notifications of the chat module, sent to the notify window of kind 2.
// Record parameters point into the middleware and are valid during the send.
#pragma once

#define MTC_UI_SEND_P2P_MESSAGE_INSTANT_ACK   12201   // second body, 0
#define MTC_UI_SEND_P2P_MESSAGE_ACK           12202   // second body, 0
#define MTC_UI_SEND_P2P_MESSAGE_NACK          12203   // second body, error
#define MTC_UI_RECEIVE_P2P_MESSAGE            12204   // TImP2PMessage, status word
#define MTC_UI_RECEIVE_UNREAD_P2P_MESSAGE_NTF 12205   // 0, 0
#define MTC_UI_P2P_MESSAGE_OVERFLOW           12206   // peer jid text, 0
#define MTC_UI_MULTI_CHAT_CREATE_ACK          12207   // TChatGroupInfo, 0
#define MTC_UI_MULTI_CHAT_CREATE_NACK         12208   // TChatGroupInfo, error
#define MTC_UI_MULTI_CHAT_CREATE_NTF          12210   // TChatGroupInfo, 0
#define MTC_UI_MULTI_PERSIST_ROOM_ENTER_NTF   12211   // TChatGroupInfo, 0
#define MTC_UI_DESTROY_MULTI_CHAT_NACK        12212   // error, 0
#define MTC_UI_DESTROY_MULTI_CHAT_NTF         12213   // room id text, 0
#define MTC_UI_QUIT_MULTI_CHAT_NACK           12214   // second body, error
#define MTC_UI_QUIT_MULTI_CHAT_NTF            12215   // room id text, 0
#define MTC_UI_ENTER_PERSIST_CHAT_ROOM_FIN    12216   // 0, 0
#define MTC_UI_MULTI_CHAT_ADD_MEMBER_NACK     12217   // error, 0
#define MTC_UI_MULTI_CHAT_ADD_MEMBER_NTF      12218   // TChatRoomMember, 0
#define MTC_UI_MULTI_CHAT_DEL_MEMBER_NACK     12219   // error, 0
#define MTC_UI_MULTI_CHAT_DEL_MEMBER_NTF      12220   // TMultiChatMemberEvent, 0
#define MTC_UI_MULTI_CHAT_MEMBER_STATE_NTF    12221   // TChatRoomMember, 0
#define MTC_UI_SEND_MULTI_SMS_INSTANT_ACK     12222   // second body, 0
#define MTC_UI_SEND_MULTI_SMS_ACK             12223   // second body, 0
#define MTC_UI_SEND_MULTI_SMS_NACK            12224   // second body, error
#define MTC_UI_SEND_MULTI_SMS_NTF             12225   // TImMultiChatMessage, status word
#define MTC_UI_RECEIVE_UNREAD_MULTI_SMS_NTF   12226   // 0, 0
#define MTC_UI_SET_CHATROOM_NACK              12227   // error, 0
#define MTC_UI_SET_CHATROOM_NTF               12228   // TRoomConfigNtf, 0
#define MTC_UI_MULTI_CHAT_ADD_MEMBER_TIP_NTF  12229   // TMultiChatMemberEvent, 0
#define MTC_UI_DECLINE_NTF                    12230   // second body, 0
#define MTC_UI_PERSIST_CHAT_ROOM_FIN_NTF      12231   // 0, 0
#define MTC_UI_SEND_FILE_ACK_IND              12232   // transfer id, 0
#define MTC_UI_SEND_FILE_NACK_IND             12233   // error, TFileTransInfo
#define MTC_UI_ACCEPT_FILE_ACK_IND            12234   // never sent
#define MTC_UI_ACCEPT_FILE_NACK_IND           12235   // transfer id, error
#define MTC_UI_CANCEL_FILE_ACK_IND            12236   // transfer id, 0
#define MTC_UI_CANCEL_FILE_NACK_IND           12237   // transfer id, error
#define MTC_UI_FILE_SHARE_OFFER_NTF           12238   // transfer id, TFileTransInfo
#define MTC_UI_FILE_SHARE_START_NTF           12239   // transfer id, 0
#define MTC_UI_FILE_SHARE_COMPLETE_NTF        12240   // transfer id, TImFileComplete (saved path terminated)
#define MTC_UI_FILE_SHARE_CANCEL_NTF          12241   // transfer id, first word of the second body
#define MTC_UI_FILE_SHARE_FAILURE_NTF         12242   // transfer id, error
#define MTC_UI_FILE_SHARE_PROGRESS_NTF        12243   // transfer id, second body
#define MTC_UI_SET_FILE_SAVE_PATH_ACK_IND     12244   // second body, 0
#define MTC_UI_SET_FILE_SAVE_PATH_NACK_IND    12245   // second body, error
#define MTC_UI_IM_CHAR_STATE_NTF              12248   // second body, 0
#define MTC_UI_IM_CONFIG_DATA_READY_NTF       12249   // 0, 0
#define MTC_UI_IM_GET_SCREENED_CHATROMS_ACK   12250   // TScreenedChatrooms, 0
#define MTC_UI_IM_SCREEN_CHATROM_ACK          12251   // second body, 0
#define MTC_UI_IM_SCREEN_CHATROM_NACK         12252   // second body, error
#define MTC_UI_IM_SHAKE_WINDOW_NTF            12253   // second body, 0
#define MTC_UI_IM_GET_SERVER_TIME_ACK         12258   // server time, 0
#define MTC_UI_IM_GET_SERVER_TIME_NACK        12259   // error, 0
