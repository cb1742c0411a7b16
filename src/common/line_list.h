// The line list: an ordered list of text lines with indices from 0, loaded
// from and saved to text files. Lines have any length. Deleting or inserting
// many lines at or near one index costs constant time per line: the lines sit
// in a gap buffer whose gap follows the place of the last edit.
#ifndef COMMON_LINE_LIST_H_
#define COMMON_LINE_LIST_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace navro {

class Stream;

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
  // Every line followed by CR LF.
  std::string Text() const;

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
  std::vector<std::string_view> lines_;
  size_t gap_start_ = 0;
  size_t gap_end_ = 0;
  // The text that the loaded lines are slices of, shared by copies of the list.
  std::shared_ptr<const std::string> text_;
};

}  // namespace navro

#endif  // COMMON_LINE_LIST_H_
