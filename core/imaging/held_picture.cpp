#include "core/imaging/held_picture.h"

#include <atomic>

#include <magick/MagickCore.h>

namespace {

// Unique within the process, which is as far as the registry reaches; only letters, digits and
// dashes, so that the library reads nothing else into the name.
std::string NewKey()
{
    static std::atomic<unsigned long> counter{0};
    return "kestrova-held-" + std::to_string(++counter);
}

}  // namespace

HeldPicture::HeldPicture() : m_key(NewKey()), m_name("mpri:" + m_key)
{
}

HeldPicture::~HeldPicture()
{
    DeleteImageRegistry(m_key.c_str());
}
