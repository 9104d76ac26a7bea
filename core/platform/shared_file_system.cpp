#include "core/platform/shared_file_system.h"

#include <array>
#include <atomic>

#include <sys/vfs.h>

namespace {

enum class Override { None, Local, Shared };

std::atomic<Override> g_override{Override::None};

}  // namespace

bool LocksMayMissOtherHosts(int folder)
{
    if (const Override given = g_override.load(); given != Override::None)
        return given == Override::Shared;
    constexpr std::array<unsigned long, 12> kSharedTypes = {
        0x6969,      // NFS
        0x517B,      // SMB
        0xFF534D42,  // CIFS
        0xFE534D42,  // SMB2
        0x65735546,  // FUSE
        0x01021997,  // 9P
        0x00C36400,  // Ceph
        0x5346414F,  // AFS
        0x6B414653,  // kAFS
        0x7461636F,  // OCFS2
        0x01161970,  // GFS2
        0x0BD00BD0,  // Lustre
    };
    struct statfs info {};
    // A file system that cannot be asked is taken for shared: its folders are then left alone.
    if (fstatfs(folder, &info) != 0)
        return true;
    for (const unsigned long type : kSharedTypes)
        if (static_cast<unsigned long>(info.f_type) == type)
            return true;
    return false;
}

SharedFileSystemOverride::SharedFileSystemOverride(bool shared)
{
    g_override = shared ? Override::Shared : Override::Local;
}

SharedFileSystemOverride::~SharedFileSystemOverride()
{
    g_override = Override::None;
}
