#include "core/naming/output_tree.h"

#include "core/platform/path_text.h"
#include "core/record/output_texts.h"

std::optional<std::string> FoldersBelow(const std::string& inputPath, const std::string& root)
{
    if (root.empty())
        return std::nullopt;
    const std::string prefix = root.back() == kPathSeparator ? root : root + kPathSeparator;
    const std::string folder = path_text::Folder(inputPath) + kPathSeparator;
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
    if (config.changeFolder) {
        const std::optional<std::string> below = options.keepStructure ? FoldersBelow(inputPath, root) : std::nullopt;
        if (!below || below->empty())
            return std::nullopt;
        const std::string folder = OutputFolderOf(config, options);
        return OutputPlace{path_text::Join(folder, *below), folder};
    }
    if (options.besideIn.empty() || path_text::LastSeparator(inputPath) == std::string::npos)
        return std::nullopt;
    const std::string source = path_text::Folder(inputPath);
    return OutputPlace{path_text::Join(source, options.besideIn), source};
}
