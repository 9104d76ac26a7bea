#pragma once

#include <string>
#include <vector>

#include "core/imaging/imaging_library.h"

// The library's limits inside a worker. Debian's system policy caps sides at 16,000 px and area at
// 128 MP, which turns away real panoramas and scans, and the library's own calls can only lower
// a limit a policy names. But the library takes each policy value from the first configuration
// folder that names it, so a worker started with a folder of ours first runs under our values:
// these, which let panoramas and large scans through while the worker's memory cap bounds what
// they may cost. It also keeps the library's temporary files in the worker's own folder, which a
// system policy could otherwise send elsewhere.
class WorkerPolicy {
public:
    // `folder`: the worker's temporary folder.
    explicit WorkerPolicy(const std::string& folder);

    // Writes the policy into the folder and puts the folder first where the library looks for its
    // configuration. Call it before the library starts. False when the file could not be written.
    bool Install() const;

    const std::vector<ResourceLimit>& Limits() const { return m_limits; }

private:
    std::string Text() const;

    std::string m_folder;
    std::vector<ResourceLimit> m_limits;
};
