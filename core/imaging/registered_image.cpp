#include "core/imaging/registered_image.h"

#include <atomic>
#include <memory>

namespace {

// Unique within the process, which is as far as the registry reaches; only letters, digits and
// dashes, so that the library reads nothing else into the name.
std::string NewKey()
{
    static std::atomic<unsigned long> counter{0};
    return "kestrova-image-" + std::to_string(++counter);
}

}  // namespace

RegisteredImage::RegisteredImage(const Image& image)
{
    const std::unique_ptr<ExceptionInfo, decltype(&DestroyExceptionInfo)> exception(AcquireExceptionInfo(),
                                                                                     DestroyExceptionInfo);
    std::string key = NewKey();
    if (SetImageRegistry(ImageRegistryType, key.c_str(), &image, exception.get()) != MagickTrue)
        return;
    m_name = "mpri:" + key;
    m_key = std::move(key);
}

RegisteredImage::~RegisteredImage()
{
    if (!m_key.empty())
        DeleteImageRegistry(m_key.c_str());
}
