#pragma once

#include <sys/types.h>

// The process's umask, read without changing it: setting and restoring it would, for that moment,
// change the mode of files other threads create. When the system does not tell it (no /proc),
// the most closing mask, 077, so that files made to it are never more open than intended.
mode_t CreationMask();
