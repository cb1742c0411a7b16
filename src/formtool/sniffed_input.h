// A form file's input with its first bytes read ahead, to tell form text from
// a binary form file by content before the file is converted.
#ifndef FORMTOOL_SNIFFED_INPUT_H_
#define FORMTOOL_SNIFFED_INPUT_H_

#include <string>
#include <string_view>

#include "platform/stream.h"

namespace navro {

class SniffedInput : public Stream {
 public:
  // Reads from `source` as much as telling the kind needs (the first block,
  // more while it holds only blanks). `source` must outlive this stream.
  explicit SniffedInput(Stream& source);

  // True when the input is form text, false for a binary form file (or
  // anything that is not text).
  bool IsText() const { return is_text_; }
  // The bytes read ahead (the whole input when it is short).
  std::string_view Head() const { return head_; }

  // The input from its first byte: the bytes read ahead, then the rest.
  size_t Read(void* buffer, size_t count) override;
  void Write(const void* buffer, size_t count) override;
  int64_t RemainingSize() const override;

 private:
  Stream& source_;
  std::string head_;
  size_t head_position_ = 0;
  bool is_text_ = false;
};

}  // namespace navro

#endif  // FORMTOOL_SNIFFED_INPUT_H_
