// Loads every image of the folders given on the command line through the loading worker, exactly
// as the Loading dialog runs it (expansion, filter, probe, size, time and texts), and prints how
// many rows were read and how fast.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "core/imaging/imaging_library.h"
#include "core/files/loader.h"

namespace {

// Takes the worker's count the way the dialog receives it, without a window.
class CountingObserver : public LoadObserver {
public:
    void FileCount(std::size_t count) override { announced = count; }
    void FileStarted(const std::string&, std::size_t) override {}

    std::size_t announced = 0;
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
    CountingObserver observer;
    LoadFilesJob job;
    job.paths.assign(argv + 1, argv + argc);
    const auto start = std::chrono::steady_clock::now();
    const std::size_t rows = LoadFilesThreadProc(std::move(job), observer).Count();
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("loader: %zu of %zu files read in %.3f s, %.0f files/s\n", rows, observer.announced,
                seconds.count(), static_cast<double>(rows) / seconds.count());
    return rows == observer.announced ? 0 : 1;
}
