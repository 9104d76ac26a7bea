// Every entry of the option table reaches every place an option is kept or named, through the
// table alone: the settings store, a settings file's block, the command's flags, --show-settings,
// --help and the shell completion. A new entry that one of them misses fails here with its key.
#include <regex>
#include <string>
#include <vector>

#include <QProcess>
#include <QSettings>
#include <QStringList>

#include <gtest/gtest.h>

#include "core/record/option_table.h"
#include "core/settings/options_block.h"
#include "core/settings/project_store.h"
#include "support/store_test_support.h"
#include "support/temp_dir.h"

namespace {

// The tests loop over OptionTable() and use each entry's own example, key, flags and choices as
// both input and expected result, so a new entry is covered without a change here. The store and
// the block are tested inside this process, while flags, help and completion go through child
// processes started by Start. Batch runs the command itself, and Completions runs its completion
// script in bash. Most checks carry the key or the flag in their message, since one loop serves
// the whole table.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class OptionTableTest : public ::testing::Test {
protected:
    // The store test works on the settings of this process, so what an earlier test saved has to
    // go first. Child processes get their own settings folder in Start.
    void SetUp() override { ClearStoredSettings(); }

    Outcome Start(const QString& program, const QStringList& arguments) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", QString::fromStdString(dir.Path()));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.Path("config")));
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        process.waitForFinished(-1);
        // The values are matched to the fields of Outcome by position, so the two orders must stay
        // the same.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
    }

    Outcome Batch(const std::vector<std::string>& args) const
    {
        QStringList arguments;
        for (const std::string& arg : args)
            arguments << QString::fromStdString(arg);
        return Start(KESTROVA_BATCH_PATH, arguments);
    }

    // What the shell completion offers for the last of `words`, one a line.
    std::vector<std::string> Completions(const std::vector<std::string>& words) const
    {
        // After -c and the script, bash takes the next argument as $0, here the completion file,
        // and the rest as "$@": the command and then `words`. For {"--fit", ""} that makes three,
        // so COMP_CWORD is 2, the current word is empty and the previous one is "--fit". `words`
        // needs at least one entry, or there is no word to complete. Exit code 3 tells a script
        // that could not be loaded from an empty offer.
        const QString script = QStringLiteral(
            "source /usr/share/bash-completion/bash_completion || exit 3\n"
            "source \"$0\" || exit 3\n"
            "COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); COMP_LINE=\"${COMP_WORDS[*]}\"; COMP_POINT=${#COMP_LINE}\n"
            "_kestrova_batch \"$1\" \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD - 1]}\"\n"
            "printf '%s\\n' \"${COMPREPLY[@]}\"\n");
        QStringList arguments{"-c", script, KESTROVA_BATCH_COMPLETION, KESTROVA_BATCH_PATH};
        for (const std::string& word : words)
            arguments << QString::fromStdString(word);
        const Outcome outcome = Start("bash", arguments);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        std::vector<std::string> offered;
        std::size_t start = 0;
        // With nothing offered, printf still writes one bare newline; the length test drops that
        // empty line.
        for (std::size_t end; (end = outcome.out.find('\n', start)) != std::string::npos; start = end + 1)
            if (end > start)
                offered.push_back(outcome.out.substr(start, end - start));
        return offered;
    }

    TempDir dir;
};

// The options with `spec` set to its example, which must differ from the default.
OutputOptions WithExample(const OptionSpec& spec)
{
    OutputOptions options;
    EXPECT_TRUE(spec.read(options, spec.example)) << spec.key << ": its example \"" << spec.example << "\" is refused";
    // An example equal to the default would prove nothing, as a value lost on the way would look
    // the same as one that was kept.
    EXPECT_FALSE(spec.IsDefault(options)) << spec.key << ": its example is the default";
    return options;
}

bool Contains(const std::vector<std::string>& words, const std::string& word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

TEST_F(OptionTableTest, EveryOptionIsStoredUnderItsKeyAndInTheSettingsFileBlock)
{
    for (const OptionSpec& spec : OptionTable()) {
        const OutputOptions options = WithExample(spec);
        {
            // The inner block ends this store before the second one is made, so the value read
            // back has to come from what was saved.
            ProjectStore store;
            store.LoadFromRegistry();
            *store.GetCurrentOptions() = options;
            ASSERT_TRUE(store.SaveToRegistry());
        }
        // Read past the store on purpose: a wrong key used alike for saving and loading would
        // still pass the round trip below.
        EXPECT_EQ(QSettings().value(QString::fromStdString("OUTPUT_OPTIONS/item_0000/" + spec.key)).toString().toStdString(),
                  spec.example)
            << spec.key << ": not stored under its key";
        ProjectStore reread;
        reread.LoadFromRegistry();
        EXPECT_EQ(spec.text(*reread.GetCurrentOptions()), spec.example) << spec.key << ": not read back from the store";

        const std::string block = EncodeOptionsBlock(options);
        EXPECT_NE(block.find(spec.key), std::string::npos) << spec.key << ": no pair in the block";
        const DecodedOptions decoded = DecodeOptionsBlock(block);
        // A refused block ends the whole test here, while the EXPECT checks let the loop go on to
        // the next option.
        ASSERT_FALSE(decoded.refusal) << spec.key;
        EXPECT_EQ(spec.text(decoded.options), spec.example) << spec.key << ": not read back from the block";
    }
}

TEST_F(OptionTableTest, EveryFlagSetsItsOptionAsShownAndRefusesWhatTheOptionRefuses)
{
    for (const OptionSpec& spec : OptionTable()) {
        for (const OptionFlag& flag : spec.flags) {
            // There are three kinds of flag: one with empty `sets` takes the option's example as
            // its value, one with `sets` and an example of its own takes that, and one with `sets`
            // alone stands without a value.
            std::vector<std::string> args{"--defaults", "--show-settings", flag.name};
            if (flag.sets.empty())
                args.push_back(spec.example);
            else if (!flag.example.empty())
                args.push_back(flag.example);
            const Outcome shown = Batch(args);
            ASSERT_EQ(shown.exitCode, 0) << flag.name << ": " << shown.err;
            // A flag with `sets` must show that text, whatever argument it was given. The newline
            // added in the search keeps a longer value with the same start from matching.
            const std::string line = "options." + spec.field + " = " + (flag.sets.empty() ? spec.example : flag.sets);
            EXPECT_NE(shown.out.find(line + '\n'), std::string::npos) << flag.name << ": no line \"" << line << '"';
            // Text options are left out because "no-such-value" may be a text like any other.
            if (flag.sets.empty() && spec.kind != OptionKind::Text) {
                const Outcome refused = Batch({"--defaults", "--show-settings", flag.name, "no-such-value"});
                EXPECT_EQ(refused.exitCode, 2) << flag.name;
                EXPECT_NE(refused.err.find(flag.name + " \"no-such-value\""), std::string::npos) << refused.err;
            }
        }
    }
}

TEST_F(OptionTableTest, EveryFlagIsInTheHelpAndCompletesWithItsValues)
{
    const std::string help = Batch({"--help"}).out;
    for (const OptionSpec& spec : OptionTable()) {
        for (const OptionFlag& flag : spec.flags) {
            // The name must stand between spaces, commas or the ends of the text, so "-o" is not
            // found inside a longer flag. It goes into the expression unescaped, which suits
            // letters and hyphens but not characters with a meaning in a regex.
            const std::regex whole("(^|[\\s,])" + flag.name + "([\\s,]|$)");
            EXPECT_TRUE(std::regex_search(help, whole)) << flag.name << ": not in --help";
            EXPECT_TRUE(Contains(Completions({flag.name}), flag.name)) << flag.name << ": not completed";
            if (!flag.sets.empty())
                continue;
            // The empty last word puts the completion right behind the flag, where its values are
            // due. Flags with `sets` were skipped above, and an option without choices has nothing
            // to compare.
            const std::vector<std::string> values = Completions({flag.name, ""});
            for (const std::string& choice : spec.choices)
                EXPECT_TRUE(Contains(values, choice)) << flag.name << ": " << choice << " not completed";
        }
    }
}

}  // namespace
