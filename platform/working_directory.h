// Whether a folder can be made the working directory, tested by entering it for a moment.
#pragma once

// Remembers the working directory, makes folder the working directory and puts the remembered
// one back. False when folder cannot be entered; also when the working directory cannot be
// remembered and folder does not exist (without a way back, the folder is not entered).
bool CanEnterFolder(const char *folder);
