/*
 * Tests clip loading and playback against a temporary resource folder with one good WAV and one
 * broken one. The fixture writes the files, points Resources at the folder and puts the old root
 * back afterwards. Playback is followed by moving the game clock with world.Advance, so no test
 * waits in real time. Each test opens or closes the audio device itself.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/testing/World.h"

using namespace engine;

namespace {

// A mono 16-bit PCM WAV of `seconds` of a quiet tone.
void WriteWav(const std::filesystem::path& file, double seconds, int rate = 22050) {
    uint32_t samples = static_cast<uint32_t>(seconds * rate);
    uint32_t dataBytes = samples * 2;
    std::ofstream f(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    // The size counts what follows it: 4 bytes of WAVE, 24 of the fmt chunk, 8 of the data header,
    // then the samples. Half a second at 22050 Hz is 11025 samples, so 22050 data bytes and 22086
    // here.
    u32(36 + dataBytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(dataBytes);
    // A ramp from 0 to 1960 that repeats every 50 samples, 441 times a second at the default rate.
    for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>((i % 50) * 40));
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAudioComponents();
        dir = engine::testing::MakeTempDir("tc-audio");
        std::filesystem::create_directories(dir / "Audio");
        WriteWav(dir / "Audio" / "click.wav", 0.5);
        std::ofstream(dir / "Audio" / "broken.wav") << "not a wav";
        old = Resources::Root();
        Resources::SetRoot(dir);
    }
    void TearDown() override {
        Resources::SetRoot(old);
        Audio::Close();
    }
    engine::testing::World world;
    std::filesystem::path dir, old;
};

}  // namespace

TEST_F(AudioTest, PlayStopLoopOnTheGameClock) {
    Audio::Open();  // the dummy driver in tests; with no device at all this still passes
    auto clip = Resources::Load<AudioClip>("Audio/click");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 0.5, 0.01);

    auto* src = GameObject::Create("Action")->AddComponent<AudioSource>();
    src->SetClip(clip);
    src->SetVolume(3);
    // Volume is limited to 1 at the top, so 3 is stored as 1.
    EXPECT_EQ(src->volume(), 1);
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    world.Advance(0.3);
    EXPECT_TRUE(src->isPlaying());
    src->Play();  // a new play starts over
    world.Advance(0.3);
    // 0.6 s after the first play but 0.3 s after the second; without the restart the 0.5 s clip
    // would have ended.
    EXPECT_TRUE(src->isPlaying());
    world.Advance(0.3);
    EXPECT_FALSE(src->isPlaying());

    src->SetLoop(true);
    src->Play();
    world.Advance(2);
    EXPECT_TRUE(src->isPlaying());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());

    src->Play();
    src->gameObject()->SetActive(false);
    EXPECT_FALSE(src->isPlaying()) << "a disabled player stops";
}

TEST_F(AudioTest, MissingOrBrokenClipsAreSilent) {
    Audio::Open();
    EXPECT_FALSE(Resources::Load<AudioClip>("Audio/none"));
    EXPECT_FALSE(Resources::Load<AudioClip>("Audio/broken"));
    auto* src = GameObject::Create("Music")->AddComponent<AudioSource>();
    src->Play();
    EXPECT_FALSE(src->isPlaying());
    src->Stop();
    src->SetClip(nullptr);
    src->Play();
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, WithoutADeviceClipsStillKeepTheirLength) {
    Audio::Close();
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, because the setenv below may invalidate the pointer from getenv.
    std::string saved = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(Audio::Open());
    EXPECT_FALSE(Audio::Open()) << "a failed device is not retried on every sound";
    ASSERT_FALSE(Audio::available());
    auto clip = AudioClip::LoadFile(dir / "Audio" / "click.wav");
    ASSERT_TRUE(clip);
    EXPECT_FALSE(clip->playable());
    EXPECT_NEAR(clip->length(), 0.5, 0.01);
    auto* src = GameObject::Create("Action")->AddComponent<AudioSource>();
    src->SetClip(clip);
    src->Play();
    // Even with no device the source counts as playing for the clip's length, so game code waiting
    // for a sound to end behaves the same.
    EXPECT_TRUE(src->isPlaying());
    world.Advance(0.6);
    EXPECT_FALSE(src->isPlaying());
    if (saved.empty()) {
        unsetenv("SDL_AUDIODRIVER");
    } else {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    }
}
