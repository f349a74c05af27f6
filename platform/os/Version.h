#pragma once

// The suite's version: the project's release number and, for a build from a
// checkout, the commit it was built from ("0.1+412.gd4e10bb", with ".dirty"
// when the checkout had changes).
const char* QuillonVersion();

// Writes "AProgram VERSION" on standard output, as --version answers; false
// when it could not be written.
bool PrintVersion(const char* AProgram);
