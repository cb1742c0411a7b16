// Our form text reader against an independent one: the text that our writer
// makes of a form must give the same form stream through our reader and
// through Free Pascal's ObjectTextToResource (the peer program of
// bench/peer). Skipped when the peer was not built.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "common/case_folding.h"
#include "formconv/form_file_kind.h"
#include "formconv/form_format.h"
#include "formconv/form_text.h"
#include "formconv/form_text_test_util.h"
#include "formconv/test_form_builder.h"
#include "platform/exceptions.h"
#include "platform/file_system.h"
#include "platform/memory_stream.h"
#include "testing/test_util.h"

extern char** environ;

namespace navro {
namespace {

#ifndef NAVRO_FPC_PEER
#define NAVRO_FPC_PEER ""
#endif

using testing::FormBuilder;

using testing::ResourceToText;
using testing::TextToResource;

// The ten bytes of `value`, which on this machine is an 80-bit extended.
std::string ExtendedBytes(long double value) {
  static_assert(std::numeric_limits<long double>::digits == 64, "needs 80-bit long double");
  std::string bytes(10, '\0');
  std::memcpy(bytes.data(), &value, bytes.size());
  return bytes;
}

// Runs the peer with `args`, its output thrown away; returns its exit code.
int RunPeer(std::vector<std::string> args) {
  std::string peer = NAVRO_FPC_PEER;
  args.insert(args.begin(), peer);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int rc = posix_spawn(&pid, peer.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class FpcCrossCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!FileExists(NAVRO_FPC_PEER)) GTEST_SKIP() << "the Free Pascal peer was not built";
  }

  enum class Compare { kBytes, kText };

  // Our text of `resource`, read back by us and by the peer (mode "file" or
  // "mem"): the two form streams must be the same bytes, or give the same
  // text.
  void Check(const std::string& resource, const char* mode = "file",
             Compare compare = Compare::kBytes) {
    std::string text = ResourceToText(resource);
    std::string ours = TextToResource(text);
    testing::WriteFile(dir_.File("form.txt"), text);
    ASSERT_EQ(RunPeer({"t2r", mode, dir_.File("form.txt"), dir_.File("form.res")}), 0) << text;
    std::string theirs = testing::ReadFile(dir_.File("form.res"));
    if (compare == Compare::kBytes) {
      EXPECT_EQ(testing::StreamOf(ours), testing::StreamOf(theirs)) << text;
    } else {
      EXPECT_EQ(ResourceToText(theirs), text);
    }
  }

  testing::ScopedTempDir dir_;
};

// A form with every kind of value, written as the text writer writes them.
// It stays clear of the peer's own readings: identifiers spelled true or
// false in any case, nil, an unnamed root, and numbers next to a tie.
TEST_F(FpcCrossCheckTest, EveryKindOfValue) {
  FormBuilder form;
  form.Object("TForm1", "Form1");
  form.Property("Caption").String("It's\r\n\x01#'\xE9\xFF\x80 end");
  form.Property("Empty").String("");
  form.Property("Long").String(std::string(255, 'L'));
  form.Property("Small").Int(-128).Property("Medium").Int(32767).Property("Wide").Int(-32769);
  form.Property("Edge").Int(INT32_MIN);
  form.Property("Color").Ident("clBtnFace").Property("Link").Ident("MainForm.Joists");
  for (long double v : {0.5L, 1E-5L, 1.5E20L, -3E9L, 12.5L, 1E-4000L}) {
    form.Property("Real").Extended(ExtendedBytes(v));
  }
  form.Property("Visible").Bool(false).Property("Enabled").Bool(true);
  form.Property("Style").BeginSet().Member("fsBold").Member("fsItalic").EndSet();
  form.Property("NoStyle").BeginSet().EndSet();
  for (size_t length : {0, 31, 32, 33, 70}) {
    std::string data;
    for (size_t i = 0; i < length; ++i) data.push_back(static_cast<char>(i * 37));
    form.Property("Data" + std::to_string(length)).Binary(data);
  }
  form.Property("Items.Strings").BeginList().String("One").BeginList().Int(1).EndList();
  form.EndList();
  form.Property("EmptyList").BeginList().EndList();
  form.EndProperties();
  form.Object("TButton", "Button1").Property("Font.Style").BeginSet().EndSet();
  form.EndProperties().EndObject();
  form.Object("TTimer").EndProperties().EndObject();
  form.EndObject();
  Check(testing::ResourceOf(form.Stream()));
  Check(testing::ResourceOf(form.Stream()), "mem");
}

// The values and object forms of the later versions that Free Pascal reads
// as we do: long strings, nil, collections without order indexes, wide
// strings that take two bytes a character either way, 64-bit integers, and
// objects that are inherited, inline or at a child position (named: it reads
// a position only after a name). Left out, since its reading differs by
// design: UTF-8 strings (it stores every wide string as UTF-16), order
// indexes (it refuses them), typed floats (it ignores the suffix), and codes
// above 65535 (it makes them 0).
TEST_F(FpcCrossCheckTest, LaterValuesItReadsAlike) {
  FormBuilder form;
  form.Byte(kFilerFlagMarker | kFlagInherited).Object("TForm2", "Form2");
  form.Property("Long").Byte(kTagLongString).Le(300, 4);
  for (int i = 0; i < 300; ++i) form.Byte(static_cast<uint8_t>('a' + i % 26));
  form.Property("OnClick").Byte(kTagNil);
  form.Property("Columns").Byte(kTagCollection);
  form.Byte(kTagList).Property("Width").Int(64).Property("Title.Caption").String("Name").Byte(0);
  form.Byte(kTagList).Byte(0);
  form.Byte(0);
  form.Property("Empty").Byte(kTagCollection).Byte(0);
  const std::u16string file = u"\u0424\u0430\u0439\u043B";  // four Cyrillic letters
  form.Property("Caption").Byte(kTagWideString).Le(static_cast<uint32_t>(file.size()), 4);
  for (char16_t unit : file) form.Le(unit, 2);
  for (int64_t v : {int64_t{5000000000}, int64_t{-2147483649}, INT64_MIN, INT64_MAX}) {
    form.Property("Big").Byte(kTagInt64);
    for (int i = 0; i < 8; ++i)
      form.Byte(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
  }
  form.EndProperties();
  form.Byte(kFilerFlagMarker | kFlagChildPosition).Int(4).Object("TLabel", "Label1");
  form.EndProperties().EndObject();
  form.Byte(kFilerFlagMarker | kFlagInherited).Object("TButton", "Button1");
  form.Property("Enabled").Bool(false).EndProperties().EndObject();
  form.Byte(kFilerFlagMarker | kFlagInline).Object("TFrame1", "Frame1").EndProperties();
  form.Byte(kFilerFlagMarker | kFlagInherited | kFlagChildPosition).Int(300);
  form.Object("TEdit", "Edit1").EndProperties().EndObject();
  form.EndObject();
  form.EndObject();
  Check(testing::ResourceOf(form.Stream()));
  Check(testing::ResourceOf(form.Stream()), "mem");
}

// Every corpus form, by the text our writer makes of it, and every text form
// file as it stands. Of the forms of the later versions, Free Pascal stores
// every wide string as UTF-16 where we take the shorter of UTF-8 and UTF-16,
// so for them the two streams are compared by their text, which does not
// tell the two apart.
TEST_F(FpcCrossCheckTest, CorpusForms) {
  std::string corpus = testing::CorpusDir();
  if (corpus.empty()) GTEST_SKIP() << "the corpus folder is absent";
  int checked = 0;
  for (const std::string& id : testing::ListDir(corpus)) {
    std::string folder = corpus + "/" + id;
    if (id.size() != 3 || !testing::PathExists(folder)) continue;
    for (const std::string& name : testing::ListDir(folder)) {
      if (name.size() < 4 || name.substr(name.size() - 4) != ".dfm") continue;
      std::string dfm = testing::ReadFile(folder + "/" + name);
      if (IsFormText(dfm)) {
        // The text the later versions wrote, read by both: the same content.
        SCOPED_TRACE("corpus text form " + id);
        ASSERT_EQ(RunPeer({"t2r", "file", folder + "/" + name, dir_.File("form.res")}), 0);
        EXPECT_EQ(ResourceToText(testing::ReadFile(dir_.File("form.res"))),
                  ResourceToText(TextToResource(dfm)));
        ++checked;
        continue;
      }
      FormStreamFacts facts;
      try {
        MemoryStream source(dfm), text;
        ObjectResourceToText(source, text, &facts);
      } catch (const Exception&) {
        continue;  // a form file outside the format
      }
      SCOPED_TRACE("corpus form " + id);
      Check(dfm, "file", facts.later_format ? Compare::kText : Compare::kBytes);
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace navro
