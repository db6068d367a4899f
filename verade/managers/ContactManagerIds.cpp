/*
 * Fills the contact manager's handler table, pairing each contact id with an instance of Post made
 * for that same id. The ids cover groups, contacts, recent contacts, presence and the own state.
 * An event then travels from the table through Post to NotifyUI with its parameters unchanged.
 */
#include "ContactManager.h"

#include "VerAdeContactMsg.h"

void ContactManager::RegisterContactIds()
{
    // A handler receives only wParam and lParam, so the id has to be built into the function as
    // its template argument. Both mentions of the id in a line must agree: with two different ids
    // the event would reach the UI under the wrong number, and the compiler would accept it.
    Register(MTC_UI_ADD_GROUP_ACK, &ContactManager::Post<MTC_UI_ADD_GROUP_ACK>);
    Register(MTC_UI_ADD_GROUP_NACK, &ContactManager::Post<MTC_UI_ADD_GROUP_NACK>);
    Register(MTC_UI_DELETE_GROUP_ACK, &ContactManager::Post<MTC_UI_DELETE_GROUP_ACK>);
    Register(MTC_UI_DELETE_GROUP_NACK, &ContactManager::Post<MTC_UI_DELETE_GROUP_NACK>);
    Register(MTC_UI_MODIFY_GROUP_ACK, &ContactManager::Post<MTC_UI_MODIFY_GROUP_ACK>);
    Register(MTC_UI_MODIFY_GROUP_NACK, &ContactManager::Post<MTC_UI_MODIFY_GROUP_NACK>);
    Register(MTC_UI_QUERY_CONTACT_INFO_BY_GROUP_SN_FIN, &ContactManager::Post<MTC_UI_QUERY_CONTACT_INFO_BY_GROUP_SN_FIN>);
    Register(MTC_UI_QUERY_CONTACT_INFO_FIN, &ContactManager::Post<MTC_UI_QUERY_CONTACT_INFO_FIN>);
    Register(MTC_UI_ADD_CONTACT_ACK, &ContactManager::Post<MTC_UI_ADD_CONTACT_ACK>);
    Register(MTC_UI_ADD_CONTACT_NACK, &ContactManager::Post<MTC_UI_ADD_CONTACT_NACK>);
    // The batch answer has no refusal id beside it in this table, unlike adding, deleting,
    // modifying and moving a single contact.
    Register(MTC_UI_ADD_BATCH_CONTACT_ACK, &ContactManager::Post<MTC_UI_ADD_BATCH_CONTACT_ACK>);
    Register(MTC_UI_ADD_RECENT_CONTACT_IND, &ContactManager::Post<MTC_UI_ADD_RECENT_CONTACT_IND>);
    Register(MTC_UI_DEL_RECENT_CONTACT_IND, &ContactManager::Post<MTC_UI_DEL_RECENT_CONTACT_IND>);
    Register(MTC_UI_DELETE_CONTACT_ACK, &ContactManager::Post<MTC_UI_DELETE_CONTACT_ACK>);
    Register(MTC_UI_DELETE_CONTACT_NACK, &ContactManager::Post<MTC_UI_DELETE_CONTACT_NACK>);
    Register(MTC_UI_MODIFY_CONTACT_ACK, &ContactManager::Post<MTC_UI_MODIFY_CONTACT_ACK>);
    Register(MTC_UI_MODIFY_CONTACT_NACK, &ContactManager::Post<MTC_UI_MODIFY_CONTACT_NACK>);
    Register(MTC_UI_MOVE_CONTACT_ACK, &ContactManager::Post<MTC_UI_MOVE_CONTACT_ACK>);
    Register(MTC_UI_MOVE_CONTACT_NACK, &ContactManager::Post<MTC_UI_MOVE_CONTACT_NACK>);
    Register(MTC_UI_CONTACT_ONLINE_STATE_CHANGE, &ContactManager::Post<MTC_UI_CONTACT_ONLINE_STATE_CHANGE>);
    Register(MTC_UI_MODIFY_SELF_STATE_ACK, &ContactManager::Post<MTC_UI_MODIFY_SELF_STATE_ACK>);
    Register(MTC_UI_MODIFY_SELF_STATE_NACK, &ContactManager::Post<MTC_UI_MODIFY_SELF_STATE_NACK>);
    Register(MTC_UI_LOGIN_ON_OTHER_DEVICE_NTF, &ContactManager::Post<MTC_UI_LOGIN_ON_OTHER_DEVICE_NTF>);
    Register(MTC_UI_IM_QUERY_USER_STATE_ACK, &ContactManager::Post<MTC_UI_IM_QUERY_USER_STATE_ACK>);
    Register(MTC_UI_RECENT_CONTACT_LOADED_NTF, &ContactManager::Post<MTC_UI_RECENT_CONTACT_LOADED_NTF>);
    Register(MTC_UI_CONTACT_INFO_UPDATE_NTF, &ContactManager::Post<MTC_UI_CONTACT_INFO_UPDATE_NTF>);
}
