#pragma once

#include <string>

// This machine as long as it runs: its host name and the id the kernel draws at each boot, "NAME
// BOOT-ID". A process whose folder carries another identity ran on another machine (or before a
// reboot, when it ended with it), so no process of this one can tell whether it still runs. Empty
// when either cannot be read: this machine cannot then be told from another.
const std::string& ThisHostIdentity();
