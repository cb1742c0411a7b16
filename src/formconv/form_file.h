// Form files of either kind, binary (a resource holding a form stream) or
// form text, read into the resource that holds their form stream.
#ifndef FORMCONV_FORM_FILE_H_
#define FORMCONV_FORM_FILE_H_

#include <string>

namespace navro {

// The 16-bit resource of a form file whose whole content is `content`: the
// content itself when it is binary; when it is form text (IsFormText), the
// resource ObjectTextToResource writes for that text, built in memory.
// Throws what ObjectTextToResource throws; a binary content is not checked
// here.
std::string FormFileResource(std::string content);

}  // namespace navro

#endif  // FORMCONV_FORM_FILE_H_
