// Loads every image of the folders given on the command line through the loading worker, exactly
// as the Loading dialog runs it (expansion, filter, probe, size, time and texts), and prints how
// many rows were read and how fast.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "core/imaging/imaging_library.h"
#include "core/files/loader.h"

namespace {

// Counts the worker's reports the way the dialog receives them, without a window.
class CountingTarget : public MessageTarget {
public:
    std::intptr_t Send(unsigned message, std::uintptr_t wParam, std::intptr_t) override
    {
        if (message == WM_LOADFILES_COUNT)
            announced = wParam;
        if (message == WM_LOADFILES_DONE)
            rows = reinterpret_cast<const FileEntryArray*>(wParam)->GetSize();
        return 0;
    }
    void Post(unsigned, std::uintptr_t, std::intptr_t) override {}

    std::size_t announced = 0;
    std::size_t rows = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER_OR_FILE...\n", argv[0]);
        return 2;
    }
    const ImagingLibrary imaging;
    CountingTarget target;
    ThreadMessageQueue queue;
    auto job = std::make_unique<LoadFilesJob>();
    job->dialog = &target;
    job->queue = &queue;
    job->paths.assign(argv + 1, argv + argc);
    const auto start = std::chrono::steady_clock::now();
    LoadFilesThreadProc(std::move(job));
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("loader: %zu of %zu files read in %.3f s, %.0f files/s\n", target.rows, target.announced,
                seconds.count(), static_cast<double>(target.rows) / seconds.count());
    return target.rows == target.announced ? 0 : 1;
}
