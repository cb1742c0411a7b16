// The tokenizer reads its text a block at a time: tokens, string values,
// binary data, line numbers and errors must not depend on where the blocks
// end, and the stream must be read to its end whatever happens.
#include "formconv/form_text_tokenizer.h"

#include <gtest/gtest.h>

#include <string>

#include "formconv/form_text_test_util.h"
#include "platform/exceptions.h"
#include "platform/memory_stream.h"

namespace navro {
namespace {

// Every token of `text` as "line kind text", binary data after "{" as its
// bytes in hexadecimal, and the error that ends the text, if any.
std::string Transcript(const std::string& text, size_t block_size) {
  MemoryStream source(text);
  FormTextTokenizer tokens(source, block_size);
  std::string out;
  try {
    for (;;) {
      const Token& token = tokens.Next();
      out += std::to_string(token.line) + " " + std::to_string(static_cast<int>(token.kind)) + " " +
             std::string(token.text) + " " + std::string(1, token.suffix) + "\n";
      if (token.kind == TokenKind::kEnd) break;
      if (token.Is('{')) {
        std::string bytes;
        tokens.ReadBinary(bytes);
        for (char byte : bytes) out += std::to_string(static_cast<uint8_t>(byte)) + ",";
        out += "\n";
      }
    }
  } catch (const Exception& e) {
    out += e.what();
  }
  return out;
}

TEST(FormTextTokenizerTest, BlockEndsChangeNothing) {
  std::string long_symbol(300, 's');
  std::string hex;
  for (int i = 0; i < 100; ++i) hex += "0123456789abcdefABCDEF"[i % 22];
  const std::string texts[] = {
      testing::kSmallFormText,
      "object " + long_symbol + ": T" + long_symbol + "\r\nend",
      "P = 'it''s' 'a'#13#10'b'#300'" + std::string(280, 'q') + "'''' end",
      "P = $7FfF -12 3.5E+10 1.2.3 " + std::string(300, '7') + " [a, b] (1 2)",
      "P = {" + hex + "\r\n    " + hex + "\r\n  0a}\r\nQ = {}",
      "P = {0123456789ABCDEF0123456789ABCDEF01}",
      "a\rb\nc\r\nd\n\re",
      std::string("object TA end\0 object", 21),
      "P = 'cut\r\n'",
      "P = 'open",
      "P = {00\r\n    0G}",
      "P = {0123456789ABCDEF0123456789ABCDEF0}",
      "P = {",
      "\xEF\xBB\xBFobject TA end",
      "\xEF\xBBobject TA end",
      "P = 'ab' +\r\n    #1060'x'#65601 + '" + std::string(300, 'w') + "'",
      "P = 15000c -2.5S 1E3d 12Cx 7e 1.2.3s",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 40));
    std::string expected = Transcript(text, FormTextTokenizer::kDefaultBlockSize);
    for (size_t block_size : {1, 2, 3, 4, 5, 7, 16, 17, 31, 64}) {
      EXPECT_EQ(Transcript(text, block_size), expected) << "blocks of " << block_size;
    }
  }
}

// What the reader builds on: typed numbers keep their letter, strings their
// whole value, and a joined string appends to the one before it.
TEST(FormTextTokenizerTest, TypedNumbersAndJoinedStrings) {
  MemoryStream source("\xEF\xBB\xBF 15000c -2.5S 7e 'ab' + #1060 'next'");
  FormTextTokenizer tokens(source, 3);
  const Token& currency = tokens.Next();
  EXPECT_EQ(currency.kind, TokenKind::kFloat);
  EXPECT_EQ(currency.text, "15000c");
  EXPECT_EQ(currency.suffix, 'c');
  EXPECT_EQ(tokens.Next().suffix, 's');
  const Token& plain = tokens.Next();
  EXPECT_EQ(plain.kind, TokenKind::kFloat);
  EXPECT_EQ(plain.suffix, 0);
  EXPECT_EQ(tokens.Next().text, "ab");
  const TextStringValue& joined = tokens.string_value();
  EXPECT_TRUE(tokens.Next().Is('+'));
  EXPECT_EQ(tokens.Next(/*join_string=*/true).kind, TokenKind::kString);
  EXPECT_TRUE(joined.wide());
  EXPECT_EQ(joined.bytes(), testing::Bytes({'a', 0, 'b', 0, 0x24, 0x04}));
  // The next string has a value of its own; the joined one stays.
  EXPECT_EQ(tokens.Next().text, "next");
  EXPECT_EQ(joined.bytes().size(), 6u);
}

TEST(FormTextTokenizerTest, TokensSpanningBlocksKeepTheirFirst255Characters) {
  std::string symbol(300, 'x');
  symbol[0] = 'A';
  symbol[254] = 'Z';
  MemoryStream source("  " + symbol + " $1F");
  FormTextTokenizer tokens(source, 7);
  EXPECT_EQ(tokens.Next().text, symbol.substr(0, 255));
  const Token& hex = tokens.Next();
  EXPECT_EQ(hex.kind, TokenKind::kInteger);
  EXPECT_EQ(hex.text, "$1F");
}

TEST(FormTextTokenizerTest, BinaryDataDecodesEveryDigitAndStopsAtTheFirstNonPair) {
  std::string digits = "000102030405060708090A0B0C0D0E0F10FFfeEDdcCBbaA9";
  MemoryStream source("{" + digits + "\r\n  7f}");
  FormTextTokenizer tokens(source);
  tokens.Next();
  std::string bytes;
  tokens.ReadBinary(bytes);
  std::string expected;
  for (int value = 0; value <= 16; ++value) expected.push_back(static_cast<char>(value));
  expected += testing::Bytes({0xFF, 0xFE, 0xED, 0xDC, 0xCB, 0xBA, 0xA9, 0x7F});
  EXPECT_EQ(bytes, expected);
  // One digit wrong in each place of a run that the wide decoder takes whole.
  for (size_t wrong = 0; wrong < 16; ++wrong) {
    std::string run = "0123456789ABCDEF0123";
    run[wrong] = 'g';
    MemoryStream bad("{" + run + "}");
    FormTextTokenizer bad_tokens(bad);
    bad_tokens.Next();
    std::string out;
    std::string error = testing::ErrorOf([&] { bad_tokens.ReadBinary(out); });
    EXPECT_EQ(error, "EParserError: Invalid binary value on line 1") << wrong;
  }
}

TEST(FormTextTokenizerTest, ReadRestLeavesTheStreamAtItsEnd) {
  std::string text("object TA end\0", 14);
  text.append(100000, 'x');
  MemoryStream source(text);
  FormTextTokenizer tokens(source, 16);
  EXPECT_EQ(tokens.Next().text, "object");
  tokens.ReadRest();
  EXPECT_EQ(source.Position(), text.size());
  EXPECT_EQ(tokens.Next().kind, TokenKind::kEnd);
}

TEST(FormTextTokenizerTest, TheConversionReadsAllTheTextWhetherItFailsOrNot) {
  for (std::string text : {"object TA\r\n  P = =\r\nend\r\n", "object TA end"}) {
    text.append(1 << 20, ' ');
    MemoryStream source(text), target;
    testing::ErrorOf([&] { ObjectTextToResource(source, target); });
    EXPECT_EQ(source.Position(), text.size());
  }
}

}  // namespace
}  // namespace navro
