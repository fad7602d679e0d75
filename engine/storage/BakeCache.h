#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ff {

// Bytes that are costly to make and always come out the same from the same inputs (painted pictures,
// synthesised sounds), kept as files so that the next start reads them instead of making them again.
// An entry is found by its key, which must name everything the bytes were made from, and by the build of
// this program, so that changed code never reads what older code made. The cache is off until a folder is
// given; a file that is missing, torn, foreign or unreadable, or a folder that cannot be written, only means
// the bytes are made again. Safe to use from several threads.
class BakeCache {
 public:
  // Free space an entry must leave on its disk, so the cache never takes what the player's store needs.
  static constexpr uint64_t kSpareBytes = uint64_t(64) << 20;
  // The most bytes one entry holds.
  static constexpr size_t kMaxPayload = size_t(1) << 30;

  // The builder of a key: typed parts, each written with its kind and length, so two different lists of
  // parts never give the same key.
  class Key {
   public:
    explicit Key(std::string_view kind);
    Key& Add(std::string_view text);
    Key& Add(const char* text) { return Add(std::string_view(text)); }
    Key& Add(int64_t value);
    Key& Add(int value) { return Add(static_cast<int64_t>(value)); }
    Key& Add(unsigned value) { return Add(static_cast<int64_t>(value)); }
    Key& Add(float value);
    // A digest of a long run of bytes (a model's triangles), in place of the bytes themselves.
    Key& AddDigest(const void* bytes, size_t size);
    const std::string& Text() const { return text_; }
    const std::string& Kind() const { return kind_; }

   private:
    std::string text_;
    std::string kind_;
  };

  // Keeps the entries under folder (made when first written); an empty folder turns the cache off. The
  // folder holds one subfolder per build; writing the first entry of a run removes the other builds' ones
  // (only the files this cache wrote, never through a link). A folder or build folder that is a link is not
  // used: nothing is read from it or written to it. Called on the main thread (it learns the build there).
  static void UseFolder(const std::string& folder);
  // The folder given to UseFolder.
  static std::string Folder();
  // False while no folder is set, or when this program's build cannot be told apart from another's.
  static bool Enabled();
  // The folder the current build's entries go in; empty when the cache is off.
  static std::string BuildFolder();

  // The stored bytes of key, when an intact entry of this build holds exactly expectedSize bytes (when
  // expectedSize is nullopt, at most maxSize: what the entry's kind can hold). An entry file is read only
  // when it is a regular file, not a link, and no larger than that size allows.
  static std::optional<std::vector<uint8_t>> Read(const Key& key, std::optional<size_t> expectedSize,
                                                  size_t maxSize = kMaxPayload);
  // Stores bytes under key, replacing an older entry whole; false when the cache is off, when the disk would
  // keep less than kSpareBytes free, or when the file could not be written.
  static bool Write(const Key& key, const std::vector<uint8_t>& bytes);
  // The stored bytes of key, or make() stored for next time (with a log line naming the key's kind once it is
  // stored). A made result of another size than expectedSize is returned but not stored.
  static std::vector<uint8_t> Get(const Key& key, std::optional<size_t> expectedSize,
                                  const std::function<std::vector<uint8_t>()>& make);

  // True once after entries were written, when no write is under way: the moment to have the folder copied
  // where files last only when copied (engine/os/FileSync), as no half-written file is in it then.
  static bool TakeWritten();

  // A 64-bit digest of bytes, word by word (the checksum of an entry's contents and a key's file name).
  static uint64_t Digest(const void* bytes, size_t size, uint64_t seed = 0);
  // This program's build identifier in hex, empty when it has none: its GNU build id, or in a browser page
  // the build_id section of its module (a digest of the module, which the build adds after linking).
  static const std::string& BuildId();
};

}  // namespace ff
