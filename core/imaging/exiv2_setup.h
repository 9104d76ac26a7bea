#pragma once

// Readies Exiv2 once per process before any use: silent, and its XMP toolkit locked for use from
// several threads. Safe to call from any thread, any number of times.
void InitialiseExiv2();
