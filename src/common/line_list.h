// The line list: an ordered list of text lines with indices from 0, loaded
// from and saved to text files. Lines have any length. Deleting or inserting
// many lines at or near one index costs constant time per line: the lines sit
// in a gap buffer whose gap follows the place of the last edit.
#ifndef COMMON_LINE_LIST_H_
#define COMMON_LINE_LIST_H_

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace navro {

class Stream;

namespace line_list_detail {

// Allocates a line array in memory lent to its list (see AdoptText) when it
// fits there and nothing else holds that memory, else on the heap. A copy of
// a list allocates on the heap.
template <typename T>
class LentMemoryAllocator {
 public:
  using value_type = T;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;
  using is_always_equal = std::false_type;

  LentMemoryAllocator() = default;
  LentMemoryAllocator(void* memory, size_t size) : memory_(memory), size_(size) {}
  template <typename U>
  LentMemoryAllocator(const LentMemoryAllocator<U>& other)  // NOLINT: allocators convert
      : memory_(other.memory_), size_(other.size_) {}
  LentMemoryAllocator select_on_container_copy_construction() const { return {}; }

  T* allocate(size_t n) {
    if (memory_ != nullptr && !in_use_ && n <= size_ / sizeof(T)) {
      in_use_ = true;
      return static_cast<T*>(memory_);
    }
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, size_t) {
    if (p == memory_) {
      in_use_ = false;
    } else {
      ::operator delete(p);
    }
  }
  template <typename U>
  bool operator==(const LentMemoryAllocator<U>& other) const {
    return memory_ == other.memory_;
  }

 private:
  template <typename U>
  friend class LentMemoryAllocator;
  void* memory_ = nullptr;
  size_t size_ = 0;
  bool in_use_ = false;
};

}  // namespace line_list_detail

class LineList {
 public:
  LineList() = default;
  LineList(const LineList& other);
  LineList& operator=(const LineList& other);
  LineList(LineList&& other) noexcept;
  LineList& operator=(LineList&& other) noexcept;
  ~LineList();

  int Count() const { return static_cast<int>(lines_.size() - GapLength()); }

  // Every index outside the list throws EListError "List index out of bounds".
  // The view stays valid until that line is replaced or deleted, or the list
  // is cleared, reloaded or destroyed; edits of other lines leave it alone.
  // Inline: the scans of a unit read every line, some of them several times.
  std::string_view Get(int index) const {
    CheckIndex(index, Count());
    return lines_[Slot(index)];
  }
  // The list keeps its own copy of `text`, which may be a view into the list;
  // text that lies in the loaded text (see ShareLoadedText) is kept in place.
  void Put(int index, std::string_view text);
  void Delete(int index);
  // `index` from 0 to Count(); line `index` and the later lines move down.
  void Insert(int index, std::string_view text);
  void Add(std::string_view text) { Insert(Count(), text); }
  void Clear();
  // Empties the list and lets it share `source`'s loaded text, so that lines
  // taken from `source` and put or inserted here need no copy of their own.
  void ShareLoadedText(const LineList& source);

  // The first line equal to `key` as a whole, letters a to z and A to Z
  // counting as equal; -1 when there is none.
  int Find(std::string_view key) const;

  // Nothing when `from` equals `to`; otherwise takes line `from` out and
  // inserts it at `to`, counted after the removal.
  void Move(int from, int to);

  // Replaces the lines with those of `text`: lines end at CR LF, a lone CR or
  // LF; a Ctrl-Z (code 26) ends the text.
  void SetText(std::string_view text);
  // SetText, taking `text` itself as the list's text instead of a copy.
  // With `room`, the list keeps its line array in the memory of `room`'s
  // bytes while they suffice, which saves fresh memory for a large list
  // when a buffer of about that size is done with: `room` must then stay
  // alive and untouched until the list is cleared, reloaded or destroyed.
  void AdoptText(std::string text, std::string* room = nullptr);
  // Every line followed by CR LF.
  std::string Text() const;
  // Text(), leaving the list empty. Built in place in the loaded text when
  // the lines allow it, so that a list loaded from a large text and edited
  // needs no second copy of it. With `start`, the text may begin further on
  // in the string returned, at *start, so that fewer of its bytes move.
  std::string TakeText(size_t* start = nullptr);

  // Throws EFOpenError / EReadError as the file stream does.
  void LoadFromFile(const std::string& file_name);
  // Creates or replaces the file, each line followed by `line_end`; throws
  // EFCreateError / EWriteError.
  void SaveToFile(const std::string& file_name, std::string_view line_end = "\r\n") const;
  void SaveToStream(Stream& stream, std::string_view line_end = "\r\n") const;

  // The line end of the first line of the loaded text, as it was written
  // there: CR LF, LF or CR; CR LF when that line had none, or nothing was
  // loaded.
  std::string_view LoadedLineEnd() const;

 private:
  size_t GapLength() const { return gap_end_ - gap_start_; }
  size_t Slot(int index) const {
    size_t i = static_cast<size_t>(index);
    return i < gap_start_ ? i : i + GapLength();
  }
  void CheckIndex(int index, int limit) const {
    if (index < 0 || index >= limit) ThrowIndexError();
  }
  [[noreturn]] static void ThrowIndexError();
  void MoveGapTo(size_t index);
  void GrowGap();
  // Takes `text` as the loaded text and cuts it into lines.
  void Adopt(std::string text);
  // The same on an empty list, in its present line array.
  void Split(std::string text);

  // A line either lies in the loaded text or in a block of its own, which
  // the list allocates for each line put or inserted from elsewhere and
  // frees with it.
  bool IsOwned(std::string_view line) const;
  // True when all of non-empty `text` lies in the loaded text.
  bool IsInText(std::string_view text) const;
  // `text` itself when it lies in the loaded text, else a new block.
  std::string_view Keep(std::string_view text) const;
  static std::string_view NewOwned(std::string_view text);
  void Release(std::string_view line);
  void ReleaseAll();

  // Lines [0, gap_start_) and [gap_end_, size) are the list; the slots of the
  // gap hold stale views that are never read nor freed.
  using LineArray =
      std::vector<std::string_view, line_list_detail::LentMemoryAllocator<std::string_view>>;
  LineArray lines_;
  size_t gap_start_ = 0;
  size_t gap_end_ = 0;
  // The text that the loaded lines are slices of, shared by copies of the list.
  // TakeText rewrites it in place when no copy shares it.
  std::shared_ptr<std::string> text_;
};

}  // namespace navro

#endif  // COMMON_LINE_LIST_H_
