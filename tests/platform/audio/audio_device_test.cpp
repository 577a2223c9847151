/*
 * Exercises audio without sound hardware: most tests write small files to a scratch folder, load
 * them through the null device or ClipFile, and compare lengths, formats and samples with what was
 * written. Log capture tells a refused file, which logs an error, from an absent resource, which
 * logs nothing. The snapshot test drives music and effects and reads their state back as JSON,
 * where the order of calls decides what is counted.
 */
#include "platform/audio/audio_device.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "platform/audio/clip_file.h"
#include "platform/core/log.h"
#include "platform/core/log_capture.h"
#include "platform/core/resources.h"

namespace platform {
namespace {

using platform::testing::LogCapture;
using testing::ScratchDir;
using testing::ToneSpec;
using testing::WriteFloatWav;
using testing::WriteTone;

TEST(AudioDevice, HeadlessIsTheNullBackendWithoutWarnings) {
    LogCapture log;
    auto device = AudioDevice::Create(true);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->BackendName(), "null");
    EXPECT_EQ(device->Effects().VoiceCount(), static_cast<size_t>(AudioDevice::kEffectVoices));
    EXPECT_EQ(log.Count(LogType::Warning) + log.Count(LogType::Error), 0);
}

TEST(AudioDevice, LoadsReadableClipsAndRefusesTheRest) {
    ScratchDir dir("load");
    {
        // One file has bytes that are no sound format, the other has no bytes at all; both exist,
        // so they fail in decoding and not in lookup.
        std::ofstream(dir.File("garbage.ogg")) << "this is not a sound file";
        std::ofstream(dir.File("empty.wav"));
    }
    ToneSpec mono;
    ToneSpec stereo;
    stereo.channels = 2;
    stereo.seconds = 1.25;
    ToneSpec vorbis;
    vorbis.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    vorbis.seconds = 2.0;
    ToneSpec surround;
    // Three channels make a valid WAV, but the device takes only mono and stereo here.
    surround.channels = 3;
    ToneSpec silent;
    // Gives a file with a proper header and no frames, which is refused just like a broken one.
    silent.seconds = 0.0;
    ASSERT_TRUE(WriteTone(dir.File("mono.wav"), mono));
    ASSERT_TRUE(WriteTone(dir.File("stereo.wav"), stereo));
    ASSERT_TRUE(WriteTone(dir.File("vorbis.ogg"), vorbis));
    ASSERT_TRUE(WriteTone(dir.File("three.wav"), surround));
    ASSERT_TRUE(WriteTone(dir.File("zero.wav"), silent));

    struct Case {
        const char* file;
        bool loads;
        int channels;
        double seconds;
    };
    const Case cases[] = {
        {"mono.wav", true, 1, 0.5},   {"stereo.wav", true, 2, 1.25}, {"vorbis.ogg", true, 1, 2.0},
        {"missing.ogg", false, 0, 0}, {"garbage.ogg", false, 0, 0},  {"empty.wav", false, 0, 0},
        {"three.wav", false, 0, 0},   {"zero.wav", false, 0, 0},
    };
    auto device = AudioDevice::CreateNull();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A new capture for each file, so the counts below belong to this load alone.
        LogCapture log;
        auto clip = device->LoadClip(dir.File(c.file));
        ASSERT_EQ(clip != nullptr, c.loads);
        if (c.loads) {
            EXPECT_EQ(clip->Name(), std::filesystem::path(c.file).stem().string());
            EXPECT_EQ(clip->Info().channels, c.channels);
            EXPECT_EQ(clip->Info().sampleRate, 44100);
            EXPECT_NEAR(clip->LengthSeconds(), c.seconds, 0.001);
            EXPECT_EQ(log.entries().size(), 0u);
        } else {
            // Exactly one error for each refused file, so a failure is neither silent nor reported
            // twice.
            ASSERT_EQ(log.Count(LogType::Error), 1);
            EXPECT_NE(log.entries()[0].message.find(c.file), std::string::npos)
                << "the error names the file: " << log.entries()[0].message;
        }
    }
}

TEST(AudioDevice, ResourceClipsAreFoundByPathWithoutExtension) {
    ScratchDir dir("resources");
    std::filesystem::create_directories(dir.Path() / "sound/sfx");
    std::filesystem::create_directories(dir.Path() / "sound/bgm");
    ToneSpec shortTone;
    shortTone.seconds = 0.25;
    ToneSpec longTone;
    longTone.seconds = 1.0;
    ASSERT_TRUE(WriteTone(dir.File("sound/sfx/get_coin.wav"), shortTone));
    // The spec keeps its default WAV format, so this file has WAV data under an .ogg name and
    // loads by its content. Its length of 1.0 against 0.25 for the WAV beside it shows which of
    // the two was picked.
    ASSERT_TRUE(WriteTone(dir.File("sound/bgm/Happy_bird.ogg"), longTone));
    ASSERT_TRUE(WriteTone(dir.File("sound/bgm/Happy_bird.wav"), shortTone));
    // The resource root is shared by the whole process, so it is kept here and put back at the
    // end.
    std::string oldRoot = Resources::Root();
    Resources::SetRoot(dir.Path().string());

    struct Case {
        const char* path;
        double seconds;  // 0: not found
    };
    // The last path would lead to an existing file if it were resolved, yet it is not found: a
    // path with ".." in it is turned down.
    const Case cases[] = {
        {"sound/sfx/get_coin", 0.25},
        {"sound/bgm/Happy_bird", 1.0},  // the OGG wins over a WAV of the same name
        {"sound/bgm/get_coin", 0},      // the folder is part of the path
        {"sound/sfx/voice_9", 0},
        {"sound/../sound/sfx/get_coin", 0},
    };
    auto device = AudioDevice::CreateNull();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        auto clip = device->LoadResourceClip(c.path);
        ASSERT_EQ(clip != nullptr, c.seconds > 0);
        if (clip) {
            EXPECT_NEAR(clip->LengthSeconds(), c.seconds, 0.001);
        }
        EXPECT_EQ(log.entries().size(), 0u) << "a missing resource is the caller's to report";
    }
    Resources::SetRoot(oldRoot);
}

TEST(AudioDevice, SnapshotReportsWhatWasAsked) {
    ScratchDir dir("snapshot");
    ToneSpec tone;
    ASSERT_TRUE(WriteTone(dir.File("Happy_bird.wav"), tone));
    ASSERT_TRUE(WriteTone(dir.File("get_coin.wav"), tone));
    auto device = AudioDevice::CreateNull();
    auto music = device->LoadClip(dir.File("Happy_bird.wav"));
    auto coin = device->LoadClip(dir.File("get_coin.wav"));

    // Taken before anything plays, to fix the empty values: no clip name, not playing, nothing
    // counted.
    auto empty = device->Snapshot().ToJson();
    EXPECT_EQ(empty["backend"], "null");
    EXPECT_EQ(empty["music"]["clip"], "");
    EXPECT_EQ(empty["music"]["playing"], false);
    EXPECT_EQ(empty["effects"]["played"], 0);

    device->Music().Play(music, true);
    device->Music().SetVolume(0.2f);
    device->Music().SetPitch(1.2f);
    device->Effects().PlayOneShot(coin);
    device->Effects().PlayOneShot(coin);
    // Switching effects off ends the two that were sounding, so none is active below, and the
    // third PlayOneShot is neither counted nor listed as recent.
    device->Effects().SetEnabled(false);
    device->Effects().PlayOneShot(coin);

    auto json = device->Snapshot().ToJson();
    EXPECT_EQ(json["music"]["clip"], "Happy_bird");
    EXPECT_EQ(json["music"]["playing"], true);
    EXPECT_EQ(json["music"]["loop"], true);
    // Read back as a float, because 0.2f widened to a double is not equal to the double 0.2.
    EXPECT_FLOAT_EQ(json["music"]["volume"].get<float>(), 0.2f);
    EXPECT_FLOAT_EQ(json["music"]["pitch"].get<float>(), 1.2f);
    EXPECT_EQ(json["effects"]["enabled"], false);
    EXPECT_EQ(json["effects"]["played"], 2);
    EXPECT_EQ(json["effects"]["active"], 0);
    EXPECT_EQ(json["effects"]["recent"], nlohmann::json({"get_coin", "get_coin"}));

    // Muting stops the sound but not the wish to play, which is why wantsToPlay and playing differ
    // from here on.
    device->Music().SetEnabled(false);
    json = device->Snapshot().ToJson();
    EXPECT_EQ(json["music"]["clip"], "Happy_bird") << "the muted switch keeps the music's id";
    EXPECT_EQ(json["music"]["wantsToPlay"], true);
    EXPECT_EQ(json["music"]["playing"], false);
    EXPECT_EQ(json["music"]["enabled"], false);
}

TEST(ClipFile, DecodeClampsInsteadOfWrapping) {
    ScratchDir dir("decode");
    // Beyond full scale, as a lossy decoder may hand over, and the plain values.
    const std::vector<float> in = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.5f, -1.5f, 4.0f};
    // Full scale is 32767. A sample of 1.5 would be about 49150, which wraps to a negative number
    // in 16 bits, so it has to stop at 32767 instead. The tolerance of 1 below leaves room for
    // rounding: 0.5 gives 16383.5.
    const std::vector<int> out = {0, 16384, -16384, 32767, -32767, 32767, -32767, 32767};
    ASSERT_TRUE(WriteFloatWav(dir.File("hot.wav"), in));
    std::string error;
    auto pcm = ClipFile::Decode(dir.File("hot.wav"), error);
    ASSERT_TRUE(pcm) << error;
    ASSERT_EQ(pcm->samples.size(), out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        SCOPED_TRACE(in[i]);
        EXPECT_NEAR(pcm->samples[i], out[i], 1);
    }
}

TEST(ClipFile, DecodeKeepsStereoInterleaved) {
    ScratchDir dir("stereo");
    std::vector<float> in;
    // A different constant for each side makes swapped or mixed channels visible: left is 0.25
    // throughout and right is -0.75.
    for (int i = 0; i < 100; ++i) {
        in.push_back(0.25f);
        in.push_back(-0.75f);
    }
    ASSERT_TRUE(WriteFloatWav(dir.File("lr.wav"), in, 2));
    std::string error;
    auto pcm = ClipFile::Decode(dir.File("lr.wav"), error);
    ASSERT_TRUE(pcm) << error;
    // The 200 samples are 100 frames of two, so even indexes are left and odd ones right, and
    // index 199 is the last right sample.
    EXPECT_EQ(pcm->info.frames, 100);
    EXPECT_EQ(pcm->info.channels, 2);
    EXPECT_NEAR(pcm->samples[0], 8192, 1);
    EXPECT_NEAR(pcm->samples[1], -24575, 1);
    EXPECT_NEAR(pcm->samples[199], -24575, 1);
}

}  // namespace
}  // namespace platform
