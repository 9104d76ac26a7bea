#pragma once

// A last wall around a worker once its library is up: system calls a decoder never needs and an
// attacker who took one over would (running programs, opening sockets, making processes, tracing
// others, mounting, loading kernel modules, truncating a file by its name) fail with EPERM. It is a deny-list, so the library
// still loads its coders (and the libraries they use) on first use as it always does; the rest
// of the worker's defence is its limits and what its channel lets it say. Without seccomp
// support in the build, and under sanitizers (their runtime starts a symbolizer and traces its
// threads with processes of its own), it does nothing and says so.
class WorkerSandbox {
public:
    // True once the filter is in place for the whole process.
    static bool Enter();
    // Whether this build installs one at all.
    static bool Available();
};
