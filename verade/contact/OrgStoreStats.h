// What the organisation store holds, for the console and the tests.
#pragma once

// Departments, users and employee index nodes currently allocated.
long OrgStoreLiveNodes();
