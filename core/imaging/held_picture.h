#pragma once

#include <string>

// A place in the library's image registry where a convert command leaves its converted picture
// in memory (its output name is Name()) for later commands to read from the same name, while
// this object lives. Only this process sees it.
class HeldPicture {
public:
    HeldPicture();
    ~HeldPicture();
    HeldPicture(const HeldPicture&) = delete;
    HeldPicture& operator=(const HeldPicture&) = delete;

    // "mpri:" and the key: a convert command's output, and later commands' input.
    const std::string& Name() const { return m_name; }

private:
    std::string m_key;
    std::string m_name;
};
