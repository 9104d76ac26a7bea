/*
 * Gives tests a folder of their own and whole-file access in binary mode, so that no line ending
 * is translated.
 */
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <iterator>

#include "core/platform/path_text.h"

TempDir::TempDir() : m_dir(QDir::tempPath() + QStringLiteral("/kestrova-test-XXXXXX"))
{
}

TempDir::~TempDir()
{
    // Runs before m_dir's own cleanup, while the folder's path is still known; the error code
    // keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(Path(), ignored);
}

std::string TempDir::Path(const std::string& name) const
{
    const std::string root = m_dir.path().toStdString();
    return name.empty() ? root : path_text::Join(root, name);
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
