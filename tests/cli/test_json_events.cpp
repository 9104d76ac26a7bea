/*
 * Runs byte strings through JsonString and checks each result twice: against the exact text
 * expected, then by reading it back with Qt's JSON parser.
 */
#include "cli/json_events.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

struct JsonCase {
    const char* name;
    // A std::string rather than a char pointer, so that an input can hold a NUL.
    std::string bytes;
    // The whole expected output, surrounding quotes included.
    std::string json;
};

// Every string comes out as JSON that a strict reader takes, on one line, in plain UTF-8: what is
// well-formed UTF-8 stays as it is, and each byte of anything else becomes U+FFFD on its own.
TEST(JsonString, EscapesWhatJsonNeedsAndReplacesEveryByteThatIsNotUtf8)
{
    // Inputs with a NUL need their explicit length, or the string would end there. The literal
    // before "a" is split because \x98a would be read as one hex escape.
    const JsonCase cases[] = {
        {"plain", "/in/a b.png", R"("/in/a b.png")"},
        {"quote and backslash", R"(a"b\c)", R"("a\"b\\c")"},
        {"control characters and DEL", std::string("\n\t\r\b\f\x01\x1f\x7f", 8), R"("\n\t\r\b\f\u0001\u001f\u007f")"},
        {"NUL", std::string("a\0b", 3), R"("a\u0000b")"},
        {"two, three and four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""},
        {"the highest code point", "\xf4\x8f\xbf\xbf", "\"\xf4\x8f\xbf\xbf\""},
        {"Latin-1", "caf\xe9.png", R"("caf\ufffd.png")"},
        {"overlong", "\xc0\xaf", R"("\ufffd\ufffd")"},
        {"overlong of three bytes", "\xe0\x80\xaf", R"("\ufffd\ufffd\ufffd")"},
        {"a surrogate", "\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
        {"cut short at the end", "a\xe2\x82", R"("a\ufffd\ufffd")"},
        {"cut short before ASCII", "\xf0\x9f\x98" "a", R"("\ufffd\ufffd\ufffda")"},
        {"a lone continuation byte", "\x80", R"("\ufffd")"},
        {"lead bytes that never start UTF-8", "\xf5\xff", R"("\ufffd\ufffd")"},
    };
    for (const JsonCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string json = JsonString(c.bytes);
        EXPECT_EQ(json, c.json);
        QJsonParseError error;
        // A QJsonDocument holds an array or an object, so the bare string is wrapped as a
        // one-element array.
        const QJsonDocument read = QJsonDocument::fromJson(QByteArray::fromStdString("[" + json + "]"), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError);
        // Replacement loses the original byte, so only cases without an escaped U+FFFD can be
        // compared with their input.
        if (c.json.find("\\ufffd") == std::string::npos) {
            EXPECT_EQ(read.array().at(0).toString().toUtf8().toStdString(), c.bytes);
        }
    }
}

}  // namespace
