/*
 * Checks the fixed slots that store a history against the list of items shown from them, in both
 * directions, and how a text moves to the top of that list. Fill and Slots convert between slots
 * and plain texts, so cases can be written and compared as lists of strings. The last test covers
 * the file list's paths and two default values.
 */
#include "core/options/combo_history.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/files/file_entry_array.h"
#include "core/options/binding_values.h"

namespace {

using Items = std::vector<std::string>;

// Slots from texts; slots past the given ones are empty.
void Fill(HistorySlots& slots, const Items& texts)
{
    for (std::size_t i = 0; i < kHistorySlots; ++i)
        ASSERT_TRUE(SetFieldText(slots[i], i < texts.size() ? texts[i] : std::string()));
}

Items Slots(const HistorySlots& slots)
{
    Items texts;
    for (const auto& slot : slots)
        texts.push_back(FieldText(slot));
    return texts;
}

TEST(ComboHistoryTest, EmptySlotsCloseUpInTheItems)
{
    const struct {
        Items slots;
        Items items;
    } cases[] = {
        {{"A", "", "B"}, {"A", "B"}},
        {{"", "", "", "", "", "", "", "H"}, {"H"}},
        {{}, {}},
        {{"1", "2", "3", "4", "5", "6", "7", "8"}, {"1", "2", "3", "4", "5", "6", "7", "8"}},
    };
    for (const auto& c : cases) {
        HistorySlots slots{};
        Fill(slots, c.slots);
        EXPECT_EQ(HistoryItems(slots), c.items) << ::testing::PrintToString(c.slots);
    }
}

TEST(ComboHistoryTest, StoringPacksTheFirstEightItemsAndLeavesLaterSlotsAlone)
{
    // As many characters as the field's size are already too many for a slot.
    const std::string tooLong(kTextFieldSize, 'x');
    const struct {
        Items before;
        Items items;
        Items after;
    } cases[] = {
        // A, empty, B shown as A, B and stored back: the third slot keeps its old B.
        {{"A", "", "B"}, {"A", "B"}, {"A", "B", "B", "", "", "", "", ""}},
        // Only the first eight items count, empty ones among them included.
        {{}, {"1", "", "3", "4", "5", "6", "7", "8", "9"}, {"1", "3", "4", "5", "6", "7", "8", ""}},
        // An item too long for a slot is left out rather than cut.
        {{"old"}, {tooLong, "B"}, {"B", "", "", "", "", "", "", ""}},
        {{"p", "q"}, {}, {"p", "q", "", "", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        HistorySlots slots{};
        Fill(slots, c.before);
        // The list is cut to eight items before empty ones are dropped, so "9" does not move into
        // the place that the empty item frees: seven slots are written and the eighth keeps what
        // it held. An empty list therefore writes nothing and leaves "p" and "q" alone.
        StoreHistory(c.items, slots);
        EXPECT_EQ(Slots(slots), c.after) << ::testing::PrintToString(c.items);
    }
}

TEST(ComboHistoryTest, MoveToTopKeepsATextOnceIgnoringCase)
{
    const struct {
        Items items;
        std::string text;
        Items after;
    } cases[] = {
        {{"/a", "/B", "/c"}, "/b", {"/b", "/a", "/c"}},
        {{"/x", "/X", "/y", "/x"}, "/x", {"/x", "/y"}},
        {{}, "Image#", {"Image#"}},
        {{"/Ärger", "/b"}, "/ärger", {"/ärger", "/b"}},
        // Bytes that are not UTF-8 match only exactly.
        {{"/\xC4", "/\xE4"}, "/\xE4", {"/\xE4", "/\xC4"}},
    };
    for (const auto& c : cases) {
        Items items = c.items;
        // Every match is removed and the new spelling goes first: "/x", "/X", "/y", "/x" with "/x"
        // leaves "/x", "/y". The other items keep their order.
        MoveToTop(items, c.text);
        EXPECT_EQ(items, c.after) << c.text;
    }
}

TEST(BindingValuesTest, FileListFollowsTheRowsAndTheFolderLivesInHome)
{
    FileEntryArray rows;
    for (const char* path : {"/p/b.jpg", "/p/a.jpg", "/q/c.png"}) {
        FileEntry entry;
        entry.szPath = path;
        rows.Add(entry);
    }
    // The paths come in row order, not sorted: b.jpg stays ahead of a.jpg.
    EXPECT_EQ(FileListPaths(rows), (Items{"/p/b.jpg", "/p/a.jpg", "/q/c.png"}));
    EXPECT_TRUE(FileListPaths(FileEntryArray()).empty());

    // An unset HOME becomes an empty text, since a std::string must not be built from a null
    // pointer.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    EXPECT_EQ(DefaultOutputFolderItem(), home + "/VNT Kestrova Ouput");
    EXPECT_EQ(DefaultRenamePatterns().front(), "Image#####");
}

}  // namespace
