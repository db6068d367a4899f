// Where a user finds the create-group road in Velmora.exe: the more page's
// button, the dialog's contact picker and OK, and the group window's input.
#pragma once
#include <windows.h>

#include "../../../mainpanel/tests/endtoend/PanelDriver.h"

namespace CreateGroupPlaces {

// The more page's grid: rows of 78 under the tabs, 12 apart, from 14 below
// them; columns of 68, 18 apart, from 12 in. The fixed group is row 2, column 1
// (from the panel's left).
const POINT kPersistGroup = {12 + 34, PanelDriver::kTabTop + 40 + 14 + 78 + 12 + 39};
// The dialog (690 x 490): the contact picker's rows from 106 (a group row of
// 30, then contact rows of 54), OK at the bottom right.
const POINT kPickerGroupRow = {162, 106 + 15};
const POINT kPickerFirstContact = {162, 106 + 30 + 27};
const POINT kOk = {690 - 16 - 99 - 10 - 50, 490 - 12 - 16 - 12};
// The group's window (771 x 560): the input between the pane's tool bar and
// its send bar, left of the 200-wide member column.
const POINT kGroupInput = {(771 - 200) / 2, 560 - 40 - 50};

}  // namespace CreateGroupPlaces
