/*
 * Receives a request with its source descriptor, decodes in this process and sends one encoded
 * reply before taking the next request. The replies for exhausted memory and for a library failure
 * are encoded when the service is constructed, so the static handlers need not build them. Those
 * handlers see only file-level state, so the service has to exist before the library can report a
 * fatal error over the channel.
 */
#include "worker/worker_service.h"

#include <atomic>
#include <cstring>
#include <new>
#include <string>

#include <unistd.h>

#include "core/decoding/in_process_decoder.h"
#include "core/imaging/imaging_bridge.h"
#include "core/imaging/source_file.h"
#include "worker/cpu_budget.h"
#include "worker/test_hook.h"

namespace {

const Failure kNeedsMoreMemory{.kind = FailureKind::TooLarge, .limit = FailureLimit::Memory};

WorkerChannel* g_channel = nullptr;
// Made before any request: when memory has run out there may be none left to build them.
std::string g_memoryReply;
std::string g_libraryFailedReply;
// Set by OnWarning while the library works, read by Answer once a conversion returns.
std::atomic<bool> g_memoryRanOut{false};

std::string FatalReply(const Failure& reason)
{
    WorkerReply reply;
    reply.kind = ReplyKind::Fatal;
    reply.fatal = reason;
    return EncodeReply(reply);
}

// Some coders report memory they could not get with an exception of another type, known only by
// its words.
bool SaysMemoryRanOut(const char* text)
{
    return text && (std::strstr(text, "insufficient memory") || std::strstr(text, "MemoryAllocationFailed") ||
                    std::strstr(text, "memory allocation failed"));
}

}  // namespace

WorkerService::WorkerService(WorkerChannel& channel) : m_channel(channel)
{
    g_channel = &channel;
    g_memoryReply = FatalReply(kNeedsMoreMemory);
    g_libraryFailedReply = FatalReply({.kind = FailureKind::LibraryFailed});
}

void WorkerService::OnFatal(const ExceptionType type, const char*, const char*)
{
    // Only a resource limit error is told as lack of memory; every other fatal type goes out as a
    // library failure.
    if (g_channel)
        g_channel->Send(type == ResourceLimitFatalError ? g_memoryReply : g_libraryFailedReply);
    // Ends the process without running destructors or exit handlers.
    _exit(1);
}

// By its words, not its type: the library gives the type of a memory warning to its cap on the
// problems one call records as well, which any file damaged in many places meets.
void WorkerService::OnWarning(const ExceptionType type, const char* reason, const char* description)
{
    if (SaysMemoryRanOut(reason) || SaysMemoryRanOut(description))
        g_memoryRanOut = true;
    KeepCallReport(type, reason, description);
}

void WorkerService::Serve()
{
    for (;;) {
        std::string message;
        int received = -1;
        const WorkerChannel::Received got = m_channel.Receive(message, &received);
        // Wrapped before the result is checked, so a received descriptor has an owner on the early
        // returns too.
        FileHandle source(received);
        if (got != WorkerChannel::Received::Message)
            return;
        // A message that does not decode ends the loop unanswered, just as a closed channel does.
        const std::optional<WorkerRequest> request = DecodeRequest(message);
        if (!request)
            return;
        std::string reply;
        // Memory can run out in the work or in encoding its reply; either way the ready-made reply
        // is sent and the loop goes on.
        try {
            reply = EncodeReply(Answer(*request, std::move(source)));
        } catch (const std::bad_alloc&) {
            reply = g_memoryReply;
        }
        if (!m_channel.Send(reply))
            return;
    }
}

WorkerReply WorkerService::Answer(const WorkerRequest& request, FileHandle source)
{
    const CpuBudget cpu(request.cpuSeconds, request.libraryThreads);
    cpu.Apply();
    ActOnTestHook(request.path, cpu);
    // Cleared for each request, or one file's warning would fail later conversions.
    g_memoryRanOut = false;
    WorkerReply reply;
    const SourceFile file(std::move(source), request.path);
    InProcessDecoder decoder;
    switch (request.kind) {
    case RequestKind::ReadHeader:
        reply.kind = ReplyKind::Header;
        // An empty name marks a source that cannot be used: its own failure becomes the answer and
        // the decoder is not called.
        if (file.Name().empty())
            reply.header = {std::nullopt, file.Failure()};
        else
            reply.header = request.captureDate ? decoder.ReadDatedHeader(file) : decoder.ReadHeader(file);
        break;
    case RequestKind::Convert: {
        reply.kind = ReplyKind::Converted;
        if (file.Name().empty()) {
            reply.outcome = {false, file.Failure()};
            break;
        }
        // Stays false, so nothing here stops a conversion early.
        const std::atomic<bool> carryOn{false};
        reply.outcome = decoder.Convert({file, request.header, request.stagedName, request.outputPath, request.record,
                                         request.options, request.libraryThreads, request.moreOutputs},
                                        carryOn);
        // The library goes on after a warning, so the decoder may report success even then; that
        // outcome is replaced too.
        if (g_memoryRanOut)
            reply.outcome = {false, kNeedsMoreMemory};
        break;
    }
    case RequestKind::Preview:
        reply.kind = ReplyKind::Preview;
        reply.preview = file.Name().empty() ? PreviewRefusal::Unreadable : decoder.Preview(file, request.area);
        break;
    }
    return reply;
}
