/*
 * Carries length-prefixed messages over a Unix stream socket, with an open file attached as
 * control data when one is given. A stream keeps no message borders, so both directions loop until
 * the exact number of bytes has passed: Send moves its two buffers on after a partial write, and
 * Receive reads the four length bytes and then that many more. With a Patience, a poll comes
 * before each read, so that the deadline or the abandon flag can end the wait even in the middle
 * of a message. After a result other than Message the stream may stand inside a message and must
 * not be read again.
 */
#include "core/worker/worker_channel.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>

namespace {

// The abandon flag is looked at this often while a reply is awaited.
constexpr std::chrono::milliseconds kAbandonCheck{50};

// Takes the open file out of a received message's control data, once.
void TakeFile(msghdr& header, int* file)
{
    // Descriptors passed with SCM_RIGHTS are already open in this process once recvmsg returns, so
    // each must be handed on or closed, or it leaks. The first is kept only while `*file` is
    // negative: the caller sets it to -1 beforehand.
    for (cmsghdr* control = CMSG_FIRSTHDR(&header); control; control = CMSG_NXTHDR(&header, control)) {
        if (control->cmsg_level != SOL_SOCKET || control->cmsg_type != SCM_RIGHTS)
            continue;
        // cmsg_len counts the control header too: where CMSG_LEN(0) is 16, a cmsg_len of 20 means
        // one descriptor of four bytes.
        const std::size_t count = (control->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int received = -1;
            std::memcpy(&received, CMSG_DATA(control) + i * sizeof(int), sizeof received);
            if (file && *file < 0)
                *file = received;
            else
                close(received);
        }
    }
}

}  // namespace

std::pair<FileHandle, FileHandle> WorkerChannel::Pair()
{
    int ends[2] = {-1, -1};
    // Close-on-exec keeps both ends out of other programs started meanwhile. The worker still gets
    // its end, because dup2 makes a copy without that flag.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return {FileHandle(), FileHandle()};
    return {FileHandle(ends[0]), FileHandle(ends[1])};
}

bool WorkerChannel::Send(std::string_view message, int file)
{
    const auto length = static_cast<std::uint32_t>(message.size());
    // The narrowed length is used only past this check, and the maximum of 2^30 fits in 32 bits.
    if (message.size() > kMaxMessage)
        return false;
    iovec parts[2] = {{const_cast<std::uint32_t*>(&length), sizeof length},
                      {const_cast<char*>(message.data()), message.size()}};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr header{};
    header.msg_iov = parts;
    header.msg_iovlen = 2;
    if (file >= 0) {
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        cmsghdr* attached = CMSG_FIRSTHDR(&header);
        attached->cmsg_level = SOL_SOCKET;
        attached->cmsg_type = SCM_RIGHTS;
        attached->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(attached), &file, sizeof file);
    }
    std::size_t left = sizeof length + message.size();
    while (left > 0) {
        // MSG_NOSIGNAL: a worker that died must be a failed file, not a SIGPIPE for the program.
        const ssize_t sent = sendmsg(m_socket.Get(), &header, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        left -= static_cast<std::size_t>(sent);
        header.msg_control = nullptr;  // the file went with the first bytes
        header.msg_controllen = 0;
        auto done = static_cast<std::size_t>(sent);
        // Skips the buffers that went out whole. With a 10-byte message 14 bytes are due; if 6 go
        // first, the 4 length bytes are finished and the message continues 2 bytes in, with 8
        // left. An empty message's buffer is skipped at once.
        while (header.msg_iovlen > 0 && done >= header.msg_iov->iov_len) {
            done -= header.msg_iov->iov_len;
            ++header.msg_iov;
            --header.msg_iovlen;
        }
        if (header.msg_iovlen > 0) {
            header.msg_iov->iov_base = static_cast<char*>(header.msg_iov->iov_base) + done;
            header.msg_iov->iov_len -= done;
        }
    }
    return true;
}

WorkerChannel::Received WorkerChannel::Receive(std::string& message, int* file, const Patience* patience)
{
    Received why = Received::Message;
    std::uint32_t length = 0;
    if (!ReceiveExactly(reinterpret_cast<char*>(&length), sizeof length, file, patience, why))
        return why;
    // Checked before the resize, so that a senseless length cannot ask for the memory.
    if (length > kMaxMessage)
        return Received::Closed;
    message.resize(length);
    if (!ReceiveExactly(message.data(), length, file, patience, why))
        return why;
    return Received::Message;
}

WorkerChannel::Received WorkerChannel::WaitReadable(const Patience& patience) const
{
    for (;;) {
        // Looked at before the clock: a stop that comes together with the deadline counts as
        // Abandoned.
        if (patience.abandon && *patience.abandon)
            return Received::Abandoned;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(patience.deadline -
                                                                                std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return Received::TimedOut;
        pollfd watched{m_socket.Get(), POLLIN, 0};
        // With a flag to watch, 120 ms are waited as about 50, 50 and 20; without one, a single
        // poll takes the whole time.
        const auto wait = patience.abandon ? std::min(left, kAbandonCheck) : left;
        const int ready = poll(&watched, 1, static_cast<int>(wait.count()));
        // A hang-up makes poll return too; the recvmsg that follows then finds the end and reports
        // Closed.
        if (ready > 0)
            return Received::Message;
        if (ready < 0 && errno != EINTR)
            return Received::Closed;
    }
}

bool WorkerChannel::ReceiveExactly(char* data, std::size_t size, int* file, const Patience* patience,
                                   Received& why)
{
    while (size > 0) {
        if (patience && (why = WaitReadable(*patience)) != Received::Message)
            return false;
        iovec part{data, size};
        // Set up anew for each read, since recvmsg overwrites the control length with what it
        // received.
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        msghdr header{};
        header.msg_iov = &part;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        const ssize_t got = recvmsg(m_socket.Get(), &header, MSG_CMSG_CLOEXEC);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            why = Received::Closed;
            return false;
        }
        TakeFile(header, file);
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    why = Received::Message;
    return true;
}
