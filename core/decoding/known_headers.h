#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>

#include <sys/stat.h>

#include "core/decoding/image_decoder.h"

// Headers read while files were loaded, kept for the conversion of the same files, so that a file
// is read for its header once between being listed and being converted. A header is known by the
// file's identity and every time the file system keeps of it: a file written, replaced or touched
// since is read afresh. Any thread may call it.
class KnownHeaders {
public:
    // Keeps `header` of the file whose status is `file`.
    void Remember(const struct stat& file, const ImageHeader& header);
    // The header kept for the file, if any; a conversion takes it, as the file's next reader.
    std::optional<ImageHeader> Take(const struct stat& file);
    std::optional<ImageHeader> Find(const struct stat& file) const;

    // The headers the program's loads and runs share.
    static KnownHeaders& Shared();

private:
    // Device, inode, size, modification and change times to the nanosecond.
    using Identity = std::tuple<dev_t, ino_t, off_t, long, long, long, long>;
    static Identity IdentityOf(const struct stat& file);

    mutable std::mutex m_mutex;
    std::map<Identity, ImageHeader> m_headers;
};
