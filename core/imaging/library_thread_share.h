#pragma once

#include <cstdint>

// The imaging library starts its threads up to one limit for the whole process. A run that
// converts several files side by side gives each a share of it, so that files times library
// threads stays within the machine; this is the one place that writes the limit.
//
// The library sizes its per-thread buffers from the limit at one moment and starts its threads
// from a later reading, so a raise while a call is under way (say, giving a file left alone at the
// end the threads the others gave back) writes past those buffers. Hence the limit moves only
// while no share is held: shares of one size are held together, one of another size waits until
// every holder of the first has let go, and the last holder to let go puts the limit back.
class LibraryThreadShare {
public:
    // Holds the limit at `threads` until destroyed; 0 holds nothing, and the call runs under the
    // limit standing.
    explicit LibraryThreadShare(std::uint64_t threads);
    ~LibraryThreadShare();
    LibraryThreadShare(const LibraryThreadShare&) = delete;
    LibraryThreadShare& operator=(const LibraryThreadShare&) = delete;

    // The limit as this process set the library up, whatever share is held meanwhile: the whole
    // that a run shares out.
    static std::uint64_t Whole();

private:
    bool m_held = false;
};
