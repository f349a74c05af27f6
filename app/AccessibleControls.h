#pragma once

// Makes the controls the window draws itself known to assistive technology:
// the field value view (TFieldValueAccessible) and the length marks, which
// speak their verdict. Call once, after the application object exists.
void InstallAccessibleControls();
