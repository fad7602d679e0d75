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
  c->s16_ = std::move(samples);
  return c;
}

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name, int sampleRate, int channels,
                                                std::vector<float> samples) {
  auto c = std::shared_ptr<AudioClip>(new AudioClip());
  c->name_ = std::move(name);
  c->format_ = Format::Float;
  c->sampleRate_ = sampleRate > 0 ? sampleRate : 44100;
  c->channels_ = channels == 2 ? 2 : 1;
  c->f32_ = std::move(samples);
  return c;
}

int64_t AudioClip::FrameCount() const {
  size_t n = format_ == Format::S16 ? s16_.size() : f32_.size();
  return static_cast<int64_t>(n / static_cast<size_t>(channels_));
}

double AudioClip::LengthSeconds() const {
  return static_cast<double>(FrameCount()) / sampleRate_;
}

std::vector<int16_t> AudioClip::ToS16() const {
  if (format_ == Format::S16) return s16_;
  std::vector<int16_t> out(f32_.size());
  for (size_t i = 0; i < f32_.size(); ++i) {
    float v = f32_[i];
    if (!(v == v)) v = 0;  // NaN
    v = std::clamp(v, -1.0f, 1.0f);
    out[i] = static_cast<int16_t>(std::lround(v * 32767.0f));
  }
  return out;
}

}  // namespace ff
