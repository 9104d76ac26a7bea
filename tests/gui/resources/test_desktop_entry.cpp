// The desktop entry: what a file manager starts the program with, and for which files.
#include <fstream>
#include <set>
#include <string>

#include <QMimeDatabase>

#include <gtest/gtest.h>

#include "core/files/loader.h"

namespace {

// The value of `key` in the entry, empty when it has none.
std::string EntryValue(const std::string& key)
{
    std::ifstream entry(KESTROVA_DESKTOP_ENTRY);
    for (std::string line; std::getline(entry, line);)
        if (line.starts_with(key + "="))
            return line.substr(key.size() + 1);
    return {};
}

std::set<std::string> DeclaredTypes()
{
    std::set<std::string> types;
    const std::string list = EntryValue("MimeType");
    for (std::size_t start = 0, end; start < list.size(); start = end + 1) {
        end = list.find(';', start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start)
            types.insert(list.substr(start, end - start));
    }
    return types;
}

bool TakenByTheLoader(const QMimeType& type)
{
    for (const QString& suffix : type.suffixes())
        if (HasSupportedExtension("x." + suffix.toStdString()))
            return true;
    return false;
}

TEST(DesktopEntryTest, OpensTheFilesItIsGiven)
{
    EXPECT_EQ(EntryValue("Exec"), "kestrova %F");
}

// Each declared type is one the desktop knows by that name (an alias or a typo would never match a
// file) and has an extension the loader takes.
TEST(DesktopEntryTest, DeclaresKnownTypesOfTheLoadersExtensions)
{
    const std::set<std::string> declared = DeclaredTypes();
    ASSERT_FALSE(declared.empty());
    const QMimeDatabase database;
    for (const std::string& name : declared) {
        const QMimeType type = database.mimeTypeForName(QString::fromStdString(name));
        EXPECT_TRUE(type.isValid()) << name;
        EXPECT_EQ(type.name().toStdString(), name) << "an alias, not the type itself";
        EXPECT_TRUE(TakenByTheLoader(type)) << name;
    }
}

}  // namespace
