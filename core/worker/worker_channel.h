#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <utility>

#include "core/platform/file_handle.h"

// One end of the socket between the program and a decoding worker. A message is its length (four
// bytes) and then its bytes; an open file may travel with it. One message at a time each way.
class WorkerChannel {
public:
    // How long a receiver waits for the other end.
    struct Patience {
        std::chrono::steady_clock::time_point deadline;
        const std::atomic<bool>* abandon = nullptr;  // looked at while waiting; true ends the wait
    };

    enum class Received { Message, Closed, TimedOut, Abandoned };

    // Messages longer than this are taken for a broken or hostile other end.
    static constexpr std::size_t kMaxMessage = 1024 * 1024 * 1024;

    // Where a worker finds its end of the channel.
    static constexpr int kWorkerDescriptor = 3;

    explicit WorkerChannel(FileHandle socket) : m_socket(std::move(socket)) {}

    // Both ends of a new channel; empty handles when the system refused.
    static std::pair<FileHandle, FileHandle> Pair();

    // False when the other end is gone. `file`, when not negative, travels with the message.
    bool Send(std::string_view message, int file = -1);
    // The next message into `message`, and the file that came with it into `file` (left as it is
    // when none came; the caller owns it). Without `patience` it waits for as long as it takes.
    Received Receive(std::string& message, int* file, const Patience* patience = nullptr);

    int Descriptor() const { return m_socket.Get(); }

private:
    Received WaitReadable(const Patience& patience) const;
    bool ReceiveExactly(char* data, std::size_t size, int* file, const Patience* patience, Received& why);

    FileHandle m_socket;
};
