// An independent reading of the resource files that navro writes, for tests:
// the 16-bit file of one resource and the 32-bit file with its empty entry
// and one resource. Layouts: doc/binary_form.md.
#ifndef TESTS_TESTING_RESOURCE_FILES_H_
#define TESTS_TESTING_RESOURCE_FILES_H_

#include <optional>
#include <string>

namespace navro::testing {

struct OneResource {
  bool is_32_bit = false;
  std::string name;  // the 32-bit file's UTF-16 name as UTF-8
  std::string data;  // the form stream
};

// The one resource of type 10 in `file`, a 16-bit or a 32-bit resource file;
// nothing when the file is neither, holds anything else, or its sizes and
// fixed fields are not those navro writes.
std::optional<OneResource> ReadOneResource(const std::string& file);

}  // namespace navro::testing

#endif  // TESTS_TESTING_RESOURCE_FILES_H_
