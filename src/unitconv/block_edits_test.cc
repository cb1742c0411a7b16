/*
 * Runs the two block edits on small units given as lists of lines and compares the whole unit, and
 * for moves the collected body too, with the expected lines. The editor works on the caller's list
 * in place, so the tests read the result from the list they passed in. Many cases turn on one
 * rule: only an unindented "end;" with nothing after it, in any letter case, closes a block.
 */
#include "unitconv/block_edits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/exceptions.h"

namespace navro {
namespace {

using Texts = std::vector<std::string>;

LineList MakeLines(const Texts& texts) {
  LineList lines;
  for (const std::string& text : texts) lines.Add(text);
  return lines;
}

Texts TextsOf(const LineList& lines) {
  Texts texts;
  for (int i = 0; i < lines.Count(); ++i) texts.emplace_back(lines.Get(i));
  return texts;
}

TEST(BlockEditsTest, DeleteThroughEndRemovesOneImplementation) {
  struct Case {
    const char* name;
    Texts before;
    int index;
    Texts after;
  } cases[] = {
      {"nested indented blocks end at the unindented end;",
       {"x", "procedure A;", "begin", "  if B then", "  begin", "    C;", "  end;", "end;", "",
        "procedure D;"},
       1,
       {"x", "procedure D;"}},
      {"a heading right after end; stays",
       {"procedure A;", "begin", "end;", "procedure D;", "begin"},
       0,
       {"procedure D;", "begin"}},
      {"a line of blanks and tabs after end; goes",
       {"procedure A;", "begin", "END;", " \t ", ""},
       0,
       {""}},
      {"end; followed by a blank does not close",
       {"procedure A;", "begin", "end; ", "  X;", "End;", "", "end."},
       0,
       {"end."}},
      {"end; as the last line", {"end.", "procedure A;", "begin", "end;"}, 1, {"end."}},
  };
  JobFields job;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineList lines = MakeLines(c.before);
    UnitEditor editor(lines, job);
    // Each deletion pulls the next line up to the same index. In the first case the seven lines
    // from "procedure A;" through "end;" go, then the blank one, and "procedure D;" lands at index
    // 1. In the third case the last empty line stays, since at most one separator is removed.
    DeleteThroughEnd(editor, c.index);
    EXPECT_EQ(TextsOf(lines), c.after);
  }
}

TEST(BlockEditsTest, DeleteThroughEndWithoutEndIsAListError) {
  JobFields job;
  // The only "end;" is indented and does not count, so the search deletes its way to the end of
  // the list and fails there.
  LineList lines = MakeLines({"procedure A;", "begin", "  end;"});
  UnitEditor editor(lines, job);
  EXPECT_THROW(DeleteThroughEnd(editor, 0), EListError);
}

Texts Joined(Texts a, const Texts& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The constructor body as collected before the handler is moved, and the
// same with declarations in front of its "begin".
Texts CtorStart(const Texts& declarations = {}) {
  Texts texts = {"", "constructor TPanel1.Create(AOwner: TComponent);"};
  texts.insert(texts.end(), declarations.begin(), declarations.end());
  texts.push_back("begin");
  texts.push_back("  inherited Create(AOwner);");
  return texts;
}

TEST(BlockEditsTest, MoveMethodBodyMovesTheStatementsAndDeclarations) {
  const std::string kHeading = "procedure TForm1.FormCreate(Sender: TObject);";
  struct Case {
    const char* name;
    Texts before;
    Texts after;
    Texts body;
  } cases[] = {
      {"plain statements",
       {"type", kHeading, "begin", "  A := 1;", "  B;", "end;", "", "end."},
       {"type", "end."},
       Joined(CtorStart(), {"  A := 1;", "  B;"})},
      {"nested blocks move whole",
       {kHeading, "begin", "  if A then", "  begin", "    B;", "  end;", "end;", "",
        "procedure X;"},
       {"procedure X;"},
       Joined(CtorStart(), {"  if A then", "  begin", "    B;", "  end;"})},
      {"an empty handler leaves the body alone",
       {kHeading, "begin", "end;", "", "end."},
       {"end."},
       CtorStart()},
      {"a heading in other letter case is found",
       {"procedure TFORM1.FORMCREATE(SENDER: TOBJECT);", "BEGIN", "  A;", "END;", ""},
       {},
       Joined(CtorStart(), {"  A;"})},
      {"a local var section goes in front of the body's begin",
       {kHeading, "var", "  I: Integer;", "begin", "  I := 0;", "end;", "", "end."},
       {"end."},
       Joined(CtorStart({"var", "  I: Integer;"}), {"  I := 0;"})},
      {"a nested routine is a declaration too",
       {kHeading, "const", "  N = 2;", "  procedure Helper;", "  begin", "    Beep;", "  end;",
        "BEGIN", "  Helper;", "end;", "procedure X;"},
       {"procedure X;"},
       Joined(CtorStart(
                  {"const", "  N = 2;", "  procedure Helper;", "  begin", "    Beep;", "  end;"}),
              {"  Helper;"})},
      {"no begin before end;: the line after the heading is skipped",
       {kHeading, "  asm", "  A;", "end;", ""},
       {},
       Joined(CtorStart(), {"  A;"})},
  };
  JobFields job;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineList lines = MakeLines(c.before);
    UnitEditor editor(lines, job);
    // Each case needs a fresh body, or the statements moved by the case before would still be in
    // it.
    LineList body = MakeLines(CtorStart());
    // The key leaves out the class name, as a line only has to contain it. In the var case the
    // heading is at 0 and its "begin" at 3, so 3 - 0 - 1 = 2 declaration lines move; they go in at
    // body indices 2 and 3, in their old order, and push the body's "begin" to 4.
    MoveMethodBody(editor, "FormCreate(Sender: TObject)", body);
    EXPECT_EQ(TextsOf(lines), c.after);
    EXPECT_EQ(TextsOf(body), c.body);
  }
}

TEST(BlockEditsTest, MoveMethodBodySearchesFromTheSectionStart) {
  JobFields job;
  LineList lines =
      MakeLines({"    procedure FormDestroy(Sender: TObject);", "type",
                 "procedure TForm1.FormDestroy(Sender: TObject);", "begin", "  A;", "end;", ""});
  UnitEditor editor(lines, job);
  editor.set_section_start(1);
  LineList body;
  MoveMethodBody(editor, "FormDestroy(Sender: TObject)", body);
  EXPECT_EQ(TextsOf(body), Texts{"  A;"});
  EXPECT_EQ(TextsOf(lines), (Texts{"    procedure FormDestroy(Sender: TObject);", "type"}));
}

TEST(BlockEditsTest, MoveMethodBodyWithoutEndIsAListError) {
  JobFields job;
  // In the second text no "begin" is found, so "var" is passed over as the line after the heading
  // and "  I: Integer;" is taken for a statement; then the lines run out.
  for (const Texts& before :
       {Texts{"procedure TForm1.FormCreate(Sender: TObject);", "begin", "  A;"},
        Texts{"procedure TForm1.FormCreate(Sender: TObject);", "var", "  I: Integer;"}}) {
    LineList lines = MakeLines(before);
    UnitEditor editor(lines, job);
    LineList body;
    EXPECT_THROW(MoveMethodBody(editor, "FormCreate(Sender: TObject)", body), EListError);
  }
}

}  // namespace
}  // namespace navro
