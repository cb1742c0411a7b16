// Form files of either kind read into the resource of their form stream.
#include "formconv/form_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "formconv/form_text_test_util.h"
#include "platform/memory_stream.h"

namespace navro {
namespace {

using testing::Bytes;
using testing::Counted;

// What the stream FormFileResourceStream makes of `content` reads.
std::string ResourceRead(const std::string& content) {
  std::unique_ptr<Stream> stream = FormFileResourceStream(std::make_unique<MemoryStream>(content));
  return stream->ReadToEnd();
}

TEST(FormFileTest, TextIsReadIntoTheResourceOfItsBinaryForm) {
  std::string resource = testing::Resource(testing::SmallFormStream());
  const std::string texts[] = {
      testing::kSmallFormText,
      "\xEF\xBB\xBF" + std::string(testing::kSmallFormText),
      "\r\n  " + std::string(testing::kSmallFormText),
  };
  for (const std::string& text : texts) {
    EXPECT_EQ(FormFileResource(text), resource);
    EXPECT_EQ(ResourceRead(text), resource);
  }
}

// Anything that is not form text is left for the resource reader to judge.
TEST(FormFileTest, OtherContentPassesUnchanged) {
  const std::string contents[] = {
      testing::Resource("TPF0" + Counted("TForm1") + Counted("Form1") + Bytes({0, 0})),
      "",
      Bytes({0}),
      "objects TA end",
      Bytes({0xFF}),
  };
  for (const std::string& content : contents) {
    EXPECT_EQ(FormFileResource(content), content);
    EXPECT_EQ(ResourceRead(content), content);
  }
}

TEST(FormFileTest, TextErrorsAreTheReadersWithTheirLines) {
  EXPECT_EQ(testing::ErrorOf([] { FormFileResource("object TA\r\n  P = <x>\r\nend"); }),
            "EParserError: ITEM expected on line 2");
}

}  // namespace
}  // namespace navro
