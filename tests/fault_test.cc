// Hostile and broken input through the real executable: full disks, folders
// that cannot be written, form files that cannot be read, damaged or crafted
// form files, form text that no longer reads after the edit, and odd unit
// sources. Every run must end in its documented message and exit code, leave
// the source pair byte for byte as it was, and leave exactly the documented
// files behind.
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formconv/form_text.h"
#include "formconv/test_form_builder.h"
#include "platform/memory_stream.h"
#include "testing/resource_files.h"
#include "testing/test_util.h"

namespace navro {
namespace {

namespace fs = std::filesystem;
using testing::Box;
using testing::ExampleFile;
using testing::FormBuilder;
using testing::ListDir;
using testing::ReadFile;
using testing::Replaced;
using testing::ReplacedAll;
using testing::ResourceOf;
using testing::RunNavroExe;
using testing::RunResult;
using testing::ScopedFileSizeLimit;
using testing::ScopedTempDir;
using testing::WriteFile;

using Strings = std::vector<std::string>;

const Strings kArgs = {"unit1", "panelx", "Samples"};

// The run stopped after its own message: exit code 2 and that one box.
void ExpectReported(const RunResult& r, const std::string& text) {
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, Box("Error", text));
}

// The run ended in the unhandled-exception report of `class_name` with
// `message`: exit code 1, nothing on standard output.
void ExpectFailure(const RunResult& r, const std::string& class_name, const std::string& message) {
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  std::string head = "Application Error: Error\nException ";
  head.append(class_name).append(" in\nmodule navro at ");
  std::string tail = ".\n";
  tail.append(message).append(message.back() == '.' ? "" : ".").append("\n\n[OK]\n");
  const std::string& err = r.err;
  ASSERT_GT(err.size(), head.size() + tail.size()) << err;
  EXPECT_EQ(err.substr(0, head.size()), head) << err;
  EXPECT_EQ(err.substr(err.size() - tail.size()), tail) << err;
  std::string address = err.substr(head.size(), err.size() - head.size() - tail.size());
  EXPECT_EQ(address.find_first_not_of("0123456789ABCDEF"), std::string::npos) << err;
}

// A text holds no control character (codes 0 to 31 and 127) but line feeds.
bool OnlyLineBreaks(const std::string& text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    auto code = static_cast<unsigned char>(c);
    return (code < 32 && c != '\n') || code == 127;
  });
}

// The example form (Form1: TForm1 holding Panel1 with Button1, then Edit1) as
// a form file; `first_properties` writes the records of Panel1's first
// properties, and the names and classes can be replaced.
template <typename Properties>
std::string ExampleForm(Properties first_properties, const std::string& panel = "Panel1",
                        const std::string& panel_class = "TPanel",
                        const std::string& form_class = "TForm1") {
  FormBuilder b;
  b.Object(form_class, "Form1").Property("Left").Int(200).EndProperties();
  b.Object(panel_class, panel);
  first_properties(b);
  b.Property("Width").Int(185).Property("Height").Int(41).EndProperties();
  b.Object("TButton", "Button1").Property("Left").Int(8).EndProperties().EndObject();
  b.EndObject();
  b.Object("TEdit", "Edit1").Property("Top").Int(56).EndProperties().EndObject();
  b.EndObject();
  return ResourceOf(b.Stream());
}

std::string ExampleForm() {
  return ExampleForm([](FormBuilder&) {});
}

// A folder holding a source pair, by default the example's; every run through
// Run() also checks that the pair is unchanged.
class FaultTest : public ::testing::Test {
 protected:
  FaultTest() { WriteSource(ExampleFile("unit1.pas"), ExampleFile("unit1.dfm")); }

  void WriteSource(const std::string& pas, const std::string& dfm) {
    pas_ = pas;
    dfm_ = dfm;
    WriteFile(dir_.File("unit1.pas"), pas_);
    WriteFile(dir_.File("unit1.dfm"), dfm_);
  }
  void WriteForm(const std::string& dfm) { WriteSource(pas_, dfm); }

  RunResult Run(const Strings& args = kArgs) {
    RunResult r = RunNavroExe(args, dir_.path());
    ExpectSourceUnchanged();
    return r;
  }

  void ExpectSourceUnchanged() {
    EXPECT_EQ(ReadFile(dir_.File("unit1.pas")), pas_);
    EXPECT_EQ(ReadFile(dir_.File("unit1.dfm")), dfm_);
  }

  // The folder holds the source pair and exactly `names` besides.
  void ExpectLeft(Strings names) {
    names.push_back("unit1.dfm");
    names.push_back("unit1.pas");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(ListDir(dir_.path()), names);
  }

  // Removes what a run left besides the source pair.
  void Clean() {
    for (const std::string& name : ListDir(dir_.path())) {
      if (name != "unit1.pas" && name != "unit1.dfm") fs::remove_all(dir_.File(name));
    }
  }

  ScopedTempDir dir_;
  std::string pas_, dfm_;
};

// Root passes every permission check, so while this lives the processes
// started run as the user nobody; for other users it does nothing. Real and
// effective ids both change (root stays the saved id, to come back), so the
// programs started are ordinary processes that the leak checker may inspect.
// ok() is false when root cannot drop its rights.
class ScopedUnprivileged {
 public:
  ScopedUnprivileged() {
    if (geteuid() != 0) return;
    dropped_ = setresgid(kNobody, kNobody, 0) == 0 && setresuid(kNobody, kNobody, 0) == 0;
    ok_ = dropped_;
  }
  ~ScopedUnprivileged() {
    if (!dropped_) return;
    if (setresuid(0, 0, 0) != 0 || setresgid(0, 0, 0) != 0) std::abort();
    // Changing ids made this process undumpable, which would keep the leak
    // checker from inspecting it at exit.
    prctl(PR_SET_DUMPABLE, 1);
  }
  ScopedUnprivileged(const ScopedUnprivileged&) = delete;
  ScopedUnprivileged& operator=(const ScopedUnprivileged&) = delete;

  bool ok() const { return ok_; }

 private:
  static constexpr uid_t kNobody = 65534;
  bool dropped_ = false;
  bool ok_ = true;
};

// A small tmpfs mounted on an existing folder while this lives; ok() is false
// when the system refuses the mount (it takes root's rights).
class ScopedTmpfs {
 public:
  ScopedTmpfs(const std::string& folder, size_t bytes) : folder_(folder) {
    std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    ok_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                  options.c_str()) == 0;
  }
  ~ScopedTmpfs() {
    if (ok_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  ScopedTmpfs(const ScopedTmpfs&) = delete;
  ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;

  bool ok() const { return ok_; }

 private:
  std::string folder_;
  bool ok_ = false;
};

// Full disks. The scratch file and the target unit meet a file size limit,
// each in its turn the first file to outgrow it. The resource file, always
// smaller than the scratch text, is written into a file system that has room
// for that text and nothing more.

// Above the size of the messages that the tests capture in files.
const rlim_t kFileSizeLimit = 8192;

TEST_F(FaultTest, FullDiskWhileWritingTheScratchFile) {
  // Form text that outgrows the limit.
  WriteForm(ExampleForm([](FormBuilder& b) {
    for (int i = 0; i < 40; ++i) {
      b.Property("Hint" + std::to_string(i)).String(std::string(255, 'h'));
    }
  }));
  RunResult r;
  {
    ScopedFileSizeLimit limit(kFileSizeLimit);
    r = Run();
  }
  ExpectFailure(r, "EWriteError", "Stream write error");
  // The scratch file is removed on the way out.
  ExpectLeft({});
}

TEST_F(FaultTest, FullDiskWhileWritingTheResourceFile) {
  fs::create_directory(dir_.File("full"));
  ScopedTmpfs disk(dir_.File("full"), static_cast<size_t>(sysconf(_SC_PAGESIZE)));
  if (!disk.ok()) GTEST_SKIP() << "cannot mount a small tmpfs (this needs root)";
  auto r = Run({"unit1", "full/panelx"});
  ExpectFailure(r, "EWriteError", "Stream write error");
  EXPECT_EQ(ListDir(dir_.File("full")), Strings{"panelx.res"});
  EXPECT_EQ(ReadFile(dir_.File("full/panelx.res")), "");
}

TEST_F(FaultTest, FullDiskWhileWritingTheTargetUnit) {
  // A unit whose component unit outgrows the limit, while the scratch file
  // and the resource stay well below it.
  WriteSource(ExampleFile("unit1.pas") + "{" + std::string(20000, 'x') + "}\r\n", dfm_);
  RunResult r;
  {
    ScopedFileSizeLimit limit(kFileSizeLimit);
    r = Run();
  }
  ExpectFailure(r, "EWriteError", "Stream write error");
  // The resource stays, and so does the unit as far as it was written.
  ExpectLeft({"panelx.pas", "panelx.res"});
  std::string unit = ReadFile(dir_.File("panelx.pas"));
  EXPECT_EQ(unit.size(), kFileSizeLimit);
  EXPECT_EQ(unit.rfind("unit panelx;\r\n", 0), 0u);
}

TEST_F(FaultTest, TargetFolderMissingOrReadOnly) {
  fs::create_directory(dir_.File("ro"));
  fs::permissions(dir_.File("ro"), fs::perms(0555));
  fs::permissions(dir_.path(), fs::perms(0755));
  for (const std::string folder : {"missing", "ro"}) {
    SCOPED_TRACE(folder);
    RunResult r;
    {
      ScopedUnprivileged nobody;
      if (!nobody.ok()) GTEST_SKIP() << "cannot drop root's rights";
      r = Run({"unit1", folder + "/panelx"});
    }
    ExpectFailure(r, "EFCreateError", "Cannot create file " + folder + "/panelx.pas");
    ExpectLeft({"ro"});
    EXPECT_TRUE(ListDir(dir_.File("ro")).empty());
  }
}

// A resource file that may not be written is not replaced either (a folder
// that may be written would let its name be removed).
TEST_F(FaultTest, ResourceFileThatMayNotBeWritten) {
  fs::permissions(dir_.path(), fs::perms::all);
  WriteFile(dir_.File("panelx.res"), "old");
  fs::permissions(dir_.File("panelx.res"), fs::perms(0444));
  RunResult r;
  {
    ScopedUnprivileged nobody;
    if (!nobody.ok()) GTEST_SKIP() << "cannot drop root's rights";
    r = Run();
  }
  ExpectFailure(r, "EFCreateError", "Cannot create file panelx.res");
  ExpectLeft({"panelx.res"});
  EXPECT_EQ(ReadFile(dir_.File("panelx.res")), "old");
}

TEST_F(FaultTest, SourceFilesThatCannotBeRead) {
  fs::permissions(dir_.path(), fs::perms::all);
  struct Case {
    std::string file;
    std::string message;
    Strings left;
  } cases[] = {
      {"unit1.dfm", "Cannot open file unit1.dfm", {}},
      // The form stage has written the resource when the unit cannot be read.
      {"unit1.pas", "Cannot open file unit1.pas", {"panelx.res"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    fs::permissions(dir_.File(c.file), fs::perms::none);
    RunResult r;
    {
      ScopedUnprivileged nobody;
      if (!nobody.ok()) GTEST_SKIP() << "cannot drop root's rights";
      r = RunNavroExe(kArgs, dir_.path());
    }
    fs::permissions(dir_.File(c.file), fs::perms(0644));
    ExpectSourceUnchanged();
    ExpectFailure(r, "EFOpenError", c.message);
    ExpectLeft(c.left);
    Clean();
  }
}

TEST_F(FaultTest, FormFileThatIsAFolder) {
  fs::remove(dir_.File("unit1.dfm"));
  fs::create_directory(dir_.File("unit1.dfm"));
  auto r = RunNavroExe(kArgs, dir_.path());
  ExpectReported(r, "File unit1.pas and/or unit1.dfm not found.");
  EXPECT_EQ(ReadFile(dir_.File("unit1.pas")), pas_);
  EXPECT_EQ(ListDir(dir_.path()), (Strings{"unit1.dfm", "unit1.pas"}));
}

// Damaged form files end in the report of the form reader, before anything
// but the scratch file (removed again) has been written.

TEST_F(FaultTest, DamagedFormFiles) {
  const std::string form = ExampleForm();
  std::string bad_signature = form;
  bad_signature[bad_signature.find("TPF0") + 3] = '1';
  std::string resource_32bit("\0\0\0\0\x20\0\0\0\xFF\xFF\0\0\xFF\xFF\0\0", 16);
  resource_32bit.append(form);
  std::string wrong_type = form;
  wrong_type[1] = 14;
  // A name without its 0 byte in the header's 79 bytes: the stream would
  // begin at byte 86, which is inside the name.
  std::string endless_name = "\xFF\x0A";
  endless_name.append(1, '\0').append(200, 'A');
  std::string infinity = ExampleForm([](FormBuilder& b) {
    b.Property("Ratio").Extended(std::string("\0\0\0\0\0\0\0\x80\xFF\x7F", 10));
  });
  struct Case {
    std::string name, dfm, class_name, message;
  } cases[] = {
      {"empty", "", "EInvalidImage", "Invalid stream format"},
      {"32-bit resource file", resource_32bit, "EInvalidImage", "Invalid stream format"},
      {"resource type 14", wrong_type, "EInvalidImage", "Invalid stream format"},
      {"TPF1", bad_signature, "EReadError", "Invalid stream format"},
      {"name without end", endless_name, "EReadError", "Invalid stream format"},
      {"infinity", infinity, "EReadError", "Unsupported floating point value"},
      // Lengths that reach past the end are refused before anything is taken.
      {"class name length", ResourceOf(FormBuilder().Byte(200).Stream().substr(0, 5) + "TForm1"),
       "EReadError", "Stream read error"},
      {"binary length near 4 GB",
       ExampleForm([](FormBuilder& b) { b.Property("Data").Byte(10).Counted("\xFF\xFF\xFF"); }),
       "EReadError", "Stream read error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteForm(c.dfm);
    auto r = Run();
    ExpectFailure(r, c.class_name, c.message);
    ExpectLeft({});
  }
}

TEST_F(FaultTest, FormFileTruncatedAtEveryByte) {
  const std::string whole = ExampleFile("unit1.dfm");
  for (size_t size = 0; size < whole.size(); ++size) {
    SCOPED_TRACE(size);
    WriteForm(whole.substr(0, size));
    auto r = Run();
    if (size < 3) {
      ExpectFailure(r, "EInvalidImage", "Invalid stream format");
    } else {
      ExpectFailure(r, "EReadError", "Stream read error");
    }
    ExpectLeft({});
    if (HasFailure()) break;
  }
}

TEST_F(FaultTest, ValueTagsOutsideTheFormat) {
  std::vector<int> tags = {0};
  for (int tag = 22; tag <= 255; ++tag) tags.push_back(tag);
  for (int tag : tags) {
    SCOPED_TRACE(tag);
    WriteForm(ExampleForm([tag](FormBuilder& b) { b.Property("Tag").Byte(static_cast<uint8_t>(tag)); }));
    auto r = Run();
    ExpectFailure(r, "EReadError", "Unsupported property value type " + std::to_string(tag));
    ExpectLeft({});
    if (HasFailure()) break;
  }
  // Inside a list a tag 0 ends the list; any other tag is refused there too.
  WriteForm(ExampleForm([](FormBuilder& b) { b.Property("Items").BeginList().Int(1).Byte(22); }));
  ExpectFailure(Run(), "EReadError", "Unsupported property value type 22");
}

// The lengths in the resource header are not trusted: only the stream's own
// records say where it ends.
TEST_F(FaultTest, HeaderSizeFieldThatLies) {
  std::string form = ExampleForm();
  size_t size_at = form.find("TPF0") - 4;
  for (const std::string& size : {std::string(4, '\0'), std::string(4, '\xFF')}) {
    form.replace(size_at, 4, size);
    WriteForm(form);
    auto r = Run();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    ExpectLeft({"panelx.pas", "panelx.res"});
    Clean();
  }
}

// Objects and lists open at once, the form counted as the first: 256 are
// converted, 257 refused.
TEST_F(FaultTest, NestingDepthLimit) {
  auto nested_objects = [](int depth) {
    FormBuilder b;
    b.Object("TForm1", "Form1").EndProperties();
    b.Object("TPanel", "Panel1").Property("Height").Int(41).EndProperties();
    for (int level = 3; level <= depth; ++level) b.Object("TPanel").EndProperties();
    for (int level = 1; level <= depth; ++level) b.EndObject();
    return ResourceOf(b.Stream());
  };
  auto nested_lists = [](int depth) {
    // Form1 and Panel1 are two levels; the lists make up the rest.
    return ExampleForm([depth](FormBuilder& b) {
      b.Property("Items");
      for (int level = 3; level <= depth; ++level) b.BeginList();
      for (int level = 3; level <= depth; ++level) b.EndList();
    });
  };
  for (auto make : {+nested_objects, +nested_lists}) {
    WriteForm(make(256));
    auto r = Run();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    ExpectLeft({"panelx.pas", "panelx.res"});
    Clean();
    WriteForm(make(257));
    ExpectFailure(Run(), "EReadError", "Invalid stream format");
    ExpectLeft({});
  }
}

// Names and values of a form file that the writer puts into the text as
// they stand, and that the reader refuses once the edited text is read back.
// The resource file has been created by then and stays, empty.
TEST_F(FaultTest, FormTextThatNoLongerReads) {
  auto ident = [](std::string value) {
    return [value](FormBuilder& b) { b.Property("Tag").Ident(value); };
  };
  // A list whose items are 255 opening brackets each: the text opens more
  // lists than the reader takes.
  auto brackets = [](FormBuilder& b) {
    b.Property("Items").BeginList().Ident(std::string(255, '(')).EndList();
  };
  struct Case {
    std::string dfm, class_name, message;
  } cases[] = {
      {ExampleForm([](FormBuilder& b) { b.Property("1x").Int(5); }), "EParserError",
       "Identifier expected on line 2"},
      {ExampleForm([](FormBuilder& b) { b.Property("a b").Int(5); }), "EParserError",
       "''='' expected on line 2"},
      {ExampleForm([](FormBuilder& b) { b.Property("Style").BeginSet().Member("a b").EndSet(); }),
       "EParserError", "'','' expected on line 2"},
      {ExampleForm(ident("a'b")), "EParserError", "Invalid string constant on line 2"},
      {ExampleForm(ident(")")), "EParserError", "Invalid property value on line 2"},
      {ExampleForm(ident("{Z}")), "EParserError", "Invalid binary value on line 2"},
      {ExampleForm(brackets), "EParserError", "Nesting too deep on line 3"},
      // Beyond 32 bits, which Delphi 1's integers are.
      {ExampleForm(ident("99999999999")), "EConvertError",
       "'99999999999' is not a valid integer value"},
      {ExampleForm(ident("1E")), "EConvertError", "'1E' is not a valid floating point value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    WriteForm(c.dfm);
    auto r = Run();
    ExpectFailure(r, c.class_name, c.message);
    ExpectLeft({"panelx.res"});
    EXPECT_EQ(ReadFile(dir_.File("panelx.res")), "");
    Clean();
  }
}

// The text of a form without later content is read back by Delphi 1's
// rules, whichever resource file is written; later content brings the later
// rules, by which nil is the empty reference.
TEST_F(FaultTest, IdentifierNilStaysOneInADelphi1Form) {
  auto counted = [](std::string text) { return static_cast<char>(text.size()) + text; };
  const std::string nil_identifier = counted("Tag") + "\x07" + counted("nil");
  struct Case {
    const char* name;
    Strings options;
    bool later_content;
    std::string tag;  // the Tag record in the resource's form stream
  } cases[] = {
      {"16-bit", {}, false, nil_identifier},
      {"32-bit", {"--res32"}, false, nil_identifier},
      {"later content", {}, true, counted("Tag") + "\x0D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteForm(ExampleForm([&c](FormBuilder& b) {
      if (c.later_content) b.Property("Hint").Byte(13);
      b.Property("Tag").Ident("nil");
    }));
    Strings args = c.options;
    args.insert(args.end(), kArgs.begin(), kArgs.end());
    auto r = Run(args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto resource = testing::ReadOneResource(ReadFile(dir_.File("panelx.res")));
    ASSERT_TRUE(resource.has_value());
    EXPECT_NE(resource->data.find(c.tag), std::string::npos);
    Clean();
  }
}

// Unit sources.

TEST_F(FaultTest, UnitSourceEndsAtCtrlZ) {
  const std::string unit = ExampleFile("unit1.pas");
  // Before "end." the text ends too early.
  WriteSource(Replaced(unit, "end.", "\x1A" "end."), dfm_);
  ExpectReported(Run(), "Line \"END.\" not found in unit1.pas.");
  ExpectLeft({});
  // After it, what follows is not part of the unit.
  WriteSource(Replaced(unit, "end.", "end.\r\n\x1A" "garbage"), dfm_);
  auto r = Run();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ReadFile(dir_.File("panelx.pas")),
            ReadFile(testing::FixturesDir() + "/worked-example/panelx.pas"));
}

TEST_F(FaultTest, UnitSourceLineEnds) {
  const std::string unit = ExampleFile("unit1.pas");
  const std::string expected = ReadFile(testing::FixturesDir() + "/worked-example/panelx.pas");
  for (const std::string line_end : {"\r", "\n"}) {
    WriteSource(ReplacedAll(unit, "\r\n", line_end), dfm_);
    auto r = Run();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(ReadFile(dir_.File("panelx.pas")), expected);
    Clean();
  }
}

TEST_F(FaultTest, VeryLongLinesPassWhole) {
  std::string members;
  for (int i = 0; i < 60; ++i) members.append(i ? ", " : "").append("Member" + std::to_string(i));
  const std::string comment = "{" + std::string(100000, 'c') + "}";
  const std::string statement = "  Caption := '" + std::string(70000, 's') + "';";
  WriteSource(Replaced(Replaced(ExampleFile("unit1.pas"), "uses\r\n", comment + "\r\nuses\r\n"),
                       "  Button1.Tag := 0;", statement),
              ExampleForm([](FormBuilder& b) {
                b.Property("Hint").String(std::string(255, 'h')).Property("Options").BeginSet();
                for (int i = 0; i < 60; ++i) b.Member("Member" + std::to_string(i));
                b.EndSet();
              }));
  auto r = Run();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::string unit = ReadFile(dir_.File("panelx.pas"));
  EXPECT_NE(unit.find("\r\n" + comment + "\r\n"), std::string::npos);
  EXPECT_NE(unit.find("\r\n" + statement + "\r\n"), std::string::npos);
  // The set's line of the form text, far over 255 characters, came through
  // the edit whole.
  MemoryStream res(ReadFile(dir_.File("panelx.res"))), text;
  ObjectResourceToText(res, text);
  EXPECT_NE(text.Bytes().find("\r\n  Options = [" + members + "]\r\n"), std::string::npos);
}

// Names from a form file reach the terminal only as text: every control
// character but the line breaks is shown as \xNN.

TEST_F(FaultTest, ControlCharactersInTheAncestorClass) {
  WriteForm(ExampleForm([](FormBuilder&) {}, "Panel1", "TPa\x1B]0;owned\x07nel\t\x01\x7F"));
  auto r = Run();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("\nAncestor: TPa\\x1B]0;owned\\x07nel\\x09\\x01\\x7F\n"), std::string::npos)
      << r.out;
  EXPECT_TRUE(OnlyLineBreaks(r.out));
  EXPECT_EQ(r.err, "");
}

TEST_F(FaultTest, ControlCharactersInTheFormClass) {
  // No class of the unit can bear such a name, and the report names only the
  // key of the class header.
  WriteSource(ExampleFile("unit1.pas"),
              ExampleForm([](FormBuilder&) {}, "Panel1", "TPanel", "TFo\x1B[2Jrm1\x1B"));
  auto r = Run();
  ExpectReported(r, "Line \" = CLASS(TFORM)\" not found in unit1.pas.");
  EXPECT_TRUE(OnlyLineBreaks(r.err));
  ExpectLeft({});
}

}  // namespace
}  // namespace navro
