/*
 * Checks the texts a row shows for file size, modification time and image info. Sizes and times
 * are formatted for an explicit locale, so the expected strings do not depend on the machine's
 * settings. The times are local, so the test that compares them also pins the zone through
 * LocalTimeZone.
 */
#include "core/files/entry_texts.h"

#include <cstdint>
#include <ctime>
#include <limits>

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(EntryTextsTest, SizeTextCountsStartedKibibytesWithGrouping)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    struct Case {
        std::uint64_t size;
        const char* english;
        const char* german;
    };
    // The number is size / 1024 + 1, except that 0 stays 0: 1263616 / 1024 is 1234 and shows as
    // 1,235. For the largest size, rounding up before the division would overflow; dividing first
    // gives 2^54 - 1, then 2^54.
    const Case cases[] = {
        {0, "0 KB", "0 KB"},
        {1, "1 KB", "1 KB"},
        {1023, "1 KB", "1 KB"},
        {1024, "2 KB", "2 KB"},
        {1263616, "1,235 KB", "1.235 KB"},
        {4294967296ull + 1, "4,194,305 KB", "4.194.305 KB"},  // above 4 GB: no 32-bit wrap
        {std::numeric_limits<std::uint64_t>::max(), "18,014,398,509,481,984 KB", "18.014.398.509.481.984 KB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatSizeText(c.size, english), c.english) << c.size;
        EXPECT_EQ(FormatSizeText(c.size, german), c.german) << c.size;
    }
}

// Pins the local time zone for one test and restores it.
class LocalTimeZone {
public:
    // The old value is read before the body overwrites TZ. m_had lets the destructor unset a
    // variable that was not set, rather than leave it empty.
    explicit LocalTimeZone(const char* zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalTimeZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_old;
};

TEST(EntryTextsTest, ModifiedTextIsLocalTimeInTheLocalesForm)
{
    const LocalTimeZone utc("UTC");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const std::int64_t when = 1285855507;  // 2010-09-30 14:05:07 UTC
    // The space before PM differs between locale data versions.
    const QString englishText = QString::fromStdString(FormatModifiedText(when, english));
    EXPECT_TRUE(englishText.startsWith(QStringLiteral("9/30/10 2:05")) && englishText.endsWith(QStringLiteral("PM")))
        << englishText.toStdString();
    EXPECT_EQ(FormatModifiedText(when, german), "30.09.10 14:05");
    // Destroyed before the UTC pin, so each restores what it found. Tokyo is nine hours ahead:
    // 14:05 becomes 23:05.
    const LocalTimeZone tokyo("Asia/Tokyo");
    EXPECT_EQ(FormatModifiedText(when, german), "30.09.10 23:05");
}

TEST(EntryTextsTest, UnconvertibleTimesSayInvalidDateTime)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const std::int64_t when : {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()})
        EXPECT_EQ(FormatModifiedText(when, english), "Invalid DateTime") << when;
    // The epoch itself is a valid time, not a marker for an unknown one.
    EXPECT_NE(FormatModifiedText(0, english), "Invalid DateTime");
}

TEST(EntryTextsTest, InfoTextIsWidthByHeightAndFormat)
{
    EXPECT_EQ(FormatInfoText(1600, 1200, "JPEG"), "1600x1200 JPEG");
    EXPECT_EQ(FormatInfoText(1, 65535, "PNG"), "1x65535 PNG");
}

}  // namespace
