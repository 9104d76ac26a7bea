#pragma once

#include <memory>
#include <string>
#include <variant>

#include <sys/types.h>

#include "core/decoding/image_decoder.h"
#include "core/worker/worker_limits.h"
#include "core/worker/worker_protocol.h"

class WorkerProcess;

// Decodes in a worker process of its own, started on the first request and kept for the next
// ones. A worker that crashes, runs out of memory or time, or answers nonsense fails the request
// it was on with a reason and is ended; the next request starts a new one. A worker that cannot
// be started fails each request with that reason: decoding never falls back into this process.
// Header reads go to the worker all at once and come back one by one, so that a small file costs a
// message each way but no round trip of its own.
class WorkerDecoder final : public ImageDecoder {
public:
    explicit WorkerDecoder(const WorkerLimits& limits);
    ~WorkerDecoder() override;

    HeaderResult ReadHeader(const SourceFile& source) override;
    void ReadHeaders(std::span<const SourceFile* const> sources, const HeaderReads& reads,
                     const std::atomic<bool>& abandon) override;
    ConvertOutcome Convert(const ConvertOrder& order, const std::atomic<bool>& abandon) override;
    std::variant<PreviewPicture, PreviewRefusal> Preview(const SourceFile& source, const RectI& area) override;
    // A worker may write only in its temporary folder and beneath one staging folder, fixed when it
    // starts (see WorkerProcess): outputs in another folder than the last ones get a new staging
    // folder there and a new worker for it.
    std::shared_ptr<const LockedFolder> StagingFor(const std::string& outputFolder) override;
    // The worker stays for header reads and previews: a conversion needs a new one anyway.
    void ReleaseStaging() override;
    bool HoldsStaging() const override { return m_staging != nullptr; }

    // The worker's process id; 0 while none runs.
    pid_t WorkerPid() const;

private:
    // The worker's reply of the kind `expected`, or why there is none.
    std::variant<WorkerReply, Failure> Ask(WorkerRequest request, ReplyKind expected, int source,
                                           const std::atomic<bool>* abandon);
    // None when a worker runs, else why none could be started.
    Failure StartWorker();
    bool Send(WorkerRequest request, int source);
    // Sends the header requests of the sources from `first` on, as many as may wait at once: the
    // index after the last one sent.
    std::size_t SendHeaderRequests(std::span<const SourceFile* const> sources, std::size_t first, bool dated);
    // The running worker's next reply, which must be of the kind `expected`, or why there is none
    // (the worker is then ended).
    std::variant<WorkerReply, Failure> Await(ReplyKind expected, const std::atomic<bool>* abandon);
    // Ends the worker, whose channel closed: why, from how it ended.
    Failure Lost();

    WorkerLimits m_limits;
    std::shared_ptr<const LockedFolder> m_staging;
    std::string m_stagingParent;  // the output folder m_staging is in
    std::unique_ptr<WorkerProcess> m_worker;
};
