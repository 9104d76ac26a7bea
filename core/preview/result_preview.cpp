#include "core/preview/result_preview.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "core/decoding/decoder_pool.h"
#include "core/decoding/file_preview.h"
#include "core/imaging/source_file.h"
#include "core/platform/path_text.h"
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

// Another file of the list writes `output` too or reads from there, or another variant of the
// file itself names it: either way one of them would fail or replace the other.
OutputNameState NameState(const RunJob& job, const PlannedFile& file, const std::string& output)
{
    const bool shared = std::ranges::any_of(job.files, [&](const PlannedFile& other) {
        const bool own = other.index == file.index;
        const auto named = std::ranges::count(OutputsOf(other), output, &PlannedOutput::output);
        return (!own && other.input == output) || named > (own ? 1 : 0);
    });
    if (shared)
        return OutputNameState::Clash;
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(output, error)) ? OutputNameState::Exists
                                                                                    : OutputNameState::New;
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The previews of `file`'s outputs before the conversion: their names and whether they are taken.
std::vector<ResultPreview> Named(const RunJob& job, const PlannedFile& file)
{
    std::vector<ResultPreview> previews;
    const std::vector<PlannedOutput> outputs = OutputsOf(file);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        ResultPreview& preview = previews.emplace_back();
        preview.output = outputs[i].output;
        preview.nameState = NameState(job, file, preview.output);
        if (i < job.options.variants.size()) {
            const std::string name = path_text::FileName(preview.output);
            const std::string& folder = job.options.variants[i].folder;
            preview.variant = folder.empty() ? name : path_text::Join(folder, name);
        }
    }
    return previews;
}

// `file` alone, each of its outputs into a folder of its own below `folder` (numbered from 0 in
// the outputs' order, so that what was written tells its output by its folder), made beforehand.
RunJob Alone(const RunJob& job, const PlannedFile& file, const std::string& folder)
{
    RunJob alone = job;
    alone.files = {file};
    alone.share = {};
    PlannedFile& own = alone.files.front();
    own.moreOutputs.clear();
    const std::vector<PlannedOutput> outputs = OutputsOf(file);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const std::string place = path_text::Join(folder, std::to_string(i));
        std::filesystem::create_directory(place);
        const PlannedOutput output{path_text::Join(place, path_text::FileName(outputs[i].output))};
        if (i == 0) {
            own.output = output.output;
            own.madeBelow.clear();
        } else {
            own.moreOutputs.push_back(output);
        }
    }
    return alone;
}

// Takes in what was written of the output in `place`: its first file (frame) when there are
// several.
void Fill(ResultPreview& preview, const std::vector<std::string>& written, const std::string& place)
{
    const auto first = std::ranges::find_if(
        written, [&](const std::string& path) { return path_text::Folder(path) == place; });
    if (first == written.end()) {
        preview.failure = {.kind = FailureKind::NotPlaced, .path = preview.output};
        return;
    }
    preview.encoded = FileBytes(*first);
    const HeaderResult header = DecoderPool::Shared().Acquire()->ReadHeader(SourceFile(*first));
    if (!header.header)
        return;
    preview.width = header.header->width;
    preview.height = header.header->height;
    // At its own size: the view scales it as it shows it.
    auto picture = PreviewOfFile(*first, RectI{0, 0, preview.width, preview.height});
    if (auto* made = std::get_if<PreviewPicture>(&picture))
        preview.picture = std::move(made->bitmap);
}

}  // namespace

std::vector<ResultPreview> PreviewResults(const RunJob& job, std::size_t index, const std::atomic<bool>& abandon)
{
    const PlannedFile& file = job.files.at(index);
    std::vector<ResultPreview> previews = Named(job, file);
    const auto failAll = [&](const Failure& failure) {
        for (ResultPreview& preview : previews)
            preview.failure = failure;
        return previews;
    };
    const QTemporaryDir folder;
    if (!folder.isValid())
        return failAll({.kind = FailureKind::NoStagingFile});
    // Every output into the preview's own folder, none where the run would put it.
    const std::string root = folder.path().toStdString();
    const RunJob alone = Alone(job, file, root);
    FileConversion conversion(alone.files.front(), alone);
    RunBudget budget(RunBudget::MachineBounds());
    FileResult result = conversion.Convert(abandon, 0, budget);
    if (result.outcome == FileOutcome::Converted) {
        SilentObserver observer;
        OverwriteAnswer standing = OverwriteAnswer::No;
        result = conversion.Commit(observer, standing, RunClaims(alone));
    }
    if (result.written.empty())
        return failAll(result.failure);
    for (std::size_t i = 0; i < previews.size(); ++i)
        Fill(previews[i], result.written, path_text::Join(root, std::to_string(i)));
    return previews;
}
