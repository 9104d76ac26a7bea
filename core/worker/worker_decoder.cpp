/*
 * Turns header reads, conversions and previews into messages for one worker process, and its
 * replies into results. A single request goes through Ask, which starts a worker if none runs,
 * sends, and waits in Await; ReadHeaders takes the same steps but keeps several requests under
 * way. They share m_worker: a wait that fails drops it, so the next StartWorker makes a new one. A
 * worker learns its staging folder only when it starts, so StagingFor has to come before the
 * Convert that writes there.
 */
#include "core/worker/worker_decoder.h"

#include <algorithm>
#include <csignal>
#include <utility>

#include "core/imaging/source_file.h"
#include "core/platform/locked_folder.h"
#include "core/platform/staging_name.h"
#include "core/worker/worker_process.h"

namespace {

// Header requests sent ahead of their replies: few enough that neither side's socket buffer
// fills while the other writes, and that a stop leaves little read for nothing.
constexpr std::size_t kHeadersInFlight = 32;

Failure TookLonger(FailureKind kind, std::uint32_t seconds)
{
    return {.kind = kind, .limit = FailureLimit::Seconds, .allowed = seconds};
}

WorkerRequest HeaderRequest(const SourceFile& source, bool dated = false)
{
    WorkerRequest request;
    request.kind = RequestKind::ReadHeader;
    request.path = source.Path();
    request.captureDate = dated;
    return request;
}

HeaderResult HeaderOf(std::variant<WorkerReply, Failure> reply)
{
    if (auto* failure = std::get_if<Failure>(&reply))
        return {std::nullopt, std::move(*failure)};
    return std::move(std::get<WorkerReply>(reply).header);
}

}  // namespace

WorkerDecoder::WorkerDecoder(const WorkerLimits& limits) : m_limits(limits)
{
}

// Defined here because the header only declares WorkerProcess. m_worker is the last member and so
// is destroyed first: the worker is killed before the hold on its staging folder is released.
WorkerDecoder::~WorkerDecoder() = default;

pid_t WorkerDecoder::WorkerPid() const
{
    return m_worker ? m_worker->Pid() : 0;
}

HeaderResult WorkerDecoder::ReadHeader(const SourceFile& source)
{
    return HeaderOf(Ask(HeaderRequest(source), ReplyKind::Header, source.Descriptor(), nullptr));
}

// The worker answers the requests in the order they were sent. One that dies or runs out of time
// fails the source it was on; the sources after it go to a new worker.
void WorkerDecoder::ReadHeaders(std::span<const SourceFile* const> sources, const HeaderReads& reads,
                                const std::atomic<bool>& abandon)
{
    std::size_t next = 0;  // the first source without a result
    while (next < sources.size() && !abandon) {
        Failure whyNot = StartWorker();
        const std::size_t sent = !whyNot ? SendHeaderRequests(sources, next, reads.captureDates) : next;
        if (!whyNot && sent == next)
            whyNot = Lost();
        // Whether no worker started or no request went out, one source is charged with the failure
        // and passed, so the loop ends even when no worker can ever start.
        if (whyNot) {
            reads.started(next);
            reads.done(next++, {std::nullopt, whyNot});
            continue;
        }
        while (next < sent) {
            if (abandon) {
                m_worker.reset();  // it still has requests of ours to answer
                return;
            }
            reads.started(next);
            auto reply = Await(ReplyKind::Header, &abandon);
            const bool workerLost = std::holds_alternative<Failure>(reply);
            if (workerLost && abandon)
                return;
            reads.done(next++, HeaderOf(std::move(reply)));
            // The requests behind this one were lost with the worker, and the outer loop sends
            // them again. With 40 sources the first batch is 0 to 31; if source 5 fails, the next
            // one is 6 to 37.
            if (workerLost)
                break;
        }
    }
}

std::size_t WorkerDecoder::SendHeaderRequests(std::span<const SourceFile* const> sources, std::size_t first,
                                              bool dated)
{
    const std::size_t end = std::min(sources.size(), first + kHeadersInFlight);
    std::size_t sent = first;
    // A failed send only ends the batch: requests that went out before it may still have replies
    // to read, so Lost() is left to the caller.
    while (sent < end && Send(HeaderRequest(*sources[sent], dated), sources[sent]->Descriptor()))
        ++sent;
    return sent;
}

ConvertOutcome WorkerDecoder::Convert(const ConvertOrder& order, const std::atomic<bool>& abandon)
{
    WorkerRequest request;
    request.kind = RequestKind::Convert;
    request.path = order.source.Path();
    request.header = order.header;
    request.stagedName = order.stagedName;
    request.outputPath = order.outputPath;
    request.record = order.record;
    request.options = order.options;
    request.libraryThreads = order.libraryThreads;
    request.moreOutputs = order.moreOutputs;
    auto reply = Ask(request, ReplyKind::Converted, order.source.Descriptor(), &abandon);
    if (auto* failure = std::get_if<Failure>(&reply))
        return {false, std::move(*failure)};
    return std::move(std::get<WorkerReply>(reply).outcome);
}

std::variant<PreviewPicture, PreviewRefusal> WorkerDecoder::Preview(const SourceFile& source, const RectI& area)
{
    WorkerRequest request;
    request.kind = RequestKind::Preview;
    request.path = source.Path();
    request.area = area;
    auto reply = Ask(request, ReplyKind::Preview, source.Descriptor(), nullptr);
    // The return type has no place for a Failure, so a crash, a timeout and a worker that cannot
    // start all become Unreadable.
    if (std::holds_alternative<Failure>(reply))
        return PreviewRefusal::Unreadable;
    return std::move(std::get<WorkerReply>(reply).preview);
}

std::shared_ptr<const LockedFolder> WorkerDecoder::StagingFor(const std::string& outputFolder)
{
    if (m_staging && !m_staging->Path().empty() && m_stagingParent == outputFolder)
        return m_staging;
    // The running worker is bound to the old staging folder, so it ends before that folder is let
    // go; the next request starts one with the new path.
    m_worker.reset();
    m_staging = std::make_shared<LockedFolder>(outputFolder, kStagingPrefix);
    m_stagingParent = outputFolder;
    return m_staging;
}

void WorkerDecoder::ReleaseStaging()
{
    m_staging.reset();
    m_stagingParent.clear();
}

std::variant<WorkerReply, Failure> WorkerDecoder::Ask(WorkerRequest request, ReplyKind expected, int source,
                                                      const std::atomic<bool>* abandon)
{
    if (Failure whyNot = StartWorker())
        return whyNot;
    if (!Send(std::move(request), source))
        return Lost();
    return Await(expected, abandon);
}

Failure WorkerDecoder::StartWorker()
{
    Failure whyNot;
    // Before the first StagingFor and after ReleaseStaging the path is empty, and the worker
    // starts without a staging folder.
    if (!m_worker)
        m_worker = WorkerProcess::Start(m_limits, m_staging ? m_staging->Path() : std::string(), whyNot);
    return whyNot;
}

bool WorkerDecoder::Send(WorkerRequest request, int source)
{
    request.cpuSeconds = m_limits.cpuSeconds;
    return m_worker->Channel().Send(EncodeRequest(request), source);
}

std::variant<WorkerReply, Failure> WorkerDecoder::Await(ReplyKind expected, const std::atomic<bool>* abandon)
{
    // The deadline starts anew with each call, so in a batch each header gets the full
    // wallSeconds, not a share of it.
    const WorkerChannel::Patience patience{
        std::chrono::steady_clock::now() + std::chrono::seconds(m_limits.wallSeconds), abandon};
    std::string message;
    switch (m_worker->Channel().Receive(message, nullptr, &patience)) {
    case WorkerChannel::Received::Message:
        break;
    case WorkerChannel::Received::Closed:
        return Lost();
    case WorkerChannel::Received::TimedOut:
        m_worker.reset();
        return TookLonger(FailureKind::WallTime, m_limits.wallSeconds);
    case WorkerChannel::Received::Abandoned:
        m_worker.reset();
        return Failure{.kind = FailureKind::Stopped};
    }
    std::optional<WorkerReply> reply = DecodeReply(message);
    if (reply && reply->kind == expected)
        return std::move(*reply);
    // After a reply that is garbled or of the wrong kind, later ones could no longer be matched to
    // their requests, so the worker is not kept.
    m_worker.reset();
    if (reply && reply->kind == ReplyKind::Fatal)
        return std::move(reply->fatal);
    return Failure{.kind = FailureKind::DecoderBrokenReply};
}

// The worker's channel closed without a reply: what ended it says why.
Failure WorkerDecoder::Lost()
{
    // End() waits for the process and yields the signal that ended it, so it has to come before
    // the reset that destroys the object.
    const int signal = m_worker->End();
    m_worker.reset();
    if (signal == SIGXCPU)
        return TookLonger(FailureKind::CpuTime, m_limits.cpuSeconds);
    if (signal != 0)
        return {.kind = FailureKind::DecoderCrashed, .signal = signal};
    return {.kind = FailureKind::DecoderEnded};
}
