#pragma once

// Names the organisation and application, which say where the settings store keeps its records.
// Every front end (desktop, batch command, tests) calls it before touching settings.
void SetApplicationIdentity();

// The program's version, "MAJOR.MINOR", from the project's version in the build files.
const char* ApplicationVersion();
