#pragma once

#include <string>

#include <sys/stat.h>

#include "core/failures/failure.h"
#include "core/platform/file_handle.h"

// A source file opened by us before the library reads it: without blocking (a FIFO or a device
// put in its place must not hang the run), and checked to be a regular file. The library then
// reads that very open file through a plain-named link of ours to it, which keeps the source's
// extension for formats the library knows by name only, so nothing that replaces the name after
// the check is read instead. The link is made when the name is first asked for: a source that a
// worker process decodes needs none here. One thread at a time asks for it.
class SourceFile {
public:
    explicit SourceFile(const std::string& path);
    // A source that another process opened and handed over, named `path` for the user.
    SourceFile(FileHandle handle, const std::string& path);
    ~SourceFile();
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    // The name to give the library; empty when the source cannot be read, see Failure.
    const std::string& Name() const;
    // The source as the user names it.
    const std::string& Path() const { return m_path; }
    // The open source, to hand to a decoder in another process.
    int Descriptor() const { return m_handle.Get(); }
    // Why the source cannot be read, naming it as given; none when it can. That no name could be
    // made for the library may show only once Name() was asked for.
    const ::Failure& Failure() const { return m_failure; }
    // The source's status when it was opened.
    const struct stat& Status() const { return m_status; }

private:
    void Check();

    std::string m_path;
    FileHandle m_handle;
    struct stat m_status {};
    std::string m_linkName;      // ours, for a link to the open source
    mutable bool m_linked = false;  // the link is made
    mutable ::Failure m_failure;
};
