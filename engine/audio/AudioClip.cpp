/*
 * Builds PCM clips and hands out their samples, converting float data to signed 16-bit on request.
 * The factories settle rate, channel count and frame count up front, so length queries never touch
 * the samples. A deferred clip holds a generator instead, which the first S16 call runs and then
 * drops; ToS16 reads 16-bit clips through S16 and so triggers it too.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace ff {

std::shared_ptr<AudioClip> AudioClip::FromS16(std::string name, int sampleRate, int channels,
                                              std::vector<int16_t> samples) {
  auto c = std::shared_ptr<AudioClip>(new AudioClip());
  c->name_ = std::move(name);
  c->format_ = Format::S16;
  c->sampleRate_ = sampleRate > 0 ? sampleRate : 44100;
  c->channels_ = channels == 2 ? 2 : 1;
  // Must run before the vector is moved from. Integer division drops a partial frame: 5 stereo
  // samples give 2 frames.
  c->frames_ = static_cast<int64_t>(samples.size() / static_cast<size_t>(c->channels_));
  c->s16_ = std::move(samples);
  return c;
}

std::shared_ptr<AudioClip> AudioClip::Deferred(std::string name, int sampleRate, int channels, int64_t frames,
                                               std::function<std::vector<int16_t>()> make) {
  auto c = std::shared_ptr<AudioClip>(new AudioClip());
  c->name_ = std::move(name);
  c->format_ = Format::S16;
  c->sampleRate_ = sampleRate > 0 ? sampleRate : 44100;
  c->channels_ = channels == 2 ? 2 : 1;
  c->frames_ = std::max<int64_t>(frames, 0);
  c->make_ = std::move(make);
  c->pending_ = c->make_ != nullptr;
  return c;
}

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name, int sampleRate, int channels,
                                                std::vector<float> samples) {
  auto c = std::shared_ptr<AudioClip>(new AudioClip());
  c->name_ = std::move(name);
  c->format_ = Format::Float;
  c->sampleRate_ = sampleRate > 0 ? sampleRate : 44100;
  c->channels_ = channels == 2 ? 2 : 1;
  c->frames_ = static_cast<int64_t>(samples.size() / static_cast<size_t>(c->channels_));
  c->f32_ = std::move(samples);
  return c;
}

int64_t AudioClip::FrameCount() const {
  return frames_;
}

const std::vector<int16_t>& AudioClip::S16() const {
  // Concurrent first readers wait here for a single run; if make_ throws, a later call tries
  // again.
  std::call_once(made_, [this] {
    if (!make_) return;
    std::vector<int16_t> made = make_();
    made.resize(static_cast<size_t>(frames_) * static_cast<size_t>(channels_), 0);
    s16_ = std::move(made);
    make_ = nullptr;
    // Stored last, with release order, so a thread that sees SamplesMade return true also sees the
    // finished samples.
    pending_.store(false, std::memory_order_release);
  });
  return s16_;
}

bool AudioClip::SamplesMade() const {
  return !pending_.load(std::memory_order_acquire);
}

double AudioClip::LengthSeconds() const {
  return static_cast<double>(FrameCount()) / sampleRate_;
}

std::vector<int16_t> AudioClip::ToS16() const {
  if (format_ == Format::S16) return S16();
  std::vector<int16_t> out(f32_.size());
  for (size_t i = 0; i < f32_.size(); ++i) {
    float v = f32_[i];
    // std::clamp lets NaN through and lround has no defined result for it, so it becomes silence
    // first. Scaled by 32767, 0.5 gives 16384 and -1 gives -32767.
    if (!(v == v)) v = 0;  // NaN
    v = std::clamp(v, -1.0f, 1.0f);
    out[i] = static_cast<int16_t>(std::lround(v * 32767.0f));
  }
  return out;
}

}  // namespace ff
