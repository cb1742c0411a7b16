// The two form conversions: a resource holding a binary form stream to form
// text, and form text back to a resource. Byte layouts: doc/binary_form.md;
// the text layout is described in form_text_writer.cc.
#ifndef FORMCONV_FORM_TEXT_H_
#define FORMCONV_FORM_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "common/conversion_job.h"

namespace navro {

class Stream;

// What ObjectResourceToText learns about a form stream besides its text.
struct FormStreamFacts {
  // The stream holds a value of tags 12 to 21 or an object flag byte: what
  // only the 32-bit versions write.
  bool later_format = false;
  // The form stream's length in bytes.
  size_t stream_size = 0;
  // The form file was form text, which only the 32-bit versions and Lazarus
  // write.
  bool form_text = false;
};

// Reads one resource header and the form stream behind it from `source`'s position, writes the
// form text to `target`, and fills `facts` when given. Throws as documented (EInvalidImage,
// EReadError, EWriteError).
//
// EInvalidImage "Invalid stream format": the header lacks 0xFF and the type 10.
// EReadError "Invalid stream format": no "TPF0" signature; objects, lists,
//   collections and collection items nested more than 256 deep; or a
//   collection item or an object's position that is not an integer.
// EReadError "Stream read error": the stream ends before the root object does,
//   or a length reaches past its end.
// EReadError "Unsupported property value type %d": a tag 0 where a value is
//   expected, or a tag above 21.
// EReadError "Unsupported floating point value": an infinity or NaN.
// EWriteError "Stream write error": a write to `target` falls short.
// Text written before a failure may have reached `target`.
void ObjectResourceToText(Stream& source, Stream& target, FormStreamFacts* facts = nullptr);

// The form stream of the resource whose bytes are `resource`: what follows
// its header (empty when the header reaches past its end). Throws
// EInvalidImage as ObjectResourceToText.
std::string_view FormStreamOf(std::string_view resource);

// The conversion above of a form stream held in memory, without its
// resource: appends the form text to `text`. The function above writes its
// text in blocks; `written` tells how many bytes of `text` it would have
// written to its target by now, when this returns and also when an
// exception passes, so that a caller can tell what a file in the target's
// place would hold. Throws as the function above, but for EWriteError and
// EInvalidImage.
void FormStreamToText(std::string_view form_stream, std::string& text, size_t& written,
                      FormStreamFacts* facts = nullptr);

// The rules form text is read by.
enum class FormTextRules : unsigned char {
  // Every value, object and collection of the later versions' forms besides
  // Delphi 1's (the grammar in form_text_reader.cc).
  kLater,
  // Delphi 1's alone, for the text of a form that holds nothing of the later
  // versions, so that it converts as Delphi 1 converts it: object is the one
  // keyword that begins an object, and inherited and inline are names like
  // any other; no "[n]" after the class, no "<" collection, no "+" between
  // strings; nil is an identifier; an integer is a 32-bit one (a larger one is
  // the EConvertError below); #n stands for n modulo 256 and a string is
  // always one of bytes, cut to 255 of them; a number takes no type letter
  // and a byte order mark is no blank.
  kDelphi1,
};

// Reads form text from `source`, writes one resource header and the form stream to `target`,
// as a 16-bit or a 32-bit resource file, by `rules`. Throws EParserError "%s on line %d",
// EConvertError, EStreamError, EWriteError.
//
// Nothing is written to `target` unless the whole text converts. The text
// ends at its end or at its first 0 byte; nothing behind the root object's
// final "end" is looked at. A UTF-8 byte order mark at the start is passed
// over (by the later rules).
// EParserError: "Identifier expected", "''='' expected", "'','' expected",
//   "OBJECT expected", "Invalid string constant", "Invalid property value",
//   "Invalid binary value", "Nesting too deep", "String expected" (a "+" not
//   followed by a string), "ITEM expected" (in a collection), "Integer
//   expected" and "'']'' expected" (an object's or item's "[n]"), each with
//   " on line N".
// EConvertError "'%s' is not a valid integer value" / "'%s' is not a valid
//   floating point value" with the token's text: an integer outside 64 bits,
//   a number that is none or too large for its type (by Delphi 1's rules an
//   integer outside 32 bits).
// EStreamError "Out of memory while expanding memory stream".
// EWriteError "Stream write error": a write to `target` falls short.
void ObjectTextToResource(Stream& source, Stream& target,
                          ResourceFormat format = ResourceFormat::k16Bit,
                          FormTextRules rules = FormTextRules::kLater);

// The same conversion of form text held in memory. `expected_stream_size`,
// when not 0, is about how long the form stream will be (that of the form
// the text was written from): the room set aside for it. `buffer`, when
// given, is memory for the form stream to be built in (its content is
// dropped).
void ObjectTextToResource(std::string_view text, Stream& target, ResourceFormat format,
                          FormTextRules rules, size_t expected_stream_size = 0,
                          std::string* buffer = nullptr);

// The conversion above without the resource: the form stream of the text
// held in memory. `root_properties_end`, when given, receives the length of
// the stream's start up to the end of the root object's properties, the 0
// that ends them included. Throws as the conversion above, but for
// EWriteError.
std::string FormTextToStream(std::string_view text, FormTextRules rules,
                             size_t* root_properties_end = nullptr);

}  // namespace navro

#endif  // FORMCONV_FORM_TEXT_H_
