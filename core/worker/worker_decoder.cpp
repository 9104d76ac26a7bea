#include "core/worker/worker_decoder.h"

#include <csignal>
#include <utility>

#include <magick/MagickCore.h>

#include "core/imaging/source_file.h"
#include "core/worker/worker_process.h"

namespace {

constexpr const char* kStopped = "stopped before it was finished";

std::string TookLonger(std::uint32_t seconds)
{
    return "took longer than " + std::to_string(seconds) + " s";
}

}  // namespace

WorkerDecoder::WorkerDecoder(const WorkerLimits& limits) : m_limits(limits)
{
}

WorkerDecoder::~WorkerDecoder() = default;

pid_t WorkerDecoder::WorkerPid() const
{
    return m_worker ? m_worker->Pid() : 0;
}

HeaderResult WorkerDecoder::ReadHeader(const SourceFile& source)
{
    WorkerRequest request;
    request.kind = RequestKind::ReadHeader;
    request.path = source.Path();
    auto reply = Ask(request, ReplyKind::Header, source.Descriptor(), nullptr);
    if (auto* failure = std::get_if<std::string>(&reply))
        return {std::nullopt, std::move(*failure)};
    return std::move(std::get<WorkerReply>(reply).header);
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
    // The share of the library's threads the run gave this file: the worker's library must not
    // start more than an in-process conversion would.
    request.libraryThreads = GetMagickResourceLimit(ThreadResource);
    auto reply = Ask(request, ReplyKind::Converted, order.source.Descriptor(), &abandon);
    if (auto* failure = std::get_if<std::string>(&reply))
        return {false, std::move(*failure), false};
    return std::move(std::get<WorkerReply>(reply).outcome);
}

std::variant<PreviewPicture, PreviewRefusal> WorkerDecoder::Preview(const SourceFile& source, const RectI& area)
{
    WorkerRequest request;
    request.kind = RequestKind::Preview;
    request.path = source.Path();
    request.area = area;
    auto reply = Ask(request, ReplyKind::Preview, source.Descriptor(), nullptr);
    if (std::holds_alternative<std::string>(reply))
        return PreviewRefusal::Unreadable;
    return std::move(std::get<WorkerReply>(reply).preview);
}

std::variant<WorkerReply, std::string> WorkerDecoder::Ask(WorkerRequest request, ReplyKind expected, int source,
                                                          const std::atomic<bool>* abandon)
{
    if (!m_worker) {
        std::string whyNot;
        m_worker = WorkerProcess::Start(m_limits, whyNot);
        if (!m_worker)
            return whyNot;
    }
    request.cpuSeconds = m_limits.cpuSeconds;
    if (!m_worker->Channel().Send(EncodeRequest(request), source))
        return Lost("the decoder ended unexpectedly");
    const WorkerChannel::Patience patience{
        std::chrono::steady_clock::now() + std::chrono::seconds(m_limits.wallSeconds), abandon};
    std::string message;
    switch (m_worker->Channel().Receive(message, nullptr, &patience)) {
    case WorkerChannel::Received::Message:
        break;
    case WorkerChannel::Received::Closed:
        return Lost("the decoder ended unexpectedly");
    case WorkerChannel::Received::TimedOut:
        m_worker.reset();
        return TookLonger(m_limits.wallSeconds);
    case WorkerChannel::Received::Abandoned:
        m_worker.reset();
        return std::string(kStopped);
    }
    std::optional<WorkerReply> reply = DecodeReply(message);
    if (reply && reply->kind == expected)
        return std::move(*reply);
    m_worker.reset();
    if (reply && reply->kind == ReplyKind::Fatal)
        return std::move(reply->fatal);
    return std::string("the decoder gave a broken reply");
}

// The worker's channel closed without a reply: what ended it says why.
std::string WorkerDecoder::Lost(const std::string& whyNoReply)
{
    const int signal = m_worker->End();
    m_worker.reset();
    if (signal == SIGXCPU)
        return TookLonger(m_limits.cpuSeconds);
    if (signal != 0)
        return "the decoder crashed (signal " + std::to_string(signal) + ")";
    return whyNoReply;
}
