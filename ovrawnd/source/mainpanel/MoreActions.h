#pragma once
// The secondary actions of the "more" pages, shared with the conference
// pages, the IM panel's bottom bar and the contact page.
#include <windows.h>

#include <string>
#include <vector>

#include "UIString.h"
#include "chatgroup/CreateChatGroupDlg.h"  // CreatePersistChatGroup, CreateTempChatGroup, OpenCreateChatGroupDlg

// The checks before a conference may be created, in their order, then the
// create-conference dialog; a refusal is a tip owned by the main window.
void CheckAndCreateConf();
// The create-conference dialog with a template and a preset name, unchecked.
void OpenCreateConfDlgWithTemplate(int nTemplate, const CUIString& strName);
// The add-contact dialogs: an open one is hidden and shown again.
void OpenAddContactDlg();
void OpenV4AddContactDlg();
