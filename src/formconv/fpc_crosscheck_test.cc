// Our form text reader against an independent one: the text that our writer
// makes of a form must give the same form stream through our reader and
// through Free Pascal's ObjectTextToResource (the peer program of
// bench/peer). Skipped when the peer was not built.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "common/case_folding.h"
#include "formconv/form_text.h"
#include "formconv/test_form_builder.h"
#include "platform/exceptions.h"
#include "platform/file_system.h"
#include "formconv/form_text_test_util.h"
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

  // Our text of `resource`, read back by us and by the peer (mode "file" or
  // "mem"): the two form streams must be the same bytes.
  void Check(const std::string& resource, const char* mode = "file") {
    std::string text = ResourceToText(resource);
    std::string ours = TextToResource(text);
    testing::WriteFile(dir_.File("form.txt"), text);
    ASSERT_EQ(RunPeer({"t2r", mode, dir_.File("form.txt"), dir_.File("form.res")}), 0) << text;
    std::string theirs = testing::ReadFile(dir_.File("form.res"));
    EXPECT_EQ(testing::StreamOf(ours), testing::StreamOf(theirs)) << text;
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

// Every corpus form of the Delphi 1 format, by the text our writer makes of
// it.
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
      FormStreamFacts facts;
      try {
        MemoryStream source(dfm), text;
        ObjectResourceToText(source, text, &facts);
      } catch (const Exception&) {
        continue;  // a form file outside the format
      }
      if (facts.later_format) continue;
      SCOPED_TRACE("corpus form " + id);
      Check(dfm);
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace navro
