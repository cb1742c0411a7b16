/*
 * Tests the line list against expected lines and texts written out by hand or found by a plain
 * byte-by-byte reading. Most tests fill a list, edit it and compare all its lines at the end. How
 * a list is filled matters: Add gives each non-empty line a block of its own, while SetText and
 * AdoptText make the lines slices of one loaded text. Tests about ownership mix both kinds and
 * then drop or reload a list, so that a line freed or overwritten too early would show.
 */
#include "common/line_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/exceptions.h"
#include "testing/test_util.h"

namespace navro {
namespace {

// Goes through Add, so the list has no loaded text and none of its lines is a slice; tests that
// need slices call SetText or AdoptText instead.
LineList Make(const std::vector<std::string>& lines) {
  LineList list;
  for (const auto& l : lines) list.Add(l);
  return list;
}

// Copies the lines into strings, so the result stays usable after the list is edited or destroyed.
std::vector<std::string> Lines(const LineList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.emplace_back(list.Get(i));
  return out;
}

using V = std::vector<std::string>;

// In "mixed", CR LF ends "a", the lone CR ends an empty line, one LF ends "b", the next ends
// another empty line, and "c" has no break. The Ctrl-Z literals are split because a hex escape
// would take the following "c" or "a" as a further digit.
TEST(LineListTest, LoadEndsLinesAtCrLfCrOrLfAndStopsAtCtrlZ) {
  struct Case {
    const char* name;
    std::string text;
    V expected;
  } cases[] = {
      {"empty", "", {}},
      {"crlf", "a\r\nb\r\n", {"a", "b"}},
      {"lone cr", "a\rb\r", {"a", "b"}},
      {"lone lf", "a\nb", {"a", "b"}},
      {"mixed", "a\r\n\rb\n\nc", {"a", "", "b", "", "c"}},
      {"lf cr is two breaks", "a\n\rb", {"a", "", "b"}},
      {"ctrl-z ends", "a\r\nb\x1a" "c\r\nd\r\n", {"a", "b"}},
      {"ctrl-z first", "\x1a" "abc", {}},
      {"blank lines kept", "\r\n\r\n", {"", ""}},
  };
  for (const Case& c : cases) {
    LineList list;
    list.SetText(c.text);
    EXPECT_EQ(Lines(list), c.expected) << c.name;
  }
}

// The load reads sixteen bytes at a time: breaks of every kind, at every
// place of a block and across blocks, against a plain reading.
TEST(LineListTest, LoadFindsEveryBreakWhereverItFalls) {
  // The fixed seed gives the same texts on each run, so the round number printed on failure is
  // enough to find the text again.
  std::mt19937 random(12345);
  // Four of the seven entries are breaks, which makes CR LF pairs and runs of breaks common. The
  // array has no closing zero, so sizeof counts just these seven.
  const char kAlphabet[] = {'a', 'b', '\r', '\n', '\r', '\n', ' '};
  for (int round = 0; round < 200; ++round) {
    // Lengths run from 0 to 299: empty texts, texts shorter than one block, and tails left over
    // after the last full block.
    std::string text(random() % 300, ' ');
    for (char& c : text) c = kAlphabet[random() % sizeof kAlphabet];
    V expected;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\r' && text[i] != '\n') {
        line += text[i];
        continue;
      }
      expected.push_back(line);
      line.clear();
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    // A last line counts without a break only when it has bytes; a text ending in a break gives no
    // extra empty line.
    if (!line.empty()) expected.push_back(line);
    LineList list;
    list.SetText(text);
    ASSERT_EQ(Lines(list), expected) << round;
  }
}

TEST(LineListTest, KeepsLongLinesWholeThroughSaveAndLoad) {
  testing::ScopedTempDir dir;
  // Longer than the 65536-byte block of SaveToStream, so "short" and its line end are flushed
  // first, the long line is written directly, and its own line end starts the next block.
  std::string long_line(100000, 'x');
  LineList list = Make({"short", long_line, ""});
  list.SaveToFile(dir.File("t.txt"));
  std::string expected = "short\r\n";
  expected.append(long_line).append("\r\n\r\n");
  EXPECT_EQ(testing::ReadFile(dir.File("t.txt")), expected);
  LineList back;
  back.LoadFromFile(dir.File("t.txt"));
  EXPECT_EQ(Lines(back), Lines(list));
}

// A list saved with the line end its text was loaded with gives that text
// back; a long line goes out the same way.
TEST(LineListTest, SavesWithTheLineEndOfTheLoadedText) {
  struct Case {
    const char* text;
    const char* line_end;
  } cases[] = {
      {"a\nb\r\n", "\n"}, {"a\r\nb\n", "\r\n"}, {"a\rb\n", "\r"}, {"", "\r\n"}, {"a", "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LineList list;
    list.SetText(c.text);
    EXPECT_EQ(list.LoadedLineEnd(), c.line_end);
  }
  testing::ScopedTempDir dir;
  std::string long_line(100000, 'x');
  LineList list;
  // Each line here ends in LF, the last, empty one included. Saving puts one line end after every
  // line, so a text with mixed ends or an unended last line would not come back byte for byte.
  list.SetText("short\n" + long_line + "\n\n");
  list.SaveToFile(dir.File("t.txt"), list.LoadedLineEnd());
  EXPECT_EQ(testing::ReadFile(dir.File("t.txt")), "short\n" + long_line + "\n\n");
}

TEST(LineListTest, InsertAndDeleteAtTheEndsAndInTheMiddle) {
  LineList list = Make({"b", "c"});
  list.Insert(0, "a");
  // Index 3 equals Count() here, which Insert allows as appending; the next insertion at 3 then
  // pushes "e" down to 4.
  list.Insert(3, "e");
  list.Insert(3, "d");
  EXPECT_EQ(Lines(list), (V{"a", "b", "c", "d", "e"}));
  list.Delete(4);
  list.Delete(0);
  list.Delete(1);
  EXPECT_EQ(Lines(list), (V{"b", "d"}));
  list.Put(1, "D");
  EXPECT_EQ(list.Get(1), "D");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(LineListTest, ManyEditsAtOneIndexKeepOrder) {
  LineList list;
  for (int i = 0; i < 1000; ++i) list.Add(std::to_string(i));
  // Lines "250" to "749" go: each deletion brings the next line to index 250, and after the first
  // one the gap only widens.
  for (int i = 0; i < 500; ++i) list.Delete(250);
  EXPECT_EQ(list.Count(), 500);
  EXPECT_EQ(list.Get(249), "249");
  EXPECT_EQ(list.Get(250), "750");
  // Each insertion pushes the earlier ones down, so they end up as x2, x1, x0 at 10 to 12 and the
  // old line "10" stands at 13.
  for (int i = 0; i < 3; ++i) list.Insert(10, std::string(1, 'x').append(std::to_string(i)));
  EXPECT_EQ(list.Get(10), "x2");
  EXPECT_EQ(list.Get(12), "x0");
  EXPECT_EQ(list.Get(13), "10");
  EXPECT_EQ(list.Get(list.Count() - 1), "999");
}

// A fresh load leaves an empty gap. Delete opens it by one slot, while Insert must first grow the
// array, so the two take different paths.
TEST(LineListTest, EditsRightAfterLoadingKeepTheOtherLines) {
  LineList list;
  list.SetText("a\nb\nc\nd\n");
  list.Delete(1);
  EXPECT_EQ(Lines(list), (V{"a", "c", "d"}));
  list.SetText("a\nb\nc\n");
  list.Insert(1, "x");
  EXPECT_EQ(Lines(list), (V{"a", "x", "b", "c"}));
}

// Loaded lines are slices of the loaded text; lines put or inserted are the
// list's own copies. Edits must never let one kind disturb the other.
TEST(LineListTest, LinesPutOrInsertedFromTheListItselfAreCopies) {
  LineList list;
  list.SetText("alpha\r\nbeta\r\ngamma\r\n");
  // This view and the next lie inside the loaded text, so Put keeps them as shorter slices, "lpha"
  // and then "pha", without a new block.
  list.Put(0, list.Get(0).substr(1));  // a loaded line, from itself
  list.Put(0, list.Get(0).substr(1));  // an own line, from itself
  list.Insert(1, list.Get(2));         // a view into the list
  list.Put(2, std::string(100, 'b'));
  list.Put(2, list.Get(3));
  EXPECT_EQ(Lines(list), (V{"pha", "gamma", "gamma", "gamma"}));
  // The view points at the text, not at the array slot, so neither the growth of the array nor the
  // deletion of "pha" at index 100 may disturb it.
  std::string_view kept = list.Get(3);
  for (int i = 0; i < 100; ++i) list.Insert(0, std::to_string(i));  // the vector grows
  list.Delete(100);
  EXPECT_EQ(kept, "gamma");
  list.Put(0, "");
  EXPECT_EQ(list.Get(0), "");
  // SetText has to copy its argument before clearing, since clearing drops the loaded text that
  // this view points into.
  list.SetText(list.Get(102));  // reload from a view into the old text
  EXPECT_EQ(Lines(list), (V{"gamma"}));
}

// Lines moved between two lists that share the loaded text stay slices of
// it; they must outlive the list they were loaded into.
TEST(LineListTest, ListsSharingTheLoadedTextKeepTheirLinesPastTheOther) {
  auto source = std::make_unique<LineList>();
  source->SetText("one\ntwo\nthree\n");
  LineList body;
  body.Add("own");
  // Must come before any line is added for good: it empties the list, and "own" is freed here.
  body.ShareLoadedText(*source);
  EXPECT_EQ(body.Count(), 0);
  body.Add(source->Get(1));
  body.Add(source->Get(2).substr(1, 3));
  body.Add("new");
  source->Delete(1);
  source->Insert(0, body.Get(0));
  // "new" is a block owned by body, outside the shared text, so source must make its own copy;
  // otherwise both lists would free the same block.
  source->Put(2, body.Get(2));
  EXPECT_EQ(Lines(*source), (V{"two", "one", "new"}));
  source.reset();
  EXPECT_EQ(Lines(body), (V{"two", "hre", "new"}));
}

TEST(LineListTest, CopiesAndMovesAreIndependentLists) {
  LineList list;
  list.SetText("a\nb\nc\n");
  list.Put(1, "own");
  list.Delete(0);
  // "own" gets a second block in the copy, while "c" stays a slice of the text both lists now
  // share.
  LineList copy(list);
  copy.Put(0, "changed");
  copy.Add("d");
  list.Put(1, "C");
  EXPECT_EQ(Lines(list), (V{"own", "C"}));
  EXPECT_EQ(Lines(copy), (V{"changed", "c", "d"}));
  copy = list;
  EXPECT_EQ(Lines(copy), (V{"own", "C"}));
  LineList moved(std::move(copy));
  list.Clear();
  EXPECT_EQ(Lines(moved), (V{"own", "C"}));
  LineList assigned;
  assigned.Add("x");
  assigned = std::move(moved);
  EXPECT_EQ(Lines(assigned), (V{"own", "C"}));
}

// TakeText gives what Text() gives, however the lines were edited: deleted,
// moved up or down, replaced by their own or by loaded text, inserted, and
// when the edited text is longer than the loaded one.
TEST(LineListTest, TakeTextIsTheTextAfterAnyEdits) {
  const std::string loaded =
      "object F\r\n  P = 1\r\n  object A\r\n    L = 2\r\n  end\r\n"
      "  object B\r\n  end\r\nend\r\n";
  struct Case {
    const char* name;
    void (*edit)(LineList&);
  } cases[] = {
      {"none", [](LineList&) {}},
      {"form lines and a line of the root deleted, end line moved last",
       [](LineList& l) {
         l.Delete(0);
         l.Delete(0);
         l.Put(0, "  object A: TA1");
         l.Delete(1);
         l.Delete(l.Count() - 1);
         l.Move(1, l.Count() - 1);
       }},
      {"a line moved to the front", [](LineList& l) { l.Move(6, 0); }},
      {"loaded lines put over others",
       [](LineList& l) {
         l.Put(0, l.Get(7));
         // "  P = 1" now stands at indices 1 and 7. In a text built from byte 0, the second goes
         // to byte 63 but is read from byte 10, which earlier lines overwrite, so it needs the
         // copy set aside.
         l.Put(7, l.Get(1));
       }},
      {"lines joined by lone line feeds in the loaded text",
       [](LineList& l) {
         // Dropping "a" leaves five lines that need 15 bytes with CR LF, one more than the 14
         // loaded. "c" and "f" have no CR LF after them and cannot be part of a run left in place.
         l.AdoptText("a\nb\r\nc\rd\r\ne\r\nf");
         l.Delete(0);
       }},
      {"grown past the loaded text",
       [](LineList& l) {
         // The result needs 171 bytes against 73 loaded; when the buffer lacks that room, TakeText
         // falls back to building a new string.
         l.Put(1, std::string(100, 'x'));
         l.Insert(3, "new");
       }},
      {"all deleted", [](LineList& l) { l.Clear(); }},
  };
  for (const Case& c : cases) {
    for (bool may_start_later : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (may_start_later ? ", may start later" : ""));
      LineList list;
      list.AdoptText(loaded);
      c.edit(list);
      // Taken first, because TakeText leaves the list empty.
      std::string expected = list.Text();
      size_t start = 0;
      std::string text = list.TakeText(may_start_later ? &start : nullptr);
      EXPECT_EQ(text.substr(start), expected);
      EXPECT_EQ(list.Count(), 0);
    }
  }
  // A copy sharing the text keeps its lines.
  LineList list;
  list.AdoptText(loaded);
  list.Delete(0);
  // The copy holds the loaded text too, so TakeText must not rewrite it in place; doing so would
  // change the lines of the copy.
  LineList copy = list;
  std::string expected = list.Text();
  EXPECT_EQ(list.TakeText(), expected);
  EXPECT_EQ(copy.Text(), expected);
}

TEST(LineListTest, LinesInLentMemoryOutgrowItIntoTheirOwn) {
  for (size_t room_size : {size_t{0}, size_t{64}, size_t{4096}}) {
    SCOPED_TRACE(room_size);
    // Declared before the list, and so destroyed after it, because the list's line array may lie
    // in these bytes. With 16-byte views, 64 bytes hold the three loaded lines but not the first
    // growth to 19 slots.
    std::string room(room_size, 'r');
    LineList list;
    list.AdoptText("a\r\nb\r\nc\r\n", &room);
    for (int i = 0; i < 300; ++i) list.Insert(1, "x" + std::to_string(i));
    list.Delete(0);
    EXPECT_EQ(list.Count(), 302);
    EXPECT_EQ(list.Get(0), "x299");
    EXPECT_EQ(list.Get(301), "c");
    LineList copy = list;
    list.Clear();
    EXPECT_EQ(copy.Get(300), "b");
  }
}

TEST(LineListTest, FindComparesWholeLinesIgnoringAsciiCase) {
  LineList list = Make({"  end;", "  END", "  end", "\xe9"});
  // Index 1 is "  END", the first match; "  end;" before it differs by its semicolon, as the whole
  // line must match.
  EXPECT_EQ(list.Find("  end"), 1);
  EXPECT_EQ(list.Find("  End;"), 0);
  EXPECT_EQ(list.Find("end"), -1);
  EXPECT_EQ(list.Find("\xc9"), -1);  // only a to z fold
  EXPECT_EQ(list.Find(""), -1);
}

TEST(LineListTest, MoveTakesTheLineOutAndInsertsItAfterTheRemoval) {
  struct Case {
    int from, to;
    V expected;
  } cases[] = {
      {0, 3, {"b", "c", "d", "a"}},
      {3, 0, {"d", "a", "b", "c"}},
      {1, 2, {"a", "c", "b", "d"}},
      {2, 2, {"a", "b", "c", "d"}},
  };
  for (const Case& c : cases) {
    LineList list = Make({"a", "b", "c", "d"});
    list.Move(c.from, c.to);
    EXPECT_EQ(Lines(list), c.expected) << c.from << "->" << c.to;
    // Repeated on a loaded list, which starts without spare slots; Move needs none, as taking the
    // line out frees the slot it is put back into.
    LineList loaded;
    loaded.SetText("a\nb\nc\nd");
    loaded.Move(c.from, c.to);
    EXPECT_EQ(Lines(loaded), c.expected) << "loaded " << c.from << "->" << c.to;
  }
}

TEST(LineListTest, EveryIndexOutsideTheListIsAListError) {
  LineList list = Make({"a", "b"});
  auto expect_error = [](auto&& op) {
    try {
      op();
      ADD_FAILURE() << "no error";
    } catch (const EListError& e) {
      EXPECT_STREQ(e.what(), "List index out of bounds");
    }
  };
  expect_error([&] { list.Get(2); });
  expect_error([&] { list.Get(-1); });
  expect_error([&] { list.Put(2, "x"); });
  expect_error([&] { list.Delete(2); });
  expect_error([&] { list.Delete(-1); });
  // Insert accepts one index more than the others, Count() itself, so the first one refused here
  // is 3.
  expect_error([&] { list.Insert(3, "x"); });
  expect_error([&] { list.Insert(-1, "x"); });
  expect_error([&] { list.Move(-1, 0); });
  expect_error([&] { list.Move(0, 2); });
  // The refused moves must not have taken a line out: Move checks both indices before it touches
  // the list.
  EXPECT_EQ(Lines(list), (V{"a", "b"}));
  LineList empty;
  expect_error([&] { empty.Get(0); });
}

TEST(LineListTest, FileErrorsAreThoseOfTheFileStream) {
  testing::ScopedTempDir dir;
  LineList list;
  EXPECT_THROW(list.LoadFromFile(dir.File("missing")), EFOpenError);
  EXPECT_THROW(list.SaveToFile(dir.File("no/dir/x")), EFCreateError);
  // Without a line, SaveToStream would write nothing and the size limit could not make a write
  // fail.
  list.Add("x");
  testing::ScopedFileSizeLimit full_disk(0);
  EXPECT_THROW(list.SaveToFile(dir.File("full")), EWriteError);
}

}  // namespace
}  // namespace navro
