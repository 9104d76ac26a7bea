/*
 * Checks a byte writer and reader against spelled-out byte strings and against each other. The
 * template argument is the type of the length written before each text, so writer and reader must
 * agree on it. The reader keeps its position and a failed state: each read moves on, and a short
 * one fails the later ones too.
 */
#include "core/platform/byte_reader.h"
#include "core/platform/byte_writer.h"

#include <array>

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// The block of settings files and the worker's messages depend on these exact bytes.
TEST(ByteCodecTest, NumbersAndTextsAreLittleEndianAtTheirWidths)
{
    ByteWriter<std::uint16_t> shortTexts;
    shortTexts.U8(0xAB).U16(0x0102).U32(0x01020304).I32(-2).U64(0x0102030405060708).Text("hi");
    // -2 is FE FF FF FF in two's complement. The s suffix below matters: without it the expected
    // text would end at its first zero byte.
    EXPECT_EQ(shortTexts.Bytes(), "\xAB"
                                  "\x02\x01"
                                  "\x04\x03\x02\x01"
                                  "\xFE\xFF\xFF\xFF"
                                  "\x08\x07\x06\x05\x04\x03\x02\x01"
                                  "\x02\x00hi"s);
    ByteWriter<std::uint64_t> longTexts;
    longTexts.Text("hi").Text("");
    // An empty text still writes its length, eight zero bytes here.
    EXPECT_EQ(longTexts.Bytes(), "\x02\0\0\0\0\0\0\0hi\0\0\0\0\0\0\0\0"s);

    ByteReader<std::uint16_t> in(shortTexts.Bytes());
    EXPECT_EQ(in.U8(), 0xAB);
    EXPECT_EQ(in.U16(), 0x0102);
    EXPECT_EQ(in.U32(), 0x01020304u);
    EXPECT_EQ(in.I32(), -2);
    EXPECT_EQ(in.U64(), 0x0102030405060708u);
    EXPECT_EQ(in.Text(), "hi");
    EXPECT_TRUE(in.Ok());
}

// Once a read runs short, nothing after it is believed, even where bytes are left.
TEST(ByteCodecTest, AShortReadFailsTheReaderForGood)
{
    const std::string threeBytes = "\x01\x02\x03";
    ByteReader<std::uint16_t> number(threeBytes);
    EXPECT_EQ(number.U32(), 0u);
    EXPECT_EQ(number.U8(), 0);
    EXPECT_FALSE(number.Whole());
    EXPECT_FALSE(number.Ok());

    // Split in two because a hex escape takes in every hex digit after it, and "abcd" are four.
    const std::string shortText = "\x05\x00"
                                  "abcd"s;  // says 5 bytes, has 4
    ByteReader<std::uint16_t> text(shortText);
    EXPECT_EQ(text.Text(), "");
    EXPECT_EQ(text.Bytes(1), "");
    EXPECT_FALSE(text.Ok());

    ByteReader<std::uint64_t> raw("\x07\x07");
    std::array<char, 4> target{'x', 'x', 'x', 'x'};
    EXPECT_FALSE(raw.Raw(target.data(), target.size()));
    // The target is zeroed, not left half filled with the two bytes there were.
    EXPECT_EQ(target, (std::array<char, 4>{}));
    EXPECT_FALSE(raw.Raw(nullptr, 0));
}

TEST(ByteCodecTest, BytesLeftOverAreNotAWholeMessage)
{
    const std::string bytes = "\x01\x00\x02"s;
    ByteReader<std::uint16_t> in(bytes);
    EXPECT_EQ(in.U16(), 1);
    EXPECT_TRUE(in.Whole());
    // Whole() says no read ran short; Ok() also wants every byte consumed, and 02 is still unread.
    EXPECT_FALSE(in.Ok());
    EXPECT_EQ(in.U8(), 2);
    EXPECT_TRUE(in.Ok());
}

}  // namespace
