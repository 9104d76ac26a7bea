/*
 * Checks that rows get their icon index by file type and that an index outside the icon list
 * yields a null icon.
 */
#include "gui/filelist/file_icon_list.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

FileEntry RowFor(const std::string& path)
{
    FileEntry row;
    row.szPath = path;
    return row;
}

TEST(FileIconListTest, OneIconPerFileType)
{
    const TempDir dir;
    FileIconList icons;
    FileEntryArray rows;
    // Row 0 lies before `first`. Rows 1 and 2 differ only in the letter case of their extension
    // and must share an icon, as must the two PNGs in rows 3 and 5; row 4 has no extension yet
    // still needs one.
    for (const char* name : {"row.gif", "one.jpg", "TWO.JPG", "three.png", "noext", "four.png"}) {
        ASSERT_TRUE(WriteFileBytes(dir.Path(name), "x"));
        rows.Add(RowFor(dir.Path(name)));
    }
    icons.AssignIcons(rows, 1);
    EXPECT_EQ(rows[0].nImageIndex, 0) << "rows before `first` are left alone";
    EXPECT_GE(rows[1].nImageIndex, 0);
    EXPECT_EQ(rows[1].nImageIndex, rows[2].nImageIndex);
    EXPECT_EQ(rows[3].nImageIndex, rows[5].nImageIndex);
    EXPECT_NE(rows[1].nImageIndex, rows[3].nImageIndex);
    for (std::size_t i = 1; i < rows.Count(); ++i)
        EXPECT_FALSE(icons.Icon(rows[i].nImageIndex).isNull()) << rows[i].szPath;
    EXPECT_TRUE(icons.Icon(-1).isNull());
    EXPECT_TRUE(icons.Icon(1000).isNull());
}

}  // namespace
