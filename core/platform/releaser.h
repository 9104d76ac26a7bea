#pragma once

// A unique pointer's deleter that gives an object back through its C library's release function:
// std::unique_ptr<heif_context, Releaser<heif_context_free>>.
template <auto Release>
struct Releaser {
    template <typename T>
    void operator()(T* object) const
    {
        Release(object);
    }
};
