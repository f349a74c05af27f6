#pragma once

// Makes TMSConnection, TMSQuery and TMSStoredProc known to stored
// descriptions by their class names.
void RegisterDataClasses();
