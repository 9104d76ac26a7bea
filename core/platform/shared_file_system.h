#pragma once

// Whether the file system that holds the open folder `folder` is a network or user-space one,
// whose locks another host may not see: a folder there that looks unlocked may belong to a live
// process on another machine.
bool LocksMayMissOtherHosts(int folder);

// While one lives, LocksMayMissOtherHosts gives `shared` for every folder: tests cannot mount a
// network file system, and the sweep's decisions on one are theirs to check.
class SharedFileSystemOverride {
public:
    explicit SharedFileSystemOverride(bool shared);
    ~SharedFileSystemOverride();
    SharedFileSystemOverride(const SharedFileSystemOverride&) = delete;
    SharedFileSystemOverride& operator=(const SharedFileSystemOverride&) = delete;
};
