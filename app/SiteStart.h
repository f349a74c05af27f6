#pragma once

#include <memory>

class TRecordRetrieval;

// The site's database components for the window, made at the program's
// start. A site that cannot be found or reached raises its error; a settings
// file that was not found says, on a line of its own, every place it was
// looked for, as this machine names them.
std::unique_ptr<TRecordRetrieval> OpenSite();
