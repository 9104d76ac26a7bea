#include "core/preview/result_preview.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <QTemporaryDir>

#include "core/decoding/decoder_pool.h"
#include "core/decoding/file_preview.h"
#include "core/imaging/source_file.h"
#include "core/run/file_conversion.h"
#include "core/run/run_budget.h"
#include "core/run/run_claims.h"

namespace {

// A run of the one file into an empty folder asks nothing and reports to nobody.
class SilentObserver : public RunObserver {
public:
    void FileStarted(const PlannedFile&) override {}
    OverwriteAnswer AskOverwrite(const PlannedFile&) override { return OverwriteAnswer::No; }
    void FileFinished(const PlannedFile&, const FileResult&) override {}
    void RunFinished(const RunSummary&) override {}
};

OutputNameState NameState(const RunJob& job, const PlannedFile& file)
{
    const bool shared = std::ranges::any_of(job.files, [&](const PlannedFile& other) {
        return other.index != file.index && (other.output == file.output || other.input == file.output);
    });
    if (shared)
        return OutputNameState::Clash;
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(file.output, error)) ? OutputNameState::Exists
                                                                                         : OutputNameState::New;
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

ResultPreview PreviewResult(const RunJob& job, std::size_t index, const std::atomic<bool>& abandon)
{
    const PlannedFile& file = job.files.at(index);
    ResultPreview preview;
    preview.output = file.output;
    preview.nameState = NameState(job, file);
    const QTemporaryDir folder;
    if (!folder.isValid()) {
        preview.failure = {.kind = FailureKind::NoStagingFile};
        return preview;
    }
    // The first output alone, into the folder of the preview's own: a list of variants shows its
    // first, and none of the others may be written where the run would put it.
    RunJob alone = job;
    alone.files = {file};
    PlannedFile& own = alone.files.front();
    own.output = folder.path().toStdString() + "/" + std::filesystem::path(file.output).filename().string();
    own.madeBelow.clear();
    own.moreOutputs.clear();
    if (!alone.options.variants.empty())
        alone.options.variants.resize(1);
    alone.share = {};
    FileConversion conversion(alone.files.front(), alone);
    RunBudget budget(RunBudget::MachineBounds());
    FileResult result = conversion.Convert(abandon, 0, budget);
    if (result.outcome == FileOutcome::Converted) {
        SilentObserver observer;
        OverwriteAnswer standing = OverwriteAnswer::No;
        result = conversion.Commit(observer, standing, RunClaims(alone));
    }
    if (result.written.empty()) {
        preview.failure = result.failure;
        return preview;
    }
    preview.encoded = FileBytes(result.written.front());
    const HeaderResult header = DecoderPool::Shared().Acquire()->ReadHeader(SourceFile(result.written.front()));
    if (header.header) {
        preview.width = header.header->width;
        preview.height = header.header->height;
        // At its own size: the view scales it as it shows it.
        auto picture = PreviewOfFile(result.written.front(), RectI{0, 0, preview.width, preview.height});
        if (auto* made = std::get_if<PreviewPicture>(&picture))
            preview.picture = std::move(made->bitmap);
    }
    return preview;
}
