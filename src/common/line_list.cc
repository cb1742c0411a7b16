#include "common/line_list.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <utility>

#include "common/case_folding.h"
#include "platform/exceptions.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define NAVRO_LINE_SCAN_SSE2 1
#endif

namespace navro {

namespace {

// The number of lines `text` holds: its line breaks (CR LF counting once)
// plus a last line that no break ends. A byte ends a line when it is an LF,
// or a CR that no LF follows.
size_t CountLines(std::string_view text) {
  size_t n = text.size();
  if (n == 0) return 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t breaks = 0;
  size_t i = 0;
#if defined(NAVRO_LINE_SCAN_SSE2)
  // Byte counters, one per lane, emptied before 255 blocks can overflow them.
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  while (n - i > 16) {
    size_t blocks = std::min<size_t>((n - i - 1) / 16, 255);
    __m128i counts = _mm_setzero_si128();
    for (size_t k = 0; k < blocks; ++k, i += 16) {
      __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
      __m128i is_cr = _mm_cmpeq_epi8(block, cr);
      __m128i before_lf = _mm_cmpeq_epi8(next, lf);
      __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_andnot_si128(before_lf, is_cr));
      counts = _mm_sub_epi8(counts, ends);  // a match is -1
    }
    __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    breaks += static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
              static_cast<size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
#endif
  for (; i + 1 < n; ++i) {
    breaks += static_cast<size_t>((p[i] == '\n') | ((p[i] == '\r') & (p[i + 1] != '\n')));
  }
  // The last byte either ends the last line or belongs to it.
  return breaks + 1;
}

// Appends a view per line of `text` to `lines`: lines end at CR LF, a lone
// CR or LF. Sixteen bytes at a time give a mask of their CRs and LFs; the LF
// of a CR LF is passed over as the CR ends its line.
template <typename Lines>
void SplitLines(std::string_view text, Lines& lines) {
  const char* base = text.data();
  const size_t size = text.size();
  size_t start = 0;  // where the current line begins
  auto take = [&](size_t at) {
    if (at < start) return;
    lines.emplace_back(base + start, at - start);
    start = at + 1;
    if (base[at] == '\r' && start < size && base[start] == '\n') ++start;
  };
  size_t at = 0;
#if defined(NAVRO_LINE_SCAN_SSE2)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (; size - at >= 16; at += 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + at));
    unsigned breaks = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf))));
    for (; breaks != 0; breaks &= breaks - 1) {
      take(at + static_cast<size_t>(std::countr_zero(breaks)));
    }
  }
#endif
  for (; at < size; ++at) {
    if (base[at] == '\r' || base[at] == '\n') take(at);
  }
  if (start < size) lines.emplace_back(base + start, size - start);
}

}  // namespace

LineList::LineList(const LineList& other) : text_(other.text_) {
  // The copy has no gap; its lines are the loaded slices it shares and fresh
  // copies of the other list's own lines.
  lines_.reserve(other.Count());
  try {
    for (int i = 0, n = other.Count(); i < n; ++i) {
      std::string_view line = other.lines_[other.Slot(i)];
      lines_.push_back(other.IsOwned(line) ? NewOwned(line) : line);
    }
  } catch (...) {
    gap_start_ = gap_end_ = lines_.size();
    ReleaseAll();
    throw;
  }
  gap_start_ = gap_end_ = lines_.size();
}

LineList& LineList::operator=(const LineList& other) {
  if (this != &other) {
    LineList copy(other);
    *this = std::move(copy);
  }
  return *this;
}

LineList::LineList(LineList&& other) noexcept
    : lines_(std::exchange(other.lines_, {})),
      gap_start_(std::exchange(other.gap_start_, 0)),
      gap_end_(std::exchange(other.gap_end_, 0)),
      text_(std::move(other.text_)) {}

LineList& LineList::operator=(LineList&& other) noexcept {
  if (this != &other) {
    ReleaseAll();
    lines_ = std::exchange(other.lines_, {});
    gap_start_ = std::exchange(other.gap_start_, 0);
    gap_end_ = std::exchange(other.gap_end_, 0);
    text_ = std::move(other.text_);
  }
  return *this;
}

LineList::~LineList() { ReleaseAll(); }

bool LineList::IsOwned(std::string_view line) const {
  if (line.empty()) return false;  // empty lines never get a block
  if (!text_) return true;
  std::less<const char*> before;
  const char* begin = text_->data();
  return before(line.data(), begin) || !before(line.data(), begin + text_->size());
}

bool LineList::IsInText(std::string_view text) const {
  if (!text_ || text.empty()) return false;
  std::less<const char*> before;
  const char* begin = text_->data();
  const char* end = begin + text_->size();
  return !before(text.data(), begin) && !before(end, text.data() + text.size());
}

std::string_view LineList::Keep(std::string_view text) const {
  return IsInText(text) ? text : NewOwned(text);
}

std::string_view LineList::NewOwned(std::string_view text) {
  if (text.empty()) return {};
  char* block = new char[text.size()];
  std::memcpy(block, text.data(), text.size());
  return std::string_view(block, text.size());
}

void LineList::Release(std::string_view line) {
  if (IsOwned(line)) delete[] line.data();
}

void LineList::ReleaseAll() {
  for (size_t i = 0; i < gap_start_; ++i) Release(lines_[i]);
  for (size_t i = gap_end_; i < lines_.size(); ++i) Release(lines_[i]);
  lines_.clear();
  gap_start_ = gap_end_ = 0;
}

void LineList::ThrowIndexError() { throw EListError("List index out of bounds"); }

void LineList::Put(int index, std::string_view text) {
  CheckIndex(index, Count());
  std::string_view& line = lines_[Slot(index)];
  // Kept before the old line goes: `text` may be part of it.
  std::string_view copy = Keep(text);
  Release(line);
  line = copy;
}

void LineList::MoveGapTo(size_t index) {
  if (GapLength() == 0) {
    // Nothing lies between the two halves (as after SetText); moving lines
    // onto themselves would lose nothing, but there is no need.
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
  // A quarter more each time keeps insertions at constant cost per line
  // without doubling a freshly loaded list for its first inserted line.
  size_t tail = lines_.size() - gap_end_;
  size_t extra = std::max<size_t>(16, lines_.size() / 4);
  lines_.reserve(lines_.size() + extra);
  os::AdviseLargePages(lines_.data(), lines_.capacity() * sizeof(std::string_view));
  lines_.resize(lines_.size() + extra);
  std::move_backward(lines_.begin() + gap_end_, lines_.begin() + gap_end_ + tail, lines_.end());
  gap_end_ += extra;
}

void LineList::Delete(int index) {
  CheckIndex(index, Count());
  MoveGapTo(static_cast<size_t>(index));
  Release(lines_[gap_end_]);  // free the text now, not when the slot is reused
  ++gap_end_;
}

void LineList::Insert(int index, std::string_view text) {
  CheckIndex(index, Count() + 1);
  MoveGapTo(static_cast<size_t>(index));
  if (GapLength() == 0) GrowGap();
  lines_[gap_start_] = Keep(text);
  ++gap_start_;
}

void LineList::Clear() {
  ReleaseAll();
  LineArray().swap(lines_);  // memory lent to the array goes back too
  text_.reset();
}

void LineList::ShareLoadedText(const LineList& source) {
  Clear();
  text_ = source.text_;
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
  // move loses nothing. The line itself moves, its text stays where it is.
  CheckIndex(from, Count());
  CheckIndex(to, Count());
  MoveGapTo(static_cast<size_t>(from));
  std::string_view line = lines_[gap_end_++];
  MoveGapTo(static_cast<size_t>(to));
  lines_[gap_start_++] = line;
}

void LineList::SetText(std::string_view text) {
  text = text.substr(0, text.find('\x1a'));
  // Copied first: `text` may be a view into this list.
  Adopt(std::string(text));
}

void LineList::AdoptText(std::string text, std::string* room) {
  if (room == nullptr) {
    Adopt(std::move(text));
    return;
  }
  Clear();
  // The whole of the room's bytes may be written.
  room->resize(room->capacity());
  lines_ = LineArray(LineArray::allocator_type(room->data(), room->size()));
  Split(std::move(text));
}

void LineList::Adopt(std::string text) {
  Clear();
  Split(std::move(text));
}

void LineList::Split(std::string text) {
  size_t end = text.find('\x1a');
  if (end != std::string::npos) text.resize(end);
  text_ = std::make_shared<std::string>(std::move(text));
  std::string_view all(*text_);
  lines_.reserve(CountLines(all));
  os::AdviseLargePages(lines_.data(), lines_.capacity() * sizeof(std::string_view));
  SplitLines(all, lines_);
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

std::string LineList::TakeText(size_t* start) {
  size_t total = 0;
  for (int i = 0, n = Count(); i < n; ++i) total += lines_[Slot(i)].size() + 2;
  if (start != nullptr) *start = 0;
  if (!text_ || text_.use_count() != 1) {
    std::string text = Text();
    Clear();
    return text;
  }
  char* base = text_->data();
  const size_t size = text_->size();
  auto in_text = [&](std::string_view line) {
    return line.data() != nullptr && !IsOwned(line) && line.data() >= base &&
           line.data() <= base + size;
  };
  // Where the new text begins in the buffer. Given the choice, it begins
  // where the longest run of lines that follow one another in the loaded
  // text, each ended by CR LF, stays in place.
  size_t at = 0;
  // The lines of that run, [run_first, run_end), which need no writing.
  int run_first = 0, run_end = 0;
  if (start != nullptr) {
    size_t best = 0, run_length = 0, run_source = 0, run_place = 0, place = 0;
    int first = 0;
    const char* expected = nullptr;  // where the next line of the run lies
    for (int i = 0, n = Count(); i < n; ++i) {
      std::string_view line = lines_[Slot(i)];
      if (in_text(line)) {
        if (line.data() != expected || run_length == 0) {
          run_length = 0;
          run_source = static_cast<size_t>(line.data() - base);
          run_place = place;
          first = i;
        }
        size_t end = static_cast<size_t>(line.data() - base) + line.size();
        if (end + 2 <= size && base[end] == '\r' && base[end + 1] == '\n') {
          run_length += line.size() + 2;
          expected = base + end + 2;
          if (run_length > best && run_source >= run_place) {
            best = run_length;
            at = run_source - run_place;
            run_first = first;
            run_end = i + 1;
          }
        } else {
          run_length = 0;
        }
      } else {
        run_length = 0;
      }
      place += line.size() + 2;
    }
    if (at + total > text_->capacity()) at = run_first = run_end = 0;
  }
  if (at + total > size) {
    if (at + total > text_->capacity()) {
      std::string text = Text();
      Clear();
      return text;
    }
    text_->resize(at + total);  // within its room: the lines stay where they are
  }
  // Each line goes to its place in the new text, in order. A line of the
  // loaded text that lies at or behind its place is moved there when its
  // turn comes: the lines before it have filled only what lies before that
  // place. A line that lies before its place (one moved down the list) would
  // be overwritten first, so such lines are copied aside beforehand; lines
  // in blocks of their own are not in the way.
  auto lies_before = [&](std::string_view line, size_t place) {
    return !line.empty() && !IsOwned(line) && static_cast<size_t>(line.data() - base) < place;
  };
  std::string aside;
  size_t place = at;
  for (int i = 0, n = Count(); i < n; ++i) {
    std::string_view line = lines_[Slot(i)];
    if (i >= run_first && i < run_end) {
      place += line.size() + 2;  // in place already
    } else {
      if (lies_before(line, place)) aside.append(line);
      place += line.size() + 2;
    }
  }
  size_t aside_at = 0;
  place = at;
  for (int i = 0, n = Count(); i < n; ++i) {
    std::string_view line = lines_[Slot(i)];
    if (i >= run_first && i < run_end) {
      place += line.size() + 2;
      continue;
    }
    if (lies_before(line, place)) {
      std::memcpy(base + place, aside.data() + aside_at, line.size());
      aside_at += line.size();
    } else if (!line.empty() && line.data() != base + place) {
      std::memmove(base + place, line.data(), line.size());
    }
    place += line.size();
    base[place++] = '\r';
    base[place++] = '\n';
  }
  // The lines' own blocks go while the text still tells them apart.
  ReleaseAll();
  LineArray().swap(lines_);
  std::string text = std::move(*text_);
  text_.reset();
  text.resize(at + total);
  if (start != nullptr) *start = at;
  return text;
}

void LineList::LoadFromFile(const std::string& file_name) {
  FileStream stream(file_name, FileStream::kOpenRead);
  Adopt(stream.ReadToEnd());
}

void LineList::SaveToFile(const std::string& file_name, std::string_view line_end) const {
  FileStream stream(file_name, FileStream::kCreate);
  SaveToStream(stream, line_end);
}

std::string_view LineList::LoadedLineEnd() const {
  if (!text_) return "\r\n";
  size_t end = text_->find_first_of("\r\n");
  if (end == std::string::npos) return "\r\n";
  if ((*text_)[end] == '\n') return "\n";
  return end + 1 < text_->size() && (*text_)[end + 1] == '\n' ? "\r\n" : "\r";
}

void LineList::SaveToStream(Stream& stream, std::string_view line_end) const {
  // Written in blocks, so that a large list never needs a second copy in memory.
  constexpr size_t kBlock = 1 << 16;
  std::string block;
  block.reserve(kBlock + 256);
  for (int i = 0, n = Count(); i < n; ++i) {
    std::string_view line = lines_[Slot(i)];
    if (line.size() >= kBlock) {
      // A long line goes straight from where it lies.
      if (!block.empty()) stream.Write(block);
      block.clear();
      stream.Write(line.data(), line.size());
      block += line_end;
      continue;
    }
    block += line;
    block += line_end;
    if (block.size() >= kBlock) {
      stream.Write(block);
      block.clear();
    }
  }
  if (!block.empty()) stream.Write(block);
}

}  // namespace navro
