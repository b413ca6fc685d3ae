#pragma once

namespace engine {

// The sound device. Open() tries once and remembers a failure (no device, as in CI with the
// dummy driver absent): everything keeps working and plays silence.
namespace Audio {
bool Open();
void Close();
bool available();
}  // namespace Audio

// Adds AudioSource to the component registry and the AudioClip loader (.wav, .ogg, .mp3)
// to Resources. Safe to call twice.
void RegisterAudioComponents();

}  // namespace engine
