#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/decoding/image_decoder.h"
#include "core/worker/worker_limits.h"

// Decoders kept for reuse: a thread borrows one for a file (or a run of probes) and gives it back,
// so that whatever a decoder costs to start is paid once per thread at work, not once per file.
class DecoderPool {
public:
    using Factory = std::function<std::unique_ptr<ImageDecoder>()>;

    // One borrowed decoder; it goes back to its pool when the lease ends.
    class Lease {
    public:
        Lease(DecoderPool& pool, std::unique_ptr<ImageDecoder> decoder, unsigned generation);
        Lease(Lease&& other) noexcept = default;
        Lease& operator=(Lease&&) = delete;
        ~Lease();

        ImageDecoder& operator*() const { return *m_decoder; }
        ImageDecoder* operator->() const { return m_decoder.get(); }

    private:
        DecoderPool* m_pool;
        std::unique_ptr<ImageDecoder> m_decoder;
        unsigned m_generation;  // the factory it came from
    };

    explicit DecoderPool(Factory factory);

    // An idle decoder, or a new one when none is idle. Any thread may call it.
    Lease Acquire();

    // Decoders made by `factory` from now on; the idle ones are dropped, and so are those out on
    // lease once they come back.
    void Replace(Factory factory);

    // The idle decoders let go of their staging folders (see ImageDecoder::StagingFor): at the end
    // of a run, so that nothing of it stays in its output folders.
    void ReleaseStaging();

    // The pool the program's parts share: worker processes with the program's limits, or this
    // process when the environment says KESTROVA_DECODE=in-process.
    static DecoderPool& Shared();
    // Whether the environment asks for decoding in this process: KESTROVA_DECODE=in-process.
    static bool InProcessChosen();
    // Decoders that each run a worker process under `limits`.
    static Factory Workers(const WorkerLimits& limits);

private:
    void GiveBack(std::unique_ptr<ImageDecoder> decoder, unsigned generation);

    Factory m_factory;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<ImageDecoder>> m_idle;
    unsigned m_generation = 0;  // counts the factories
};
