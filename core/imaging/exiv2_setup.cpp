#include "core/imaging/exiv2_setup.h"

#include <mutex>

#include <exiv2/exiv2.hpp>

namespace {

// Exiv2's XMP toolkit keeps global state that its users must lock; files are read and settled on
// several threads at once when the decoders run in-process.
void LockXmp(void* mutex, bool lock)
{
    auto* m = static_cast<std::mutex*>(mutex);
    if (lock)
        m->lock();
    else
        m->unlock();
}

}  // namespace

void InitialiseExiv2()
{
    static std::once_flag once;
    std::call_once(once, [] {
        static std::mutex xmpMutex;
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize(LockXmp, &xmpMutex);
        Exiv2::enableBMFF(true);
    });
}
