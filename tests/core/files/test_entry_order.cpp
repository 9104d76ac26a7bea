/*
 * Checks how EntryOrder sorts file rows by name, size, time or pixel count, in both directions.
 * Hand-picked pairs fix the result of single comparisons, a short list of names fixes whole
 * orders, and forty generated rows are checked against a separate comparison written here.
 * Throughout, rows that compare equal must keep the order they came in, also when the sort is
 * descending, so a descending sort is not simply the ascending result turned round.
 */
#include "core/files/entry_order.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// EntryOrder takes the column as a plain int, so these numbers must agree with its own; a number
// past the last one, such as 4, leaves the rows as they are.
enum Column { kName = 0, kSize = 1, kModified = 2, kAttributes = 3 };

// The defaults let a case set just the keys it is about; in the size and time cases the path only
// serves to tell the two rows apart.
FileEntry Row(std::string path, std::uint64_t size = 0, std::int64_t modified = 0, std::uint32_t width = 0,
              std::uint32_t height = 0)
{
    FileEntry row;
    row.szPath = std::move(path);
    row.nFileSize = size;
    row.tModified = modified;
    row.nWidth = width;
    row.nHeight = height;
    return row;
}

struct CompareCase {
    const char* what;
    int column;
    NameOrder names;
    FileEntry a;
    FileEntry b;
    int expected;  // -1: a goes first, 1: b goes first, 0: equal (the rows keep their order)
};

// Two rows sorted by one column both ways: an ascending sort puts them in the expected order, a
// descending one in the other, and equal rows stay as they were either way.
TEST(EntryOrderTest, OrdersTwoRowsByColumnBothWays)
{
    const std::uint64_t fiveGigabytes = 5'000'000'000;
    // The attribute cases compare width times height. 65536 x 65536 is 4294967296, which would
    // wrap to 0 in 32 bits and wrongly go before 2 x 2. 100 x 1 is 100 pixels and goes before 10 x
    // 20 with 200, although it is wider.
    const CompareCase cases[] = {
        {"digits by value", kName, NameOrder::Natural, Row("/p/file2.jpg"), Row("/p/file10.jpg"), -1},
        {"case ignored", kName, NameOrder::Natural, Row("/p/beta.jpg"), Row("/p/Alpha.jpg"), 1},
        {"same name in another case", kName, NameOrder::Natural, Row("/p/IMG.jpg"), Row("/p/img.jpg"), 0},
        {"bytes: digits as characters", kName, NameOrder::Bytes, Row("/p/file2.jpg"), Row("/p/file10.jpg"), 1},
        {"bytes: upper case first", kName, NameOrder::Bytes, Row("/p/Zed.jpg"), Row("/p/alpha.jpg"), -1},
        {"bytes: unsigned", kName, NameOrder::Bytes, Row("/p/\xc3\xa9.jpg"), Row("/p/z.jpg"), 1},
        {"bytes: equal", kName, NameOrder::Bytes, Row("/p/a.jpg"), Row("/p/a.jpg"), 0},
        {"above 4 GB after a few bytes", kSize, NameOrder::Natural, Row("a", fiveGigabytes), Row("b", 12), 1},
        {"equal sizes", kSize, NameOrder::Natural, Row("a", 7), Row("b", 7), 0},
        {"before 1970 first", kModified, NameOrder::Natural, Row("a", 0, -86400), Row("b", 0, 1), -1},
        {"pixel count beyond 32 bits", kAttributes, NameOrder::Natural, Row("a", 0, 0, 65536, 65536),
         Row("b", 0, 0, 2, 2), 1},
        {"pixel count, not width", kAttributes, NameOrder::Natural, Row("a", 0, 0, 100, 1), Row("b", 0, 0, 10, 20),
         -1},
        {"unknown column: all equal", 4, NameOrder::Natural, Row("a", 1), Row("b", 2), 0},
    };
    for (const CompareCase& c : cases)
        for (const bool ascending : {true, false}) {
            FileEntryArray rows;
            rows.Add(c.a);
            rows.Add(c.b);
            EntryOrder(c.column, ascending, c.names).Sort(rows);
            // The rows go in as a, b and should change places only when the wanted order is b
            // first. With expected 1 that is the ascending sort (true == true), with -1 the
            // descending one (false == false), and with 0 neither.
            const bool swapped = c.expected != 0 && (c.expected > 0) == ascending;
            EXPECT_EQ(rows[0].szPath, (swapped ? c.b : c.a).szPath) << c.what << (ascending ? "" : " (descending)");
        }
}

std::vector<std::string> Paths(const FileEntryArray& rows)
{
    std::vector<std::string> paths;
    for (const FileEntry& row : rows)
        paths.push_back(row.szPath);
    return paths;
}

FileEntryArray Rows(const std::vector<FileEntry>& rows)
{
    FileEntryArray array;
    for (const FileEntry& row : rows)
        array.Add(row);
    return array;
}

TEST(EntryOrderTest, SortsNamesNaturallyOrByBytes)
{
    // An accented name in UTF-8. Natural order ranks its first letter with e, so it comes before
    // "file"; in byte order its first byte, 0xc3, is above all ASCII letters, so it comes last.
    const std::string ete = "/p/\xc3\xa9t\xc3\xa9.jpg";
    const std::vector<FileEntry> rows{Row("/p/file10.jpg"), Row("/p/File11.jpg"), Row(ete), Row("/p/file2.jpg"),
                                      Row("/p/file1.jpg")};
    struct SortCase {
        NameOrder names;
        bool ascending;
        std::vector<std::string> expected;
    };
    const SortCase cases[] = {
        {NameOrder::Natural, true, {ete, "/p/file1.jpg", "/p/file2.jpg", "/p/file10.jpg", "/p/File11.jpg"}},
        {NameOrder::Natural, false, {"/p/File11.jpg", "/p/file10.jpg", "/p/file2.jpg", "/p/file1.jpg", ete}},
        // Bytes: upper case first, digits as characters, bytes above 127 last.
        {NameOrder::Bytes, true, {"/p/File11.jpg", "/p/file1.jpg", "/p/file10.jpg", "/p/file2.jpg", ete}},
    };
    for (const SortCase& c : cases) {
        FileEntryArray array = Rows(rows);
        EntryOrder(kName, c.ascending, c.names).Sort(array);
        EXPECT_EQ(Paths(array), c.expected) << static_cast<int>(c.names) << c.ascending;
    }
}

// The ascending comparison of one column's keys, as the list's header describes each column.
int CompareColumn(int column, const FileEntry& a, const FileEntry& b)
{
    const auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (column) {
    case kName:
        return NaturalOrder().Compare(a.szPath, b.szPath);
    case kSize:
        return sign(a.nFileSize, b.nFileSize);
    case kModified:
        return sign(a.tModified, b.tModified);
    case kAttributes:
        // Widened before multiplying, so that large pixel counts do not wrap.
        return sign(std::uint64_t{a.nWidth} * a.nHeight, std::uint64_t{b.nWidth} * b.nHeight);
    default:
        return 0;
    }
}

// Every column, both ways: the sort follows the column's keys, keeps equal rows in their order and
// loses no row.
TEST(EntryOrderTest, SortAgreesWithCompareAndKeepsEqualRowsInPlace)
{
    std::vector<FileEntry> rows;
    // The remainders make many ties: sizes take four values, 0 to 3 times 2^31, so ten rows share
    // each one, and times run from -2 to 2. The index at the end of the name keeps every path
    // unique, which the position lookups below depend on.
    for (int i = 0; i < 40; ++i)
        rows.push_back(Row("/p/img" + std::to_string((i * 7) % 13) + "_" + std::to_string(i) + ".jpg",
                           static_cast<std::uint64_t>((i * 5) % 4) << 31, (i * 3) % 5 - 2,
                           static_cast<std::uint32_t>(i % 3 + 1), static_cast<std::uint32_t>((i * 11) % 4 + 1)));
    // Goes one past the last column, where CompareColumn calls all rows equal and the sort must
    // therefore change nothing.
    for (int column = kName; column <= kAttributes + 1; ++column)
        for (const bool ascending : {true, false}) {
            const EntryOrder order(column, ascending, NameOrder::Natural);
            FileEntryArray array = Rows(rows);
            order.Sort(array);
            ASSERT_EQ(array.Count(), rows.size());
            std::vector<std::string> inputOrder = Paths(Rows(rows));
            for (std::size_t i = 1; i < array.Count(); ++i) {
                const int ascendingSign = CompareColumn(column, array[i - 1], array[i]);
                // Negating turns the comparison round for a descending sort but leaves 0 as it is,
                // so ties are held to the input order in both directions.
                const int c = ascending ? ascendingSign : -ascendingSign;
                EXPECT_LE(c, 0) << column << ascending << " at " << i;
                // Looking at neighbours is enough: equal rows stand together once sorted, so if
                // each one came before the next in the input, the whole group did.
                if (c == 0) {
                    const auto before = std::find(inputOrder.begin(), inputOrder.end(), array[i - 1].szPath);
                    const auto after = std::find(inputOrder.begin(), inputOrder.end(), array[i].szPath);
                    EXPECT_LT(before, after) << column << ascending << " at " << i;
                }
            }
            std::vector<std::string> sorted = Paths(array);
            std::sort(sorted.begin(), sorted.end());
            // Sorted only now, because the lookups above need the input order. Comparing both
            // sorted lists then shows that no row was lost or doubled.
            std::sort(inputOrder.begin(), inputOrder.end());
            EXPECT_EQ(sorted, inputOrder);
        }
}

}  // namespace
