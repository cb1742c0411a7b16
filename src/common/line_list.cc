#include "common/line_list.h"

#include <algorithm>
#include <utility>

#include "common/case_folding.h"
#include "platform/exceptions.h"
#include "platform/file_stream.h"

namespace navro {

void LineList::CheckIndex(int index, int limit) const {
  if (index < 0 || index >= limit) throw EListError("List index out of bounds");
}

size_t LineList::Slot(int index) const {
  size_t i = static_cast<size_t>(index);
  return i < gap_start_ ? i : i + GapLength();
}

const std::string& LineList::Get(int index) const {
  CheckIndex(index, Count());
  return lines_[Slot(index)];
}

void LineList::Put(int index, std::string text) {
  CheckIndex(index, Count());
  lines_[Slot(index)] = std::move(text);
}

void LineList::MoveGapTo(size_t index) {
  if (GapLength() == 0) {
    // Nothing lies between the two halves (as after SetText); moving lines
    // onto themselves would empty them.
    gap_start_ = gap_end_ = index;
  } else if (index < gap_start_) {
    // Lines [index, gap_start_) move behind the gap.
    std::move_backward(lines_.begin() + index, lines_.begin() + gap_start_,
                       lines_.begin() + gap_end_);
    gap_end_ -= gap_start_ - index;
    gap_start_ = index;
  } else if (index > gap_start_) {
    size_t count = index - gap_start_;
    std::move(lines_.begin() + gap_end_, lines_.begin() + gap_end_ + count,
              lines_.begin() + gap_start_);
    gap_start_ += count;
    gap_end_ += count;
  }
}

void LineList::GrowGap() {
  size_t tail = lines_.size() - gap_end_;
  size_t extra = std::max<size_t>(16, lines_.size());
  lines_.resize(lines_.size() + extra);
  std::move_backward(lines_.begin() + gap_end_, lines_.begin() + gap_end_ + tail, lines_.end());
  gap_end_ += extra;
}

void LineList::Delete(int index) {
  CheckIndex(index, Count());
  MoveGapTo(static_cast<size_t>(index));
  lines_[gap_end_] = std::string();  // release the text now, not when reused
  ++gap_end_;
}

void LineList::Insert(int index, std::string text) {
  CheckIndex(index, Count() + 1);
  MoveGapTo(static_cast<size_t>(index));
  if (GapLength() == 0) GrowGap();
  lines_[gap_start_++] = std::move(text);
}

void LineList::Clear() {
  lines_.clear();
  gap_start_ = gap_end_ = 0;
}

int LineList::Find(std::string_view key) const {
  for (int i = 0, n = Count(); i < n; ++i) {
    if (SameTextAscii(lines_[Slot(i)], key)) return i;
  }
  return -1;
}

void LineList::Move(int from, int to) {
  if (from == to) return;
  // Both indices are checked before the line is taken out, so that a refused
  // move loses nothing.
  CheckIndex(to, Count());
  std::string line = Get(from);
  Delete(from);
  Insert(to, std::move(line));
}

void LineList::SetText(std::string_view text) {
  Clear();
  size_t end = text.find('\x1a');
  if (end != std::string_view::npos) text = text.substr(0, end);
  size_t start = 0;
  while (start < text.size()) {
    size_t stop = text.find_first_of("\r\n", start);
    if (stop == std::string_view::npos) {
      lines_.emplace_back(text.substr(start));
      break;
    }
    lines_.emplace_back(text.substr(start, stop - start));
    start = stop + 1;
    if (text[stop] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  gap_start_ = gap_end_ = lines_.size();
}

std::string LineList::Text() const {
  size_t total = 0;
  for (int i = 0, n = Count(); i < n; ++i) total += lines_[Slot(i)].size() + 2;
  std::string out;
  out.reserve(total);
  for (int i = 0, n = Count(); i < n; ++i) {
    out += lines_[Slot(i)];
    out += "\r\n";
  }
  return out;
}

void LineList::LoadFromFile(const std::string& file_name) {
  FileStream stream(file_name, FileStream::kOpenRead);
  SetText(stream.ReadToEnd());
}

void LineList::SaveToFile(const std::string& file_name) const {
  FileStream stream(file_name, FileStream::kCreate);
  SaveToStream(stream);
}

void LineList::SaveToStream(Stream& stream) const {
  // Written in blocks, so that a large list never needs a second copy in memory.
  constexpr size_t kBlock = 1 << 16;
  std::string block;
  block.reserve(kBlock + 256);
  for (int i = 0, n = Count(); i < n; ++i) {
    block += lines_[Slot(i)];
    block += "\r\n";
    if (block.size() >= kBlock) {
      stream.Write(block);
      block.clear();
    }
  }
  if (!block.empty()) stream.Write(block);
}

}  // namespace navro
