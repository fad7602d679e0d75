#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ff {

// A sound held in memory as interleaved PCM, either signed 16-bit or float samples, mono or stereo.
class AudioClip {
 public:
  enum class Format { S16, Float };

  static std::shared_ptr<AudioClip> FromS16(std::string name, int sampleRate, int channels,
                                            std::vector<int16_t> samples);
  static std::shared_ptr<AudioClip> FromFloat(std::string name, int sampleRate, int channels,
                                              std::vector<float> samples);
  // A signed 16-bit clip of a known length whose samples are made the first time they are read (S16, ToS16),
  // once, on the reading thread; a backend that only times its voices never pays for them. What make gives
  // is cut or padded with silence to frames, so the length never changes.
  static std::shared_ptr<AudioClip> Deferred(std::string name, int sampleRate, int channels, int64_t frames,
                                             std::function<std::vector<int16_t>()> make);

  const std::string& Name() const { return name_; }
  Format SampleFormat() const { return format_; }
  int SampleRate() const { return sampleRate_; }
  int Channels() const { return channels_; }
  // Sample frames (one sample per channel each).
  int64_t FrameCount() const;
  double LengthSeconds() const;
  const std::vector<int16_t>& S16() const;
  const std::vector<float>& Floats() const { return f32_; }
  // False for a deferred clip whose samples nobody has read yet.
  bool SamplesMade() const;
  // The clip converted to interleaved signed 16-bit samples (floats clamped to [-1, 1]).
  std::vector<int16_t> ToS16() const;

 private:
  AudioClip() = default;
  std::string name_;
  Format format_ = Format::S16;
  int sampleRate_ = 44100;
  int channels_ = 1;
  int64_t frames_ = 0;
  mutable std::vector<int16_t> s16_;
  std::vector<float> f32_;
  // Set for a deferred clip until its samples are made.
  mutable std::function<std::vector<int16_t>()> make_;
  mutable std::once_flag made_;
  mutable std::atomic<bool> pending_ = false;
};

}  // namespace ff
