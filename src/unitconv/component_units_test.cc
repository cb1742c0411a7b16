// Component units read by the units built on them: their classes, the one
// that loads a resource, the interface uses clause and the chain of units.
#include "unitconv/component_units.h"

#include <gtest/gtest.h>

#include "testing/test_util.h"

namespace navro {
namespace {

using testing::ScopedTempDir;
using testing::WriteFile;

LineList Lines(const std::string& text) {
  LineList lines;
  lines.SetText(text);
  return lines;
}

// A component unit as a whole-form run writes it, its class derived from
// `parent`, using `uses`.
std::string ComponentUnit(const std::string& unit, const std::string& cls,
                          const std::string& parent, const std::string& uses) {
  // `uses` is pasted in as it stands, so it must be a comma-separated list without the closing
  // semicolon. The text meets both conditions of ResourceLoadingClasses: the interface declares
  // `cls` with a body, and a constructor headed with `cls` names ReadComponentRes.
  return "unit " + unit + ";\n\ninterface\n\nuses\n  " + uses + ";\n\ntype\n  " + cls +
         " = class(" + parent + ")\n  public\n    constructor Create(AOwner: TComponent); " +
         "override;\n  end;\n\nimplementation\n\n{$R *.RES}\n\nconstructor " + cls +
         ".Create(AOwner: TComponent);\nbegin\n  inherited Create(AOwner);\n  " +
         "ReadComponentRes('" + cls + "',self);\nend;\n\nend.\n";
}

// The body of TLoads.Create exercises the block counting. Nested raises the count of nested
// routines to 1 and its "end" takes it back to 0; the "end" of the record closes only the record;
// the inner begin/end leaves the constructor's own block open. The call is therefore still seen as
// inside the constructor, in lower case too.
TEST(ComponentUnitsTest, InterfaceClassesAndTheOneThatLoadsAResource) {
  LineList unit = Lines(
      "unit U;\ninterface\nuses Classes;\ntype\n"
      "  TFwd = class;\n"
      "  TRef = class of TFwd;\n"
      "  TPlain = class\n  end;\n"
      "  TLoads = class(ExtCtrls.TPanel, IFoo)\n    constructor Create(AOwner: TComponent);\n"
      "  end;\n"
      "  TOther = packed class(TPanel)\n    constructor Create(AOwner: TComponent);\n  end;\n"
      "  TFwd = class(TComponent)\n  end;\n"
      "implementation\n"
      "constructor TLoads.Create(AOwner: TComponent);\n"
      "  procedure Nested;\n  begin\n    Tag := 1;\n  end;\n"
      "var\n  R: record A: Integer; end;\n"
      "begin\n  inherited Create(AOwner);\n  if True then begin Nested; end;\n"
      "  readcomponentres('TLOADS', Self);\nend;\n"
      "constructor TOther.Create(AOwner: TComponent);\nbegin\n"
      "  { ReadComponentRes } inherited Create(AOwner);\nend;\n"
      "procedure Later;\nbegin\n  ReadComponentRes('x', nil);\nend;\n"
      "end.\n");
  std::vector<DeclaredClass> classes = InterfaceClasses(unit);
  // TFwd is counted once, for its full declaration, and so comes last: the forward "class;" and
  // the "class of" reference have no body.
  ASSERT_EQ(classes.size(), 4u);
  EXPECT_EQ(classes[0].name, "TPlain");
  EXPECT_EQ(classes[0].parent, "TObject");
  EXPECT_EQ(classes[1].name, "TLoads");
  EXPECT_EQ(classes[1].parent, "TPanel");
  EXPECT_EQ(classes[2].name, "TOther");
  EXPECT_EQ(classes[3].name, "TFwd");
  std::vector<DeclaredClass> loading = ResourceLoadingClasses(unit);
  // TOther drops out because its only mention is in a comment, which yields no token, and the scan
  // stops at the constructor's last "end", before it could reach the call in Later.
  ASSERT_EQ(loading.size(), 1u);
  EXPECT_EQ(loading[0].name, "TLoads");
}

TEST(ComponentUnitsTest, InterfaceUsesEntriesWithTheirPlaces) {
  LineList unit = Lines(
      "unit U;\ninterface\nuses\n  Windows, {Skip,} Vcl.Forms,\n  Base in 'base.pas'; // x\n"
      "implementation\nuses Later;\nend.\n");
  UsesClause clause = InterfaceUses(unit);
  ASSERT_TRUE(clause.found());
  EXPECT_EQ(clause.keyword.line, 2);
  EXPECT_EQ(clause.end.line, 4);
  // Column 20 is where the semicolon stands and also where the last entry ends.
  EXPECT_EQ(clause.end.column, 20u);
  ASSERT_EQ(clause.entries.size(), 3u);
  EXPECT_EQ(clause.entries[1].name, "Vcl.Forms");
  // The comment takes up columns 11 to 17, and its comma splits no entry. Vcl.Forms starts at 19
  // and is 9 characters long, so its end, 28, is one past the last character.
  EXPECT_EQ(clause.entries[1].span.begin.column, 19u);
  EXPECT_EQ(clause.entries[1].span.end.column, 28u);
  EXPECT_EQ(clause.entries[2].name, "Base");
  EXPECT_EQ(clause.entries[2].span.end.column, 20u);  // with its file
  EXPECT_FALSE(InterfaceUses(Lines("unit U;\ninterface\ntype\nimplementation\nend.\n")).found());
}

TEST(ComponentUnitsTest, FindUnitFileTakesOtherLetterCaseOnlyWhenOneFileFits) {
  ScopedTempDir dir;
  std::string folder = dir.path() + "/";
  WriteFile(folder + "OKCANCL1.PAS", "");
  WriteFile(folder + "lazunit.pp", "");
  // These two names differ in letter case only, so the test needs a file system that keeps them
  // apart as two files.
  WriteFile(folder + "twice.PAS", "");
  WriteFile(folder + "TWICE.pas", "");
  EXPECT_EQ(FindUnitFile(folder, "okcancl1"), folder + "OKCANCL1.PAS");
  EXPECT_EQ(FindUnitFile(folder, "LazUnit"), folder + "lazunit.pp");
  // An exact spelling wins even though a second file fits in another letter case; "Twice" matches
  // neither exactly and is left undecided between the two.
  EXPECT_EQ(FindUnitFile(folder, "TWICE"), folder + "TWICE.pas");
  EXPECT_EQ(FindUnitFile(folder, "Twice"), "");
  EXPECT_EQ(FindUnitFile(folder, "Missing"), "");
  EXPECT_EQ(FolderOf("a/b/c.pas"), "a/b/");
  EXPECT_EQ(FolderOf("c.pas"), "");
}

TEST(ComponentUnitsTest, ReadComponentChainGoesUpThroughTheUnitsBesideIt) {
  ScopedTempDir dir;
  std::string folder = dir.path() + "/";
  WriteFile(folder + "BaseComp.pas",
            ComponentUnit("BaseComp", "TBasePanel", "TPanel", "Classes, ExtCtrls"));
  WriteFile(folder + "midcomp.PAS",
            ComponentUnit("MidComp", "TMidPanel", "TBasePanel", "Classes, BaseComp"));
  WriteFile(folder + "LastComp.pas",
            ComponentUnit("LastComp", "TLastPanel", "TMidPanel", "Classes, Other, MidComp"));
  WriteFile(folder + "Other.pas", "unit Other;\ninterface\nimplementation\nend.\n");
  auto chain = ReadComponentChain(folder + "LastComp.pas");
  // From LastComp, Classes has no file in the folder and Other declares no class, so the search
  // moves on to MidComp. The chain ends at BaseComp because neither Classes nor ExtCtrls stands
  // there to declare TPanel.
  ASSERT_TRUE(chain.has_value());
  ASSERT_EQ(chain->size(), 3u);
  EXPECT_EQ((*chain)[0].component.name, "TLastPanel");
  // The level holds the file's name as spelt on disk, not as the uses clause spells it.
  EXPECT_EQ((*chain)[1].unit_file, folder + "midcomp.PAS");
  EXPECT_EQ((*chain)[2].component.name, "TBasePanel");
  EXPECT_EQ((*chain)[2].component.parent, "TPanel");

  // No class, or two, that load a resource: no chain.
  EXPECT_FALSE(ReadComponentChain(folder + "Other.pas").has_value());
  EXPECT_FALSE(ReadComponentChain(folder + "Missing.pas").has_value());
  std::string two = ComponentUnit("Two", "TA", "TPanel", "Classes");
  two = testing::Replaced(two, "\nend.\n",
                          "\nconstructor TB.Create(AOwner: TComponent);\nbegin\n"
                          "  ReadComponentRes('TB', Self);\nend;\n\nend.\n");
  // The constructor alone would not make TB count: only classes declared in the interface are
  // reported, so the declaration is added as well.
  two = testing::Replaced(two, "implementation", "type TB = class(TPanel) end;\nimplementation");
  WriteFile(folder + "Two.pas", two);
  EXPECT_FALSE(ReadComponentChain(folder + "Two.pas").has_value());
}

TEST(ComponentUnitsTest, FormRootOfFollowsTheFormsAncestorsBesideTheUnit) {
  ScopedTempDir dir;
  std::string folder = dir.path() + "/";
  WriteFile(folder + "BaseFrame.pas",
            "unit BaseFrame;\ninterface\nuses Forms;\ntype\n  TBaseFrame = class(TFrame)\n"
            "  end;\n  TMid = class(TBaseFrame)\n  end;\nimplementation\nend.\n");
  WriteFile(folder + "Last.pas",
            "unit Last;\ninterface\nuses Forms, BaseFrame;\ntype\n  TLast = class(TMid)\n  end;\n"
            "  TLoop = class(TLoop2)\n  end;\n  TLoop2 = class(TLoop)\n  end;\n"
            "implementation\nend.\n");
  // TMid is found through BaseFrame, the next step stays in that unit for TBaseFrame, and its
  // parent TFrame ends the search.
  EXPECT_EQ(FormRootOf(folder + "Last.pas", "TLast"), "TFrame");
  EXPECT_EQ(FormRootOf(folder + "BaseFrame.pas", "TMid"), "TFrame");
  // The two classes name each other within one unit, so no step fails; the limit of
  // kMaxChainLevels steps is what ends the walk.
  EXPECT_EQ(FormRootOf(folder + "Last.pas", "TLoop"), "");
  EXPECT_EQ(FormRootOf(folder + "Last.pas", "TNone"), "");
}

}  // namespace
}  // namespace navro
