// The objects an ancestor's resources hold and the objects of a form that
// come from an ancestor.
#include "formconv/ancestor_objects.h"

#include <gtest/gtest.h>

#include "common/line_list.h"
#include "formconv/form_text.h"
#include "platform/exceptions.h"
#include "platform/memory_stream.h"

namespace navro {
namespace {

using Names = std::vector<std::string>;

// A form of the later versions with what a walk over the stream must pass
// over: flags and positions, a collection with indexed items, lists, sets,
// binary data, long and wide strings, numbers of every size.
const char kLaterForm[] =
    "inherited BaseDlg: TBaseDlg\n"
    "  Caption = 'Base'\n"
    "  Tag = 100000\n"
    "  Ratio = 1.5\n"
    "  Big = 12345678901\n"
    "  Wide = 'caf'#233\n"
    "  Items.Strings = (\n"
    "    'object Fake: TFake'\n"
    "    'two')\n"
    "  Anchors = [akLeft, akTop]\n"
    "  Glyph.Data = {0A0B0C}\n"
    "  Columns = <\n"
    "    item\n"
    "      Width = 5\n"
    "    end\n"
    "    item [3]\n"
    "      Title.Caption = 'x'\n"
    "    end>\n"
    "  object OKBtn: TButton [0]\n"
    "    Left = 8\n"
    "  end\n"
    "  inherited Panel1: TPanel\n"
    "    inline Frame1: TFrame1\n"
    "      object Inner: TLabel\n"
    "      end\n"
    "    end\n"
    "  end\n"
    "  object TButton\n"
    "  end\n"
    "end\n";

// Gives the bytes of a whole resource file made from form text. The later rules are used for both
// formats, so the two files come from the same reading of the text.
std::string Resource(const std::string& text, ResourceFormat format) {
  MemoryStream source(text), target;
  ObjectTextToResource(source, target, format, FormTextRules::kLater);
  return target.Bytes();
}

TEST(AncestorObjectsTest, ResourceObjectNamesWalksEveryValueOfBothResourceFiles) {
  // The unnamed TButton gives no name, and 'object Fake: TFake' is only a string in a list, so
  // neither appears. Inner does, because the walk goes into a frame as into any other object.
  const Names all = {"BaseDlg", "OKBtn", "Panel1", "Frame1", "Inner"};
  EXPECT_EQ(ResourceObjectNames(Resource(kLaterForm, ResourceFormat::k16Bit)), all);
  EXPECT_EQ(ResourceObjectNames(Resource(kLaterForm, ResourceFormat::k32Bit)), all);
  EXPECT_EQ(ResourceObjectNames(Resource("object F: TF\nend\n", ResourceFormat::k16Bit)),
            Names{"F"});
}

TEST(AncestorObjectsTest, ADamagedResourceIsAReadError) {
  std::string whole = Resource(kLaterForm, ResourceFormat::k32Bit);
  // Cutting 40 bytes off the end leaves the file's start recognizable as a resource, so the
  // failure is a read error; the text below fails as no resource at all.
  EXPECT_THROW(ResourceObjectNames(whole.substr(0, whole.size() - 40)), EReadError);
  EXPECT_THROW(ResourceObjectNames("not a resource"), EInvalidImage);
}

TEST(AncestorObjectsTest, FindInheritedObjectsPassesOverFrames) {
  LineList lines;
  lines.SetText(
      "inherited Form2: TForm2\n"
      "  Caption = 'x'\n"
      "  inherited OKBtn: TButton\n"
      "    Left = 1\n"
      "  end\n"
      "  inline Frame1: TFrame1\n"
      "    inherited Label1: TLabel\n"
      "    end\n"
      "  end\n"
      "  object Box: TGroupBox\n"
      "    inherited Deep: TEdit [2]\n"
      "    end\n"
      "  end\n"
      "end\n");
  // Label1 lies inside the frame and is passed over. Its end line at 4 blanks does not close the
  // frame, but the one at 2 blanks does, so Deep is found again inside the plain object Box. Its
  // position [2] stands behind the colon and is no part of the name.
  InheritedObjects found = FindInheritedObjects(lines);
  EXPECT_TRUE(found.root);
  EXPECT_EQ(found.names, (Names{"OKBtn", "Deep"}));

  lines.SetText("object Form1: TForm1\n  object A: TButton\n  end\nend\n");
  found = FindInheritedObjects(lines);
  EXPECT_FALSE(found.root);
  EXPECT_TRUE(found.names.empty());
}

TEST(AncestorObjectsTest, FirstNotHeldComparesWithoutLetterCase) {
  EXPECT_EQ(FirstNotHeld({"okbtn", "Cancel", "Help"}, {"OKBtn", "Help"}), "Cancel");
  // An empty result means that nothing is missing, which an empty `wanted` gives as well.
  EXPECT_EQ(FirstNotHeld({"OKBTN"}, {"OKBtn"}), "");
  EXPECT_EQ(FirstNotHeld({}, {}), "");
}

}  // namespace
}  // namespace navro
