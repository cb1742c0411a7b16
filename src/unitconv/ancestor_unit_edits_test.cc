// The uses edit of a unit converted over its ancestor's component unit, and
// the inherited calls the moved handlers lose.
#include "unitconv/ancestor_unit_edits.h"

#include <gtest/gtest.h>

#include "testing/test_util.h"

namespace navro {
namespace {

using testing::ScopedTempDir;
using testing::WriteFile;

// Builds the smallest unit the plan can read: one class with the given parent in the interface,
// and the uses clause that links it to the next unit up.
std::string FormUnit(const std::string& unit, const std::string& cls, const std::string& parent,
                     const std::string& uses) {
  return "unit " + unit + ";\ninterface\nuses " + uses + ";\ntype\n  " + cls + " = class(" +
         parent + ")\n  end;\nimplementation\n{$R *.dfm}\nend.\n";
}

TEST(AncestorUnitEditsTest, PlanFindsTheAncestorsFormUnitAndThoseAboveIt) {
  ScopedTempDir dir;
  std::string folder = dir.path() + "/";
  WriteFile(folder + "ufrmBase.pas", FormUnit("ufrmBase", "TfrmBase", "TForm", "Forms"));
  // The upper-case file name here and the .pp extension below check that an entry is matched to
  // its file in spite of letter case and with either extension.
  WriteFile(folder + "UFRMINPUT.PAS",
            FormUnit("ufrmInput", "TfrmInput", "TfrmBase", "Forms, ufrmBase"));
  WriteFile(folder + "ufrmInputDB.pp",
            FormUnit("ufrmInputDB", "TfrmInputDB", "TfrmInput", "Forms, ufrmInput"));
  LineList source;
  // The source unit itself is never written to the folder, because the plan takes its clause and
  // classes as arguments and reads only the ancestors' files.
  source.SetText(FormUnit("ufrmAmbar", "TfrmAmbar", "TfrmInputDB",
                          "Forms, ufrmBase, Missing, ufrmInput, ufrmInputDB"));
  UsesClause clause = InterfaceUses(source);
  std::vector<DeclaredClass> classes = InterfaceClasses(source);

  // Three component levels mirror the three forms above.
  AncestorUsesPlan plan = PlanAncestorUses(clause, classes, "TfrmAmbar", folder, 3);
  EXPECT_EQ(plan.replaced, 4);
  // The climb goes from TfrmInputDB to TfrmInput and then TfrmBase, which is all that 3 levels
  // allow. Entry 3 declares the first of these and entry 1 the second; the result follows clause
  // order, not the order of the climb. Forms and Missing have no file in the folder and drop out.
  EXPECT_EQ(plan.ancestor_form_units, (std::vector<int>{1, 3}));
  // One level mirrors only the form directly above.
  plan = PlanAncestorUses(clause, classes, "TfrmAmbar", folder, 1);
  EXPECT_EQ(plan.replaced, 4);
  EXPECT_TRUE(plan.ancestor_form_units.empty());
  // The ancestor's unit is not beside the source: nothing to replace.
  plan = PlanAncestorUses(clause, classes, "TfrmAmbar", folder + "none/", 3);
  EXPECT_EQ(plan.replaced, -1);
}

TEST(AncestorUnitEditsTest, RemoveInheritedCallsTakesOnlyStatementsThatStandAlone) {
  // Erasing takes the call and its ";" but no blanks around them, which is why three blanks stay
  // before the comment and two between the assignments. In the last row both calls leave blank
  // lines, and the second is reached because a statement may also start after "try".
  struct Row {
    const char* name;
    const char* body;
    const char* left;
    int removed;
  } rows[] = {
      {"own line", "  inherited;\n  Tag := 1;\n", "  Tag := 1;\n", 1},
      {"letter case and comment", "  INHERITED; // base\n  Tag := 1;\n",
       "   // base\n  Tag := 1;\n", 1},
      {"last, without semicolon", "  Tag := 1;\n  inherited\n", "  Tag := 1;\n", 1},
      {"among others", "  Tag := 1; inherited; Tag := 2;\n", "  Tag := 1;  Tag := 2;\n", 1},
      {"conditional stays", "  if Tag = 0 then inherited;\n", "  if Tag = 0 then inherited;\n", 0},
      {"named call stays", "  inherited FormCreate(Sender);\n", "  inherited FormCreate(Sender);\n",
       0},
      {"in a comment stays", "  { inherited; }\n", "  { inherited; }\n", 0},
      {"twice", "  inherited;\n  try\n    inherited;\n  finally\n  end;\n",
       "  try\n  finally\n  end;\n", 2},
  };
  for (const Row& row : rows) {
    LineList body;
    body.SetText(std::string("begin\n") + row.body);
    EXPECT_EQ(RemoveInheritedCalls(body, 1), row.removed) << row.name;
    EXPECT_EQ(testing::ReplacedAll(body.Text(), "\r\n", "\n"), std::string("begin\n") + row.left)
        << row.name;
  }
}

TEST(AncestorUnitEditsTest, ReviewTexts) {
  EXPECT_EQ(AddedUnitReview("basecomp"),
            "basecomp added; the ancestor form's unit may still be named here");
  EXPECT_EQ(AncestorFormUnitReview("ufrmBase"),
            "ufrmBase is the form unit of an ancestor; name its component unit instead");
  EXPECT_EQ(RemovedInheritedReview("FormCreate", false),
            "inherited call in FormCreate removed: the ancestor's constructor runs its own, "
            "before this level's resource is read");
  EXPECT_EQ(RemovedInheritedReview("FormDestroy", true),
            "inherited call in FormDestroy removed: the ancestor's destructor runs its own, "
            "after this level's resource is read");
}

}  // namespace
}  // namespace navro
