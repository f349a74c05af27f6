#pragma once

// Makes TBxSQLDatabase and TBxMSQuery known to stored descriptions by their
// class names.
void RegisterDbAccessClasses();
