/*
 * Checks where a folder or rename pattern is kept: in the record's fixed-size field when it fits,
 * otherwise as a string in the options. The same checks run over both settings through a table of
 * their setters, getters and storage places. A filled record field takes precedence, so a setter
 * has to clear the place it does not use.
 */
#include "core/record/output_texts.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

// The two member pointers reach the storage places directly, so a test can see where a text lies
// and not just what the getter returns.
struct Setter {
    const char* name;
    bool (*set)(ProjectConfig&, OutputOptions&, const std::string&);
    std::string (*get)(const ProjectConfig&, const OutputOptions&);
    char (ProjectConfig::*field)[kTextFieldSize];
    std::string OutputOptions::*option;
};

const Setter kSetters[] = {
    {"folder", SetOutputFolder, OutputFolderOf, &ProjectConfig::outputFolder, &OutputOptions::outputFolder},
    {"pattern", SetRenamePattern, RenamePatternOf, &ProjectConfig::renamePattern, &OutputOptions::renamePattern},
};

TEST(OutputTextsTest, ATextTheRecordHoldsStaysThereAndALongerOneMovesToTheOptions)
{
    const struct {
        // 259 characters are the most the record's field takes and 4095 the most that is accepted
        // at all.
        std::size_t size;
        bool inRecord;
    } cases[] = {{1, true}, {259, true}, {260, false}, {1000, false}, {4095, false}};
    for (const Setter& s : kSetters)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(s.name) + " of " + std::to_string(c.size));
            ProjectConfig record = DefaultProjectConfig();
            OutputOptions options;
            // Whatever was kept before, in either place, is replaced.
            ASSERT_TRUE(s.set(record, options, c.inRecord ? std::string(3000, 'o') : "old"));
            const std::string text(c.size, 'x');
            ASSERT_TRUE(s.set(record, options, text));
            // The text set before was chosen to lie in the other place, so the empty side here
            // proves that the setter cleared it.
            EXPECT_EQ(FieldText(record.*s.field), c.inRecord ? text : "");
            EXPECT_EQ(options.*s.option, c.inRecord ? "" : text);
            EXPECT_EQ(s.get(record, options), text);
            EXPECT_EQ(FromPairs(ToPairs(options)), options);
        }
}

TEST(OutputTextsTest, ATextNoPathCanHoldIsRefusedAndChangesNothing)
{
    // The first text is one character over the limit. The others hold a NUL, one short enough for
    // the record and one long enough for the options, so both routes must look for it; the
    // explicit length 4 keeps the literal from ending at its NUL.
    for (const Setter& s : kSetters)
        for (const std::string& text : {std::string(4096, 'x'), std::string("/a\0b", 4), std::string(300, 'x') + '\0'}) {
            SCOPED_TRACE(s.name);
            ProjectConfig record = DefaultProjectConfig();
            OutputOptions options;
            // 500 characters lie in the options, so a refused call that cleared either place first
            // would be noticed.
            ASSERT_TRUE(s.set(record, options, std::string(500, 'k')));
            const ProjectConfig recordBefore = record;
            const OutputOptions optionsBefore = options;
            EXPECT_FALSE(s.set(record, options, text));
            EXPECT_EQ(std::memcmp(&record, &recordBefore, sizeof record), 0);
            EXPECT_EQ(options, optionsBefore);
        }
}

// A writer that knows only the record sets its text over a long one it cannot see: the record's
// text is then the one in force.
TEST(OutputTextsTest, TheRecordsTextWinsOverALongOneLeftInTheOptions)
{
    for (const Setter& s : kSetters) {
        ProjectConfig record = DefaultProjectConfig();
        OutputOptions options;
        // Written past the setter on purpose, to leave a long text behind that the record's writer
        // does not know of.
        options.*s.option = std::string(400, 'l');
        EXPECT_EQ(s.get(record, options), std::string(400, 'l'));
        SetFieldText(record.*s.field, "short");
        EXPECT_EQ(s.get(record, options), "short");
    }
}

TEST(OutputTextsTest, StoredValuesAreTakenOnlyWhenTheRecordCouldNotHoldThem)
{
    const std::string fits(259, 'f');
    const std::string longest(4095, 'l');
    // Refused in turn: a text that fits the record, a short pattern, one character too many, a NUL
    // at the end, and an empty value. A pair that is refused leaves its option at the default.
    const OptionPairs refused = {
        {"OutputFolder", fits},          {"RenamePattern", "#"},  {"OutputFolder", std::string(4096, 'x')},
        {"RenamePattern", std::string(300, '#') + '\0'}, {"OutputFolder", ""},
    };
    EXPECT_EQ(FromPairs(refused), OutputOptions{});
    const OutputOptions taken = FromPairs({{"OutputFolder", longest}, {"RenamePattern", std::string(260, '#')}});
    EXPECT_EQ(taken.outputFolder, longest);
    EXPECT_EQ(taken.renamePattern, std::string(260, '#'));
    // Just these two pairs come out, so options at their defaults are not stored.
    EXPECT_EQ(ToPairs(taken), (OptionPairs{{"OutputFolder", longest}, {"RenamePattern", std::string(260, '#')}}));
}

}  // namespace
