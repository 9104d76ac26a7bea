/*
 * Finds the folder for outputs that go beside their source or keep its place in a tree.
 * PlaceOutput tries the sub-folder beside the source first, then the structure below the root,
 * which FoldersBelow gets by comparing normalised path texts. No result leaves the choice of
 * folder to the caller.
 */
#include "core/naming/output_tree.h"

#include <filesystem>
#include <system_error>

#include "core/platform/path_text.h"
#include "core/record/output_texts.h"

namespace {

// A listed name may be relative, or climb with "..": it is compared as the folder it names.
std::string Normal(const std::string& path)
{
    // Works on the text of the path: symbolic links are not resolved, and the file need not exist.
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return (error ? std::filesystem::path(path) : full).lexically_normal().string();
}

}  // namespace

std::optional<std::string> FoldersBelow(const std::string& inputPath, const std::string& root)
{
    if (root.empty())
        return std::nullopt;
    std::string prefix = Normal(root);
    // The closing separator on both sides makes the match end at a whole folder name; without it
    // "/cards2/x.jpg" would pass as lying below "/cards".
    if (prefix.back() != kPathSeparator)
        prefix += kPathSeparator;
    const std::string folder = path_text::Folder(Normal(inputPath)) + kPathSeparator;
    if (!folder.starts_with(prefix))
        return std::nullopt;
    std::string below = folder.substr(prefix.size());
    if (!below.empty())
        below.pop_back();
    return below;
}

std::optional<OutputPlace> PlaceOutput(const std::string& inputPath, const std::string& root,
                                       const ProjectConfig& config, const OutputOptions& options)
{
    if (!options.besideIn.empty()) {
        if (path_text::LastSeparator(inputPath) == std::string::npos)
            return std::nullopt;
        const std::string source = path_text::Folder(inputPath);
        return OutputPlace{path_text::Join(source, options.besideIn), source};
    }
    if (!config.changeFolder || !options.keepStructure)
        return std::nullopt;
    const std::optional<std::string> below = FoldersBelow(inputPath, root);
    // An empty text means the source lies directly in the root, so there is no sub-folder to add.
    if (!below || below->empty())
        return std::nullopt;
    const std::string folder = OutputFolderOf(config, options);
    return OutputPlace{path_text::Join(folder, *below), folder};
}
