#pragma once
#include <cstdint>
#include <memory>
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

  const std::string& Name() const { return name_; }
  Format SampleFormat() const { return format_; }
  int SampleRate() const { return sampleRate_; }
  int Channels() const { return channels_; }
  // Sample frames (one sample per channel each).
  int64_t FrameCount() const;
  double LengthSeconds() const;
  const std::vector<int16_t>& S16() const { return s16_; }
  const std::vector<float>& Floats() const { return f32_; }
  // The clip converted to interleaved signed 16-bit samples (floats clamped to [-1, 1]).
  std::vector<int16_t> ToS16() const;

 private:
  AudioClip() = default;
  std::string name_;
  Format format_ = Format::S16;
  int sampleRate_ = 44100;
  int channels_ = 1;
  std::vector<int16_t> s16_;
  std::vector<float> f32_;
};

}  // namespace ff
