/*
 * Turns paths into icon indexes: IndexFor asks the provider only for a type not yet in
 * m_indexByType, and Icon maps the index back through m_icons. Icons are only ever appended, so an
 * index stored in a row stays good.
 */
#include "gui/filelist/file_icon_list.h"

#include <QFile>
#include <QFileInfo>

#include "core/platform/path_text.h"
#include "core/platform/text_case.h"

namespace {

// The file name's extension, lower-cased (ASCII); a dot inside a folder name does not count.
std::string TypeOf(const std::string& path)
{
    return text_case::LowerAscii(path_text::Extension(path));
}

}  // namespace

int FileIconList::IndexFor(const std::string& path)
{
    const std::string type = TypeOf(path);
    if (const auto known = m_indexByType.find(type); known != m_indexByType.end())
        return known->second;
    const QIcon icon = m_provider.icon(QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))));
    // The -1 is stored as well, so a type without an icon is not asked for again.
    int index = -1;
    if (!icon.isNull()) {
        index = static_cast<int>(m_icons.size());
        m_icons.push_back(icon);
    }
    m_indexByType.emplace(type, index);
    return index;
}

void FileIconList::AssignIcons(FileEntryArray& entries, std::size_t first)
{
    for (std::size_t row = first; row < entries.Count(); ++row)
        entries[row].nImageIndex = IndexFor(entries[row].szPath);
}

QIcon FileIconList::Icon(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_icons.size())
        return {};
    return m_icons[static_cast<std::size_t>(index)];
}
