#pragma once

#include <string>

#include <magick/MagickCore.h>

// The library's convert command reads its input by name only. A picture we decoded ourselves
// reaches it through the library's image registry: it sits there under a key of ours while this
// object lives, and Name() reads it. The registry keeps a copy of its own, which shares the
// pixels with `image` until one of them is changed.
class RegisteredImage {
public:
    explicit RegisteredImage(const Image& image);
    ~RegisteredImage();
    RegisteredImage(const RegisteredImage&) = delete;
    RegisteredImage& operator=(const RegisteredImage&) = delete;

    // "mpri:" and the key, for the convert command's input; empty when the registry refused.
    const std::string& Name() const { return m_name; }

private:
    std::string m_key;  // empty when nothing was registered
    std::string m_name;
};
