#pragma once

#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

extern char** environ;

// Runs `command` with `environment` and waits: its exit status, -1 when it could not be started or
// did not exit.
inline int RunCommand(std::vector<std::string> command, std::vector<std::string> environment)
{
    std::vector<char*> argv;
    for (std::string& arg : command)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

inline std::vector<std::string> ThisEnvironment()
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    return environment;
}

// Cases that need what a test process cannot give itself (another user, a mount namespace) run in
// a second copy of the current test, started under a wrapper command (setpriv, unshare) that ends
// by running the rest of its arguments; the copy sees `variable` set to `value` and does the inner
// part. Returns the copy's exit status (0 when its checks passed).
inline int RunThisTestUnder(std::vector<std::string> wrapper, const std::string& variable, const std::string& value)
{
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return -1;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    wrapper.emplace_back(self, static_cast<std::size_t>(length));
    wrapper.push_back(std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name());
    std::vector<std::string> environment = ThisEnvironment();
    environment.push_back(variable + "=" + value);
    return RunCommand(std::move(wrapper), std::move(environment));
}
