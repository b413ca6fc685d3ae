/*
 * Loads sounds and plays them on mixer channels, keeping one device state for the whole process.
 * Loading a clip opens the device if needed, while sources only ask whether it is open. A source
 * remembers its clip, start time and channel from Play() until Stop(), and tells whether it is
 * playing from the clock and the clip's length, not from the mixer.
 */
#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

// Failed differs from Closed in that Open() does not probe again until Close() has reset the
// state.
enum class DeviceState { Closed, Open, Failed };
DeviceState g_state = DeviceState::Closed;

// Without a current runtime the time is 0, so a source started and queried then shows no elapsed
// time.
double Now() {
    auto* rt = Runtime::Current();
    return rt ? rt->clock().unscaledTime() : 0.0;
}

// Length of a WAV file from its header, for when there is no device to decode into.
double WavLength(const std::filesystem::path& file) {
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(file.c_str(), &spec, &buf, &len))
        return 0;
    SDL_FreeWAV(buf);
    // Bytes per sample times channels: 16-bit stereo has 4-byte frames, so 176400 bytes at 44100
    // Hz last 1 second.
    int frame = (SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    return frame > 0 && spec.freq > 0 ? static_cast<double>(len) / frame / spec.freq : 0;
}

// The sound libraries print their probing of every back end straight to stderr (a dozen
// lines when the machine has no sound device). While the device opens, stderr goes to a
// scratch file; what they said is kept for the debug log.
class StderrToLog {
public:
    StderrToLog() {
        // Sends text that is already buffered to the real stderr before the descriptor is swapped.
        std::fflush(stderr);
        m_pFile = std::tmpfile();
        // Stays -1 when the scratch file or the duplicate cannot be made; stderr is then left
        // alone and the destructor has nothing to restore.
        m_iSaved = m_pFile ? dup(STDERR_FILENO) : -1;
        if (m_iSaved >= 0)
            dup2(fileno(m_pFile), STDERR_FILENO);
    }
    ~StderrToLog() {
        if (m_iSaved >= 0) {
            // Must come before the descriptor is restored, or buffered library text would go to
            // the real stderr instead of the scratch file.
            std::fflush(stderr);
            dup2(m_iSaved, STDERR_FILENO);
            close(m_iSaved);
            // The redirected descriptor shares its file offset with m_pFile, so after the writes
            // the position is at the end. At most 4095 bytes are read back.
            std::rewind(m_pFile);
            char buf[4096];
            size_t n = std::fread(buf, 1, sizeof buf - 1, m_pFile);
            std::string said(buf, n);
            while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.pop_back();
            if (!said.empty())
                log::Debug("Audio: the sound libraries said:\n{}", said);
        }
        if (m_pFile)
            std::fclose(m_pFile);
    }
    // A copy would restore and close the same descriptor a second time.
    StderrToLog(const StderrToLog&) = delete;
    StderrToLog& operator=(const StderrToLog&) = delete;

private:
    std::FILE* m_pFile = nullptr;
    int m_iSaved = -1;
};

}  // namespace

bool Audio::Open() {
    if (g_state == DeviceState::Open)
        return true;
    if (g_state == DeviceState::Failed)
        return false;
    bool opened;
    std::string error;
    {
        // Lives for this block only, so stderr is back in place before the warning below is
        // logged.
        StderrToLog quiet;
        opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
                 Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
        if (!opened)
            error = SDL_GetError();
    }
    if (!opened) {
        log::Warn("Audio: no sound device ({}); sounds are silent", error);
        g_state = DeviceState::Failed;
        return false;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    // Up to 32 sounds can play at once; beyond that the mixer finds no free channel and Play()
    // gets -1.
    Mix_AllocateChannels(32);
    g_state = DeviceState::Open;
    return true;
}

void Audio::Close() {
    if (g_state == DeviceState::Open) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Also clears a remembered failure, so the next Open() tries the device again.
    g_state = DeviceState::Closed;
}

bool Audio::available() {
    return g_state == DeviceState::Open;
}

// ---- AudioClip ---------------------------------------------------------------------------

AudioClip::~AudioClip() {
    // Freeing a chunk halts the channels that play it.
    if (m_pChunk && Audio::available())
        Mix_FreeChunk(static_cast<Mix_Chunk*>(m_pChunk));
}

// Returns null for a missing file, or for one the open device cannot decode. Without a device it
// still returns a clip, whose length is 0 if the file is not a readable WAV.
std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return nullptr;
    auto clip = std::make_shared<AudioClip>();
    if (Audio::Open()) {
        Mix_Chunk* c = Mix_LoadWAV(file.c_str());
        if (!c) {
            log::Warn("Audio: cannot decode {}: {}", file.string(), Mix_GetError());
            return nullptr;
        }
        clip->m_pChunk = c;
        int freq = 0, channels = 0;
        Uint16 format = 0;
        // The mixer converts samples to the device's format while loading, so the byte count has
        // to be divided by the device's frame size and rate, not the file's.
        Mix_QuerySpec(&freq, &format, &channels);
        int frame = (SDL_AUDIO_BITSIZE(format) / 8) * channels;
        clip->m_dLength = frame > 0 && freq > 0 ? static_cast<double>(c->alen) / frame / freq : 0;
    } else {
        clip->m_dLength = WavLength(file);
    }
    return clip;
}

// ---- AudioSource -------------------------------------------------------------------------

AudioSource::~AudioSource() {
    Stop();
}

void AudioSource::Awake() {
    if (m_bPlayOnAwake)
        Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::SetVolume(float v) {
    m_fVolume = std::clamp(v, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::SetMute(bool m) {
    m_bMute = m;
    ApplyVolume();
}

// A channel whose sound has ended can be given to another sound. The chunk comparison keeps this
// source from changing the volume of a channel that has moved on to a different clip.
void AudioSource::ApplyVolume() {
    if (m_iChannel < 0 || !Audio::available() || !m_pPlayingClip)
        return;
    if (Mix_GetChunk(m_iChannel) != m_pPlayingClip->chunk())
        return;
    // Adding 0.5 rounds to the nearest step: with a maximum of 128, a volume of 0.7 gives 89.6 and
    // is set as 90.
    Mix_Volume(m_iChannel, m_bMute ? 0 : static_cast<int>(m_fVolume * MIX_MAX_VOLUME + 0.5f));
}

void AudioSource::Play() {
    // Runs before the clip test, so calling Play() with no clip still ends the earlier sound.
    Stop();
    if (!m_pClip)
        return;
    m_bPlaying = true;
    m_dStartTime = Now();
    // Held apart from m_pClip so that SetClip() during playback neither releases the sounding
    // chunk nor changes the length isPlaying() measures against.
    m_pPlayingClip = m_pClip;
    if (Audio::available() && m_pClip->playable()) {
        // The first -1 asks for any free channel; the loop count is -1 for endless and 0 for a
        // single pass.
        m_iChannel =
            Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(m_pClip->chunk()), m_bLoop ? -1 : 0);
        // A channel keeps the volume its last user set, so it has to be set again on each start.
        ApplyVolume();
    }
}

void AudioSource::Stop() {
    // Halts the channel only while it still holds this clip's chunk, for the same reason as in
    // ApplyVolume().
    if (m_iChannel >= 0 && Audio::available() && m_pPlayingClip &&
        Mix_GetChunk(m_iChannel) == m_pPlayingClip->chunk() && Mix_Playing(m_iChannel))
        Mix_HaltChannel(m_iChannel);
    m_iChannel = -1;
    m_bPlaying = false;
    m_pPlayingClip.reset();
}

bool AudioSource::isPlaying() const {
    if (!m_bPlaying || !m_pPlayingClip)
        return false;
    if (m_bLoop)
        return true;
    // A 2-second clip started at time 10 reports playing until 12; a clip of length 0 never does
    // unless it loops.
    return Now() - m_dStartTime < m_pPlayingClip->length();
}

void AudioSource::Reflect(FieldVisitor& v) {
    v.Visit("m_pClip", m_pClip);
    v.Visit("m_bLoop", m_bLoop);
    v.Visit("m_fVolume", m_fVolume);
    v.Visit("m_bMute", m_bMute);
    v.Visit("m_bPlayOnAwake", m_bPlayOnAwake);
}

void RegisterAudioComponents() {
    ComponentRegistry::Instance().Add<AudioSource>();
    // The first clip loaded through Resources is also what opens the sound device, by way of
    // LoadFile().
    Resources::RegisterLoader("AudioClip", {".wav", ".ogg", ".mp3"},
                              [](const std::filesystem::path& file, const std::string&) {
                                  return std::static_pointer_cast<Asset>(AudioClip::LoadFile(file));
                              });
}

}  // namespace engine
