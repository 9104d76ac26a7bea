#include "core/imaging/source_file.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "core/failures/system_failure.h"
#include "core/imaging/literal_image_path.h"

SourceFile::SourceFile(const std::string& path)
    : m_path(path), m_handle(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY))
{
    Check();
}

SourceFile::SourceFile(FileHandle handle, const std::string& path) : m_path(path), m_handle(std::move(handle))
{
    Check();
}

void SourceFile::Check()
{
    if (!m_handle || fstat(m_handle.Get(), &m_status) != 0) {
        m_failure = SystemFailure(errno, m_path);
        return;
    }
    if (!S_ISREG(m_status.st_mode))
        m_failure = {.kind = FailureKind::NotRegularFile};
}

const std::string& SourceFile::Name() const
{
    if (!m_link.empty() || m_failure)
        return m_link;
    m_link = PrivateTempName(PlainExtension(m_path));
    const std::string opened = "/proc/self/fd/" + std::to_string(m_handle.Get());
    if (m_link.empty() || symlink(opened.c_str(), m_link.c_str()) != 0) {
        m_link.clear();
        m_failure = {.kind = FailureKind::NoLibraryName};
    }
    return m_link;
}

SourceFile::~SourceFile()
{
    if (!m_link.empty())
        unlink(m_link.c_str());
}
