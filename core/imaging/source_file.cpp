/*
 * Opens a source or takes over an open one, checks it and picks a link name in the constructor;
 * the symlink itself is made by the first call of Name() and removed by the destructor. A failure
 * recorded by Check() makes Name() return an empty string without trying to link.
 */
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
    if (!S_ISREG(m_status.st_mode)) {
        m_failure = {.kind = FailureKind::NotRegularFile};
        return;
    }
    // The name is taken now, so that the private folder is there (and those of killed runs gone)
    // from the first source on, whichever process decodes it.
    m_linkName = PrivateTempName(PlainExtension(m_path));
    if (m_linkName.empty())
        m_failure = {.kind = FailureKind::NoLibraryName};
}

const std::string& SourceFile::Name() const
{
    static const std::string kNone;
    if (m_linked || m_failure)
        return m_linked ? m_linkName : kNone;
    // The link leads through /proc/self, so it works while m_handle is open and in this process;
    // another process would look among its own descriptors.
    const std::string opened = "/proc/self/fd/" + std::to_string(m_handle.Get());
    m_linked = symlink(opened.c_str(), m_linkName.c_str()) == 0;
    if (!m_linked)
        m_failure = {.kind = FailureKind::NoLibraryName};
    return m_linked ? m_linkName : kNone;
}

SourceFile::~SourceFile()
{
    // Without the flag, a name that symlink() refused because something else holds it would be
    // deleted here.
    if (m_linked)
        unlink(m_linkName.c_str());
}
